#pragma once
// A receipt's bar code scanned into the sale panel's sale number field (Edit34): the scanner types the
// sale number and Enter. A full sale number (yyyyMMdd and three or more counter digits) typed since
// the field got the focus, and completed by Enter, is taken as a scan: it replaces whatever the field
// held, and its ticket is listed for a return or a reprint. A number with no sales records is said,
// and the field, the customer fields and the ticket view are put back as they were before it.
// Typing that is not completed that way goes on as typing.
#include <QObject>
#include <QString>

class QLineEdit;
class Shop;

namespace receiptscan {
// A whole sale number as a receipt's bar code carries it: a real date yyyyMMdd, then the counter's
// three or more digits, nothing else.
bool isSaleNumber(const QString &text);
} // namespace receiptscan

class ShopReceiptScan : public QObject {
    Q_OBJECT
  public:
    explicit ShopReceiptScan(Shop &shop);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // What a scan that finds nothing puts back.
    struct Before {
        QString number, customer, address, contact, remark;
        QString ticketNumber, ticketCustomer;
    };
    Before current() const;
    void putBack(const Before &before);
    void take(const QString &number);

    Shop &m_shop;
    QLineEdit *m_field = nullptr;
    QString m_run; // the characters typed since the focus came, the last Enter or an edit key
    Before m_before;
};

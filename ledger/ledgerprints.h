#pragma once
// The ledger window's papers: "对账单" (the chosen customer's statement for a range of dates, in the
// print preview) and "打印收款单" (the receipt of the repayment chosen in the history, or else the
// customer's latest), and the question after each repayment whether its receipt is to be printed.
#include <QObject>
#include <functional>

class Database;
class LedgerWindow;

namespace ledger {

class LedgerPrints : public QObject {
    Q_OBJECT
  public:
    // Adds the two buttons to the window; `userName` names who prints (the statement's maker).
    LedgerPrints(Database &database, LedgerWindow &window, std::function<QString()> userName);

  public slots:
    // "对账单".
    void printStatement();
    // "打印收款单".
    void printChosenReceipt();
    // After a repayment: asks, then prints its receipt.
    void offerReceipt(qint64 repaymentId, const QString &customer);

  private:
    // The receipt of that repayment of the customer; false when it was not printed (said why).
    bool printReceipt(qint64 customerId, const QString &customer, qint64 repaymentId);

    Database &m_database;
    LedgerWindow &m_window;
    std::function<QString()> m_userName;
};

} // namespace ledger

#pragma once
// The scanner at the till beyond the code field: a scan that lands in a field of the sale panel or the
// ticket view goes to the code field instead, and "条码秤设置…" sets the label scales' patterns (for the
// super administrator only).
//
// A scan there that finds nothing (no goods listed, no sale opened) leaves the sale that was open as it
// was: the panel stays in front with its goods, quantity, customer and sale number, and a label's fixed
// amount still holds when the scanner's keys went into the price or the quantity (the keys that the
// scan took back had dropped it, as typing does).
#include "stock/goodslist.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QLineEdit;
class ScaleSettingsWindow;
class ScanSpeed;
class Shop;

class ShopScanning : public QObject {
    Q_OBJECT
  public:
    explicit ShopScanning(Shop &shop);

    ScanSpeed *scanSpeed() const { return m_speed; }
    // "条码秤设置…": the window in front (made when it is not open); refused with a message to a
    // restricted user, however the command was reached. Nothing then.
    ScaleSettingsWindow *openScaleSettings();

  private:
    // What the sale panel and the ticket view show beside the goods, for a sale opened again.
    struct Shown {
        QString number, customer, address, contact, remark;
        QString ticketNumber, ticketCustomer;
    };
    Shown shown() const;
    void putBack(const Shown &before);
    void take(const QString &code);
    QLineEdit *saleField(const char *name) const;

    Shop &m_shop;
    ScanSpeed *m_speed = nullptr;
    // The label scan whose amount the open sale charges; nothing once the price or the quantity
    // changed, or another sale opened.
    std::optional<ScannedGoods> m_label;
    // The same, as it was before the scanner's keys began (a run as ScanSpeed tells it).
    std::optional<ScannedGoods> m_labelBeforeRun;
};

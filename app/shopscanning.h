#pragma once
// The scanner at the till beyond the code field: a scan that lands in a field of the sale panel or the
// ticket view goes to the code field instead, and "条码秤设置…" sets the label scales' patterns (for the
// super administrator only).
#include <QObject>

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
    Shop &m_shop;
    ScanSpeed *m_speed = nullptr;
};

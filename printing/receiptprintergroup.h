#pragma once
// The print settings window's group "小票打印机": how receipts reach the printer (the system printer,
// or the raw roll printer over USB, the network or a serial line) with its paper, cut, drawer and
// copies, and "测试打印", which sends a test page to the printer of the fields as they stand.
#include "printing/escpossettings.h"

#include <QGroupBox>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class ReceiptPrinterGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit ReceiptPrinterGroup(QWidget *parent = nullptr);

    // The settings in the fields now, and the fields set to settings.
    EscposSettings settings() const;
    void setSettings(const EscposSettings &settings);
    // The name the test page prints at its top.
    void setShopName(std::function<QString()> shopName) { m_shopName = std::move(shopName); }

    QComboBox *kind() const { return m_kind; }
    QComboBox *device() const { return m_device; }
    QLineEdit *host() const { return m_host; }
    QSpinBox *port() const { return m_port; }
    QLineEdit *serialDevice() const { return m_serial; }
    QComboBox *baud() const { return m_baud; }
    QComboBox *paper() const { return m_paper; }
    QCheckBox *cut() const { return m_cut; }
    QCheckBox *drawer() const { return m_drawer; }
    QComboBox *drawerPin() const { return m_drawerPin; }
    QSpinBox *copies() const { return m_copies; }
    QPushButton *testButton() const { return m_test; }

  public slots:
    // "测试打印": the test page to the printer of the fields; says whether it went or why not.
    void testPrint();

  private:
    // The USB printers present listed in the device field, the text in it kept.
    void listUsbPrinters();
    // Only the fields of the chosen kind may be edited.
    void enableFields();

    std::function<QString()> m_shopName;
    QComboBox *m_kind = nullptr;
    QComboBox *m_device = nullptr;
    QLineEdit *m_host = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_serial = nullptr;
    QComboBox *m_baud = nullptr;
    QComboBox *m_paper = nullptr;
    QCheckBox *m_cut = nullptr;
    QCheckBox *m_drawer = nullptr;
    QComboBox *m_drawerPin = nullptr;
    QSpinBox *m_copies = nullptr;
    QPushButton *m_test = nullptr;
};

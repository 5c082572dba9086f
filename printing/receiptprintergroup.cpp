/*
 * Builds the group's fields, keeps them in step with an EscposSettings value, and sends a test
 * page. The constructor creates and names every field, lays them out in a form, and connects the
 * kind box and the drawer box to enableFields. It ends by loading default settings through
 * setSettings, so the enabling is right from the start. settings() reads the fields back into a
 * value, and testPrint works on that value, so a test uses what is typed even when it has not been
 * saved. The kind box's index is cast straight to Kind, so the list's order must match the enum's.
 */
#include "printing/receiptprintergroup.h"

#include "printing/escposprint.h"
#include "printing/escposreceipt.h"
#include "store/clock.h"
#include "widgets/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
using Kind = EscposSettings::Kind;

// Gives the widget an object name and returns it unchanged, so a field is created, named and
// stored in one expression.
template <typename T> T *named(T *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Puts the widgets left to right in a holder without margins. The stretch after the last one keeps
// them at their natural size on the left instead of spread across the form's field column.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets) {
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return holder;
}
} // namespace

ReceiptPrinterGroup::ReceiptPrinterGroup(QWidget *parent) : QGroupBox(QStringLiteral("小票打印机"), parent) {
    setObjectName(QStringLiteral("receiptPrinterGroup"));
    m_kind = named(new QComboBox(this), "receiptPrinterKind");
    // In the order of EscposSettings::Kind.
    m_kind->addItems({QStringLiteral("系统默认打印机"), QStringLiteral("USB 设备"),
                      QStringLiteral("网络打印机"), QStringLiteral("串口")});
    // Editable, so a device that is not among the listed USB printers can still be typed in;
    // settings() takes the current text, not the chosen item.
    m_device = named(new QComboBox(this), "receiptPrinterDevice");
    m_device->setEditable(true);
    m_device->setMinimumWidth(200);
    m_host = named(new QLineEdit(this), "receiptPrinterHost");
    m_host->setPlaceholderText(QStringLiteral("例如 192.168.1.50"));
    // 1 to 65535 are the usable TCP port numbers; 0 cannot be entered.
    m_port = named(new QSpinBox(this), "receiptPrinterPort");
    m_port->setRange(1, 65535);
    m_serial = named(new QLineEdit(this), "receiptPrinterSerial");
    m_baud = named(new QComboBox(this), "receiptPrinterBaud");
    for (const int baud : EscposSettings::Bauds)
        m_baud->addItem(QString::number(baud), baud);
    m_paper = named(new QComboBox(this), "receiptPrinterPaper");
    m_paper->addItem(QStringLiteral("58 毫米"), 58);
    m_paper->addItem(QStringLiteral("80 毫米"), 80);
    m_copies = named(new QSpinBox(this), "receiptPrinterCopies");
    m_copies->setRange(1, 3);
    m_copies->setSuffix(QStringLiteral(" 份"));
    m_cut = named(new QCheckBox(QStringLiteral("打印后切纸"), this), "receiptPrinterCut");
    m_drawer = named(new QCheckBox(QStringLiteral("现金销售时打开钱箱"), this), "receiptPrinterDrawer");
    m_drawerPin = named(new QComboBox(this), "receiptPrinterDrawerPin");
    m_drawerPin->addItem(QStringLiteral("2 脚"), 2);
    m_drawerPin->addItem(QStringLiteral("5 脚"), 5);
    m_test = named(new QPushButton(QStringLiteral("测试打印"), this), "receiptPrinterTest");

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("打印方式："), m_kind);
    form->addRow(QStringLiteral("USB设备："), m_device);
    form->addRow(QStringLiteral("网络地址："),
                 row(this, {m_host, new QLabel(QStringLiteral("端口："), this), m_port}));
    form->addRow(QStringLiteral("串口："),
                 row(this, {m_serial, new QLabel(QStringLiteral("波特率："), this), m_baud}));
    form->addRow(QStringLiteral("纸宽："),
                 row(this, {m_paper, new QLabel(QStringLiteral("份数："), this), m_copies}));
    form->addRow(row(this, {m_cut, m_drawer, new QLabel(QStringLiteral("钱箱接口："), this), m_drawerPin}));
    form->addRow(row(this, {m_test}));

    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        // A printer plugged in since the window was filled in is listed when USB is chosen.
        if (m_kind->currentIndex() == static_cast<int>(Kind::Device)) listUsbPrinters();
        enableFields();
    });
    connect(m_drawer, &QCheckBox::toggled, this, [this] { enableFields(); });
    connect(m_test, &QPushButton::clicked, this, &ReceiptPrinterGroup::testPrint);
    // After addItems the first kind is already current, so setting the default kind emits no
    // change. setSettings therefore calls listUsbPrinters and enableFields itself, and the fields
    // start in the right state.
    setSettings(EscposSettings{});
}

EscposSettings ReceiptPrinterGroup::settings() const {
    EscposSettings settings;
    // std::max turns the -1 of a box with nothing chosen into index 0, the first kind in the list.
    settings.kind = static_cast<Kind>(std::max(0, m_kind->currentIndex()));
    settings.device = m_device->currentText().trimmed();
    settings.host = m_host->text().trimmed();
    settings.port = m_port->value();
    settings.serialDevice = m_serial->text().trimmed();
    settings.baud = m_baud->currentData().toInt();
    // Any paper value other than 80 is read as 58 mm.
    settings.paper = m_paper->currentData().toInt() == 80 ? escpos::Paper::Mm80 : escpos::Paper::Mm58;
    settings.cut = m_cut->isChecked();
    settings.drawerOnCashSale = m_drawer->isChecked();
    settings.drawerPin = m_drawerPin->currentData().toInt();
    settings.copies = m_copies->value();
    return settings;
}

void ReceiptPrinterGroup::setSettings(const EscposSettings &settings) {
    // The device text is written after listUsbPrinters, which puts back whatever text was in the
    // box before the refill.
    m_kind->setCurrentIndex(static_cast<int>(settings.kind));
    listUsbPrinters();
    m_device->setEditText(settings.device);
    m_host->setText(settings.host);
    m_port->setValue(settings.port);
    m_serial->setText(settings.serialDevice);
    // Values the lists do not hold stay as they were; loaded settings never carry one.
    if (const int at = m_baud->findData(settings.baud); at >= 0) m_baud->setCurrentIndex(at);
    // Index 1 is the 80 mm item and index 0 the 58 mm one, in the order the constructor added
    // them.
    m_paper->setCurrentIndex(settings.paper == escpos::Paper::Mm80 ? 1 : 0);
    m_cut->setChecked(settings.cut);
    m_drawer->setChecked(settings.drawerOnCashSale);
    if (const int at = m_drawerPin->findData(settings.drawerPin); at >= 0) m_drawerPin->setCurrentIndex(at);
    m_copies->setValue(settings.copies);
    enableFields();
}

// clear() also empties the edit text, so the text is saved first and put back after the new items.
// A device typed by hand survives a refresh.
void ReceiptPrinterGroup::listUsbPrinters() {
    const QString typed = m_device->currentText();
    m_device->clear();
    m_device->addItems(escpos::usbPrinters());
    m_device->setEditText(typed);
}

void ReceiptPrinterGroup::enableFields() {
    const Kind kind = static_cast<Kind>(std::max(0, m_kind->currentIndex()));
    // Paper, copies, cut, drawer and the test button apply only when the receipt goes straight to
    // the roll printer, not through the system printer.
    const bool raw = kind != Kind::System;
    m_device->setEnabled(kind == Kind::Device);
    m_host->setEnabled(kind == Kind::Network);
    m_port->setEnabled(kind == Kind::Network);
    m_serial->setEnabled(kind == Kind::Serial);
    m_baud->setEnabled(kind == Kind::Serial);
    for (QWidget *field : std::initializer_list<QWidget *>{m_paper, m_copies, m_cut, m_drawer, m_test})
        field->setEnabled(raw);
    // The pin matters only when the drawer is to be opened, so it also follows the drawer box.
    m_drawerPin->setEnabled(raw && m_drawer->isChecked());
}

void ReceiptPrinterGroup::testPrint() {
    const EscposSettings printer = settings();
    // The system printer is not driven from here, so the user is pointed to the system's own test
    // page and nothing is sent.
    if (printer.kind == Kind::System) {
        Dialogs::instance().information(this,
                                        QStringLiteral("系统默认打印机请在系统的打印机设置中打印测试页。"));
        return;
    }
    // problem() gives an empty text for settings that can be used; any other text is shown as a
    // warning and nothing is sent.
    if (const QString wrong = escpossettings::problem(printer); !wrong.isEmpty()) {
        Dialogs::instance().warning(this, wrong);
        return;
    }
    // The shop name is asked for only now, so the page carries the current name. With no provider
    // set, an empty name is printed.
    const QByteArray bytes =
        escpos::testReceiptBytes(m_shopName ? m_shopName() : QString(), Clock::now(), printer.options(false));
    QString error;
    // On a failed send the reason filled into error is shown; the success message names the link
    // the bytes went to.
    if (!escposprint::send(printer.link(), bytes, &error)) {
        Dialogs::instance().error(this, error);
        return;
    }
    Dialogs::instance().information(
        this, QStringLiteral("测试页已发送到%1。").arg(escpos::describe(printer.link())));
}

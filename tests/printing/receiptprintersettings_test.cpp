// The print settings window's group "小票打印机" in the assembled main window: the settings saved with
// the window's other settings and read back at the next start, only the chosen kind's fields open,
// settings with a problem refused whole, and "测试打印" to the printer of the fields as they stand.
#include "tests/printing/shopescposfixture.h"

#include <QCheckBox>
#include <QSpinBox>
#include <netinet/in.h>

namespace {
using Kind = EscposSettings::Kind;

// Filled in control by control, as the user fills them in.
void fill(ReceiptPrinterGroup *group, const EscposSettings &settings) {
    // The combo index is taken as the enum's integer value, so this relies on the kind combo
    // listing its items in the same order as EscposSettings::Kind.
    group->kind()->setCurrentIndex(static_cast<int>(settings.kind));
    group->device()->setEditText(settings.device);
    group->host()->setText(settings.host);
    group->port()->setValue(settings.port);
    group->serialDevice()->setText(settings.serialDevice);
    // The baud is chosen by its text, so the combo must list the value as plain digits, e.g.
    // 115200; a baud that is not listed gives findText -1 and leaves nothing selected.
    group->baud()->setCurrentIndex(group->baud()->findText(QString::number(settings.baud)));
    // Only two paper widths are told apart here: 80 mm goes to index 1 and anything else to index
    // 0. The drawer pin below works the same way, with pin 5 at index 1 and any other pin at index
    // 0.
    group->paper()->setCurrentIndex(settings.paper == escpos::Paper::Mm80 ? 1 : 0);
    group->cut()->setChecked(settings.cut);
    group->drawer()->setChecked(settings.drawerOnCashSale);
    group->drawerPin()->setCurrentIndex(settings.drawerPin == 5 ? 1 : 0);
    group->copies()->setValue(settings.copies);
}

// Device is open only for Device, host and port only for Network, and the serial line and baud
// only for Serial. The raw-printing fields and the test button are open for every kind but System,
// and the drawer pin also needs the drawer box checked. For example, Network with the drawer
// unchecked leaves paper open and the pin closed.
void expectOpenFieldsOf(ReceiptPrinterGroup *group, Kind kind) {
    const bool raw = kind != Kind::System;
    EXPECT_EQ(group->device()->isEnabled(), kind == Kind::Device);
    EXPECT_EQ(group->host()->isEnabled(), kind == Kind::Network);
    EXPECT_EQ(group->port()->isEnabled(), kind == Kind::Network);
    EXPECT_EQ(group->serialDevice()->isEnabled(), kind == Kind::Serial);
    EXPECT_EQ(group->baud()->isEnabled(), kind == Kind::Serial);
    // The object name goes into the failure message, so a failing check says which of the shared
    // fields was wrong.
    for (QWidget *field : std::initializer_list<QWidget *>{group->paper(), group->cut(), group->drawer(),
                                                           group->copies(), group->testButton()})
        EXPECT_EQ(field->isEnabled(), raw) << field->objectName().toStdString();
    EXPECT_EQ(group->drawerPin()->isEnabled(), raw && group->drawer()->isChecked());
}

// A port on 127.0.0.1 that nobody listens on: bound, then let go.
int closedPort() {
    // Binding to port 0 lets the system pick a free loopback port, getsockname reads which one it
    // was, and closing the socket frees it, so a connect to that port is refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

TEST_F(ShopEscposTest, TheReceiptPrinterIsSavedWithTheWindowAndReadBackAtTheNextStart) {
    start();
    EscposSettings network;
    network.kind = Kind::Network;
    network.host = u("192.168.1.50");
    network.port = 9101;
    network.paper = escpos::Paper::Mm80;
    network.cut = false;
    network.drawerOnCashSale = true;
    network.drawerPin = 5;
    network.copies = 3;
    EscposSettings serial;
    serial.kind = Kind::Serial;
    serial.serialDevice = u("/dev/ttyUSB0");
    serial.baud = 115200;
    serial.copies = 2;
    EscposSettings usb;
    usb.kind = Kind::Device;
    usb.device = u("/dev/usb/lp1");
    usb.drawerOnCashSale = true;
    // Back to the system printer: what the other kinds had filled in is kept for another time.
    EscposSettings system = usb;
    system.kind = Kind::System;
    // System comes last and starts as a copy of usb, so its saved and reloaded settings still
    // carry usb's device and drawer flag. The equality checks then show that the fields of a kind
    // not chosen travel along too.
    for (const EscposSettings &settings : {network, serial, usb, system}) {
        SCOPED_TRACE(static_cast<int>(settings.kind));
        fill(group(), settings);
        expectOpenFieldsOf(group(), settings.kind);
        settingsWindow()->show();
        settingsWindow()->saveButton()->click();
        // The dialogs are cleared so that the next kind's check sees only its own message.
        EXPECT_EQ(env.dialogs().texts(), QStringList{u("已保存成功！")});
        env.dialogs().clear();
        EXPECT_FALSE(settingsWindow()->isVisible());
        EXPECT_EQ(escpossettings::load(SettingsStore::instance()), settings);
        // What the start-up reads.
        PrintSettingsWindow again;
        again.load();
        EXPECT_EQ(again.receiptPrinter()->settings(), settings);
        expectOpenFieldsOf(again.receiptPrinter(), settings.kind);
    }

    // The network settings are saved once more, then a new MainWindow and Shop are built on the
    // same database and started. group() then shows what was read back at this start.
    fill(group(), network);
    settingsWindow()->saveButton()->click();
    shop = nullptr;
    window = std::make_unique<MainWindow>(env.database());
    shop = new Shop(env.database(), *window);
    start();
    EXPECT_EQ(group()->settings(), network);
    expectOpenFieldsOf(group(), Kind::Network);
}

TEST_F(ShopEscposTest, SettingsWithAProblemAreShownAndNothingOfTheWindowIsSaved) {
    start();
    EscposSettings usb;
    usb.kind = Kind::Device;
    usb.device = u("/dev/usb/lp1");
    // This is the baseline that every refused save below must leave untouched, together with the
    // ticket title read next.
    savePrinter(usb);
    const QString title = SettingsStore::instance().read(u("pos1"));

    EscposSettings noHost;
    noHost.kind = Kind::Network;
    EscposSettings noDevice;
    noDevice.kind = Kind::Device;
    // A device of blanks only counts as not filled in, the same as an empty one.
    noDevice.device = u("  ");
    EscposSettings noLine;
    noLine.kind = Kind::Serial;
    noLine.serialDevice = QString();
    const struct {
        EscposSettings settings;
        const char *problem;
    } cases[] = {
        {noHost, "请填写网络打印机的地址。"},
        {noDevice, "请填写USB打印机的设备文件，例如 /dev/usb/lp0。"},
        {noLine, "请填写串口打印机的串口，例如 /dev/ttyS0。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.problem);
        settingsWindow()->show();
        fill(group(), c.settings);
        // Another field of the window is changed as well, so that the pos1 check below shows that
        // nothing of the window was written, not just the printer part.
        child(settingsWindow(), "Edit1")->setText(u("改过的小票标题"));
        settingsWindow()->saveButton()->click();
        // This is an ASSERT so that the loop stops before shown()[0] is read from an empty list.
        ASSERT_EQ(env.dialogs().shown().size(), 1u);
        EXPECT_EQ(env.dialogs().shown()[0].kind, Dialogs::Kind::Warning);
        EXPECT_EQ(env.dialogs().lastText(), u(c.problem));
        env.dialogs().clear();
        // The window stays open with the message, so the user can correct the field and save
        // again.
        EXPECT_TRUE(settingsWindow()->isVisible());
        EXPECT_EQ(escpossettings::load(SettingsStore::instance()), usb);
        EXPECT_EQ(SettingsStore::instance().read(u("pos1")), title);
        EXPECT_EQ(group()->settings().kind, c.settings.kind) << "the fields stay as typed";
    }
}

TEST_F(ShopEscposTest, TestPrintSendsATestPageToThePrinterOfTheFieldsAsTheyStand) {
    start();
    child(settingsWindow(), "Edit9")->setText(u("青岚文具店"));
    PrinterStandIn printer({{{1, 0x12}, {4, 0x12}}});
    EscposSettings settings = standIn(StandInKind::Network, printer);
    // The drawer is asked for, but the test page must still send no pulse.
    settings.drawerOnCashSale = true;
    fill(group(), settings);
    group()->testButton()->click();
    EXPECT_EQ(env.dialogs().texts(),
              QStringList{u("测试页已发送到网络打印机 127.0.0.1:%1。").arg(settings.port)});
    printer.stop();
    const EscposDocument doc = readEscpos(printer.receipt());
    EXPECT_TRUE(doc.faults.isEmpty()) << doc.faults.join(u("; ")).toStdString();
    ASSERT_FALSE(doc.lines.empty());
    EXPECT_EQ(doc.lines.front().text, u("青岚文具店"));
    EXPECT_TRUE(doc.lines.front().doubleSize);
    // The paper is left at its default here, and the page reports 58 mm with 32 columns.
    EXPECT_EQ(wordsOf(doc, u("纸宽")), QStringList{u("纸宽58毫米，每行32列")});
    EXPECT_EQ(doc.cuts.size(), 1u);
    EXPECT_TRUE(doc.pulses.empty()) << "a test page never opens the drawer";
    // A test print uses the fields as they stand without saving them, so the store has no
    // escpos_kind.
    EXPECT_EQ(SettingsStore::instance().read(u("escpos_kind")), QString()) << "nothing saved";

    // Without a company name the receipt's title heads the page.
    child(settingsWindow(), "Edit9")->clear();
    PrinterStandIn second;
    // Only the kind of link differs from the first print; the title above it is what has changed.
    fill(group(), standIn(StandInKind::Serial, second));
    group()->testButton()->click();
    second.stop();
    EXPECT_EQ(readEscpos(second.receipt()).lines.at(0).text, u("POS小票销售单"));
}

TEST_F(ShopEscposTest, TestPrintSaysWhyThePrinterCouldNotBeReached) {
    start();
    // A network printer on this port gets a refused connection.
    const int port = closedPort();
    EscposSettings refused;
    refused.kind = Kind::Network;
    refused.host = u("127.0.0.1");
    refused.port = port;
    EscposSettings missing;
    missing.kind = Kind::Device;
    // This is a path under the test environment that the test never creates.
    missing.device = env.file(u("usb/lp9"));
    EscposSettings noHost;
    noHost.kind = Kind::Network;
    const struct {
        EscposSettings settings;
        Dialogs::Kind kind;
        QString message;
    } cases[] = {
        {refused, Dialogs::Kind::Error,
         u("无法连接网络打印机 127.0.0.1:%1：连接被拒绝（地址或端口不对，或打印机没有开机）。").arg(port)},
        {missing, Dialogs::Kind::Error,
         u("无法打开USB打印机 %1：设备不存在（打印机没有接上或没有开机）。").arg(missing.device)},
        {noHost, Dialogs::Kind::Warning, u("请填写网络打印机的地址。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        fill(group(), c.settings);
        group()->testButton()->click();
        ASSERT_EQ(env.dialogs().shown().size(), 1u);
        EXPECT_EQ(env.dialogs().shown()[0].kind, c.kind);
        EXPECT_EQ(env.dialogs().lastText(), c.message);
        env.dialogs().clear();
    }
}
} // namespace

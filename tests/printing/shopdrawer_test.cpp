// "打开钱箱" through the assembled main window: the reason asked, the pulse reaching a roll printer
// stand-in, the opening logged and listed in the print settings window; a restricted user refused by
// the menu item and by F8 alike; a cancel, an empty reason, the system printer and a printer that
// cannot be reached open and log nothing.
#include "app/shopdrawer.h"
#include "printing/drawerlogview.h"
#include "tests/printing/shopescposfixture.h"

#include <QTableWidget>

namespace {

class ShopDrawerTest : public ShopEscposTest {
  protected:
    // The login as `user` (every user starts with the same password).
    void startAs(const QString &user) {
        window->show();
        LoginWindow *login = shop->login();
        login->show();
        login->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setEditText(user);
        login->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("659"));
        login->logIn();
        ASSERT_TRUE(login->isLoggedIn());
        login->hide();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QAction *menuItem() { return window->command(QString::fromLatin1(ShopDrawer::CommandName)); }
    // F8 pressed wherever the focus happens to be in the main window.
    void pressF8() {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_F8);
    }
    // A FIFO stand-in for /dev/usb/lp0 (it takes any number of sends), the drawer on `pin`.
    void useStandIn(PrinterStandIn &printer, int pin) {
        EscposSettings settings = standIn(StandInKind::UsbFifo, printer);
        settings.drawerPin = pin;
        savePrinter(settings);
    }
    QStringList listed() {
        QTableWidget *table = shop->drawer()->log()->table();
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
            rows << cells.join(u("|"));
        }
        return rows;
    }
};

TEST_F(ShopDrawerTest, TheSuperAdministratorOpensItWithAReasonByMenuAndF8) {
    startAs(UserStore::superAdmin());
    PrinterStandIn printer;
    useStandIn(printer, 5);
    const QByteArray pulse = escpos::start() + escpos::drawerPulse(5);

    env.dialogs().text(u(" 找零 "));
    menuItem()->trigger();
    ASSERT_TRUE(printer.waitFor(pulse.size()));
    EXPECT_EQ(printer.received(), pulse);
    ASSERT_FALSE(env.dialogs().shown().empty());
    EXPECT_EQ(env.dialogs().shown().front().what, ScriptedDialogs::Shown::What::Text);
    EXPECT_EQ(env.dialogs().shown().size(), 1u) << env.dialogs().lastText().toStdString();

    env.dialogs().text(u("点钞"));
    pressF8();
    ASSERT_TRUE(printer.waitFor(2 * pulse.size()));
    EXPECT_EQ(printer.received(), pulse + pulse);
    const EscposDocument doc = readEscpos(printer.received());
    EXPECT_EQ(doc.pulses, (std::vector<std::array<int, 3>>{{1, 25, 250}, {1, 25, 250}}));

    const auto log = drawerLog();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].reason, u("点钞"));
    EXPECT_EQ(log[1].reason, u("找零"));
    for (const drawerlog::Entry &entry : log) {
        EXPECT_EQ(entry.user, UserStore::superAdmin());
        EXPECT_TRUE(entry.saleNumber.isEmpty());
        EXPECT_EQ(entry.time, u("2014-08-12 10:30:00"));
    }
    // The print settings window lists them, the newest first, with a sale's opening among them.
    ASSERT_TRUE(drawerlog::record(env.database(), u("张三"), u("20140812002"), {},
                                  QDateTime(QDate(2014, 8, 12), QTime(11, 0, 0))));
    shop->printing()->openSettings();
    EXPECT_EQ(listed(), (QStringList{u("2014-08-12 11:00:00|张三|20140812002|"),
                                     u("2014-08-12 10:30:00|超级管理员||点钞"),
                                     u("2014-08-12 10:30:00|超级管理员||找零")}));
}

// The menu item is in sight for everyone; the command itself refuses, however it is run.
TEST_F(ShopDrawerTest, ARestrictedUserIsRefusedByTheMenuItemAndByF8) {
    startAs(u("张三"));
    PrinterStandIn printer;
    useStandIn(printer, 2);
    for (const char *way : {"menu", "F8"}) {
        SCOPED_TRACE(way);
        env.dialogs().clear();
        env.dialogs().text(u("找零"));
        if (qstrcmp(way, "menu") == 0)
            menuItem()->trigger();
        else
            pressF8();
        ASSERT_EQ(env.dialogs().shown().size(), 1u);
        EXPECT_EQ(env.dialogs().shown().front().what, ScriptedDialogs::Shown::What::Message);
        EXPECT_TRUE(env.dialogs().lastText().contains(u("只有超级管理员"))) << env.dialogs().lastText().toStdString();
    }
    printer.stop();
    EXPECT_TRUE(printer.received().isEmpty());
    EXPECT_TRUE(drawerLog().isEmpty());
}

// No reason, no opening: a cancel and a reason of blanks alike.
TEST_F(ShopDrawerTest, ACancelOrAnEmptyReasonOpensNothing) {
    startAs(UserStore::superAdmin());
    PrinterStandIn printer;
    useStandIn(printer, 2);
    for (const std::optional<QString> &typed : {std::optional<QString>{}, std::optional<QString>{u("   ")}}) {
        env.dialogs().text(typed);
        menuItem()->trigger();
    }
    EXPECT_EQ(env.dialogs().shown().size(), 2u) << env.dialogs().texts().join(u("\n")).toStdString();
    printer.stop();
    EXPECT_TRUE(printer.received().isEmpty());
    EXPECT_TRUE(drawerLog().isEmpty());
}

// The system's printer has no drawer connector: said, with where the roll printer is set; and a roll
// printer that cannot be reached is named with the reason. Neither is logged.
TEST_F(ShopDrawerTest, TheSystemPrinterOrAPrinterOutOfReachOpensAndLogsNothing) {
    startAs(UserStore::superAdmin());
    env.dialogs().text(u("找零"));
    menuItem()->trigger();
    ASSERT_EQ(env.dialogs().shown().size(), 1u) << "no reason is asked";
    EXPECT_TRUE(env.dialogs().lastText().contains(u("小票打印机"))) << env.dialogs().lastText().toStdString();
    EXPECT_TRUE(env.dialogs().lastText().contains(u("打印设置"))) << env.dialogs().lastText().toStdString();

    EscposSettings missing;
    missing.kind = EscposSettings::Kind::Device;
    missing.device = env.file(u("no-such-lp"));
    env.dialogs().clear();
    savePrinter(missing);
    env.dialogs().clear();
    env.dialogs().text(u("找零"));
    menuItem()->trigger();
    ASSERT_EQ(env.dialogs().shown().size(), 2u);
    EXPECT_EQ(env.dialogs().shown().back().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(env.dialogs().lastText().contains(u("钱箱没有打开"))) << env.dialogs().lastText().toStdString();
    EXPECT_TRUE(drawerLog().isEmpty());
}
} // namespace

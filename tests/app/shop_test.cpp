// The windows put together: the login with its restrictions and log row, the goods commands, the view
// items, the skins and the user windows behind the main window's commands.
#include "app/mainstatusbar.h"
#include "app/mainwindow.h"
#include "app/shop.h"
#include "app/startup.h"
#include "sales/salepanel.h"
#include "sales/ticketview.h"
#include "stock/goodslist.h"
#include "stock/stockinpanel.h"
#include "store/settingsstore.h"
#include "tests/support/recordingshell.h"
#include "tests/support/testenv.h"
#include "tests/support/typing.h"
#include "users/loginwindow.h"
#include "users/passwordchangewindow.h"
#include "users/useradminwindow.h"
#include "users/userstore.h"
#include "widgets/datagrid.h"
#include "widgets/datefield.h"
#include "widgets/skins.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>

namespace {
// Each test gets a fresh TestEnv database holding two goods and one ordinary user, a shown
// MainWindow on that database, and a Shop built on the same database and window; no one is logged
// in until a test calls logIn.
class ShopTest : public ::testing::Test {
  protected:
    ShopTest() {
        // The fourth number is the stock and the fifth the sale price: the second goods starts at
        // 50, falls to 48 after a sale of 2, and that sale totals 2 × 35 = 70 on the ticket.
        addGoods(env.database(), u("电脑"), u("联想"), 3000, 5, 3500);
        addGoods(env.database(), u("鼠标"), u("无线"), 20, 50, 35);
        UserStore(env.database()).addUser(u("张三"));
        // The window is shown only after the goods exist, yet showing alone loads nothing: the
        // list stays empty until a login fills it.
        window->show();
    }
    // Windows that tests open as children of the main window are top-level, so they are closed
    // here and do not stay open into the next test.
    ~ShopTest() override {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != window.get() && top->parent() == window.get()) top->close();
    }

    // Drives the real login window: name in the editable combo box, the same password text for
    // every user, then logIn() called directly; a failed ASSERT here ends only this helper, not
    // the calling test.
    void logIn(const QString &name) {
        LoginWindow *login = shop->login();
        login->show();
        login->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setEditText(name);
        login->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("659"));
        login->logIn();
        ASSERT_TRUE(login->isLoggedIn());
    }
    QAction *command(const char *name) { return window->command(QString::fromLatin1(name)); }
    DataGrid *grid() { return shop->goods()->grid(); }
    // Counts rows of rz, which a successful login adds to: one row after one login, none when the
    // login is abandoned.
    int logRows() { return env.database().scalar(QStringLiteral("select count(*) from rz")).toInt(); }

    // Declaration order is construction order: env must exist before window takes its database,
    // and window before shop takes *window.
    TestEnv env;
    RecordingShell shell;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(env.database());
    Shop *shop = new Shop(env.database(), *window);
};
} // namespace

// The superadministrator sees every restricted command and the amount columns 1, 3 and 8, and the
// window remembers the ID of the newest rz row as its login log ID.
TEST_F(ShopTest, TheSuperAdministratorsLoginListsTheGoodsAndKeepsEveryCommandAndColumn) {
    EXPECT_EQ(shop->goods()->goods().rowCount(), 0) << "the login loads the list";
    logIn(u("超级管理员"));

    EXPECT_EQ(shop->goods()->goods().rowCount(), 2);
    const qint64 logId = env.database().scalar(QStringLiteral("select max(id) from rz")).toLongLong();
    EXPECT_EQ(window->loginLogId(), logId);
    EXPECT_EQ(window->panels()->panelText(MainStatusBar::OperatorPanel), u("超级管理员"));
    EXPECT_FALSE(shop->isRestricted());
    for (const char *name : {"N2", "N3", "N20", "N15", "N13", "ToolButton7", "N5", "N6"})
        EXPECT_TRUE(command(name)->isVisible()) << name;
    for (const char *field : {"1", "3", "8"})
        EXPECT_TRUE(grid()->isColumnVisible(QString::fromLatin1(field))) << field;
}

// With the second goods at zero stock and n0 stored as "no", the box, the preference and the login
// all ask for a reload, yet one load follows, filtered on [7]<>0; the list then holds only the
// first goods, its first row current, and n0 is left unchanged.
TEST_F(ShopTest, ALoginThatHidesZeroStockReadsTheListOnceWithTheStockedStatement) {
    ASSERT_TRUE(env.database().execute(QStringLiteral("update data set [7]=0 where a=?"), {u("鼠标")}));
    QString error;
    ASSERT_TRUE(SettingsStore::instance().write(QStringLiteral("n0"), QStringLiteral("no"), &error));
    QSignalSpy loads(shop->goods(), &GoodsList::listLoaded);
    logIn(u("超级管理员"));
    EXPECT_EQ(loads.count(), 1) << "the box, the preference and the login each ask for the whole list";
    EXPECT_EQ(shop->goods()->lastStatement().text,
              QStringLiteral("select * from data where [7]<>0 order by day1"));
    EXPECT_TRUE(window->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked());
    ASSERT_EQ(shop->goods()->goods().rowCount(), 1);
    EXPECT_EQ(shop->goods()->goods().text(0, QStringLiteral("a")), u("电脑"));
    EXPECT_EQ(shop->goods()->goods().currentRow(), 0);
    EXPECT_EQ(SettingsStore::instance().read(QStringLiteral("n0")), QStringLiteral("no"));
}

// An ordinary user loses the restricted commands, keeps N31, and gets a read-only sale date.
TEST_F(ShopTest, AnOrdinaryUserLosesTheRestrictedCommandsAndColumnsAlsoAfterALaterShow) {
    // Remembered flags that would show the purchase price again at the next show.
    ASSERT_TRUE(SettingsStore::instance().write(QStringLiteral("rukuyin1"), QStringLiteral("no")));
    ASSERT_TRUE(SettingsStore::instance().write(QStringLiteral("rukuyin2"), QStringLiteral("no")));
    logIn(u("张三"));

    EXPECT_TRUE(shop->isRestricted());
    EXPECT_EQ(window->panels()->panelText(MainStatusBar::OperatorPanel), u("张三"));
    for (const char *name : {"N2", "N3", "N20", "N15", "N13", "ToolButton7", "N5", "N6"})
        EXPECT_FALSE(command(name)->isVisible()) << name;
    EXPECT_TRUE(command("N31")->isVisible());
    EXPECT_TRUE(shop->salePanel()->dateField()->isReadOnly());

    // Hidden and shown again, as the backup window does: the show steps run once more.
    window->hide();
    window->show();
    // Despite the stored "no" flags, the re-show keeps columns 1, 3 and 8 hidden while column 4
    // stays shown, and it writes no new rz row, so the log ID still matches the newest one.
    for (const char *field : {"1", "3", "8"})
        EXPECT_FALSE(grid()->isColumnVisible(QString::fromLatin1(field))) << field;
    EXPECT_TRUE(grid()->isColumnVisible(QStringLiteral("4")));
    EXPECT_EQ(window->loginLogId(),
              env.database().scalar(QStringLiteral("select max(id) from rz")).toLongLong());
}

// Rejecting the login that activation opens hides the main window, writes no rz row and leaves
// riqi at its stored value.
TEST_F(ShopTest, ClosingTheLoginWithoutALoginClosesTheProgramAndWritesNoLogRow) {
    // The activation asks for the login once the event has been handled.
    QTimer closer;
    // The login appears only after the activation event is handled, so a 10 ms timer polls for it
    // rather than rejecting it at once; shop as context ties the connection to the Shop's
    // lifetime.
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, shop, [&] {
        if (shop->login()->isVisible()) shop->login()->reject();
    });
    closer.start();
    emit window->activated();
    QTest::qWait(50);
    // Hiding can lag the rejection, so the wait runs up to 100 × 10 ms before the check.
    for (int i = 0; i < 100 && window->isVisible(); ++i)
        QTest::qWait(10);

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(logRows(), 0);
    EXPECT_EQ(SettingsStore::instance().read(QStringLiteral("riqi")), QStringLiteral("2014-08-12"));
}

// A second activation after a login opens no login window and keeps the log at one row.
TEST_F(ShopTest, ActivationAfterALoginAsksNoMore) {
    logIn(u("超级管理员"));
    emit window->activated();
    QTest::qWait(20);
    EXPECT_FALSE(shop->login()->isVisible());
    EXPECT_EQ(logRows(), 1);
}

TEST_F(ShopTest, GoodsCommandsReachTheStockInPanelAndTheList) {
    logIn(u("超级管理员"));
    window->command(QStringLiteral("ToolButton7"))->trigger();
    EXPECT_TRUE(shop->stockIn()->isVisible());

    // Written straight to the database, the third goods reaches the list only when "N8" reloads
    // it, taking the count from 2 to 3.
    addGoods(env.database(), u("键盘"), u("机械"), 100, 3, 150);
    command("N8")->trigger();
    EXPECT_EQ(shop->goods()->goods().rowCount(), 3);

    // "删 除" takes the list's current row (the last after "全部记录") after the question.
    env.dialogs().answer(true);
    command("N3")->trigger();
    EXPECT_EQ(
        env.database().scalar(QStringLiteral("select count(*) from data where a=?"), {u("键盘")}).toInt(), 0);
}

TEST_F(ShopTest, ColumnItemsSkinsAndLayoutItemsAreWired) {
    logIn(u("超级管理员"));
    // "N6" hides columns 3, 6 and 8, ticks itself and stores rukuyin2 as "yes".
    command("N6")->trigger();
    for (const char *field : {"3", "6", "8"})
        EXPECT_FALSE(grid()->isColumnVisible(QString::fromLatin1(field))) << field;
    EXPECT_TRUE(command("N6")->isChecked());
    EXPECT_EQ(SettingsStore::instance().read(QStringLiteral("rukuyin2")), QStringLiteral("yes"));

    command("N52")->trigger();
    EXPECT_EQ(SettingsStore::instance().read(QStringLiteral("skin")), QStringLiteral("4"));
    // The style sheet belongs to the whole application and outlives the fixture, so it is cleared
    // for the following tests.
    qApp->setStyleSheet(QString());

    // A saved layout with the amounts hidden comes back hidden though the item is unticked again.
    command("N37")->trigger();
    command("N6")->trigger();
    EXPECT_TRUE(grid()->isColumnVisible(QStringLiteral("3")));
    command("N17")->trigger();
    EXPECT_FALSE(grid()->isColumnVisible(QStringLiteral("3")));
    EXPECT_FALSE(command("N6")->isChecked());
}

// "N13" twice and "N15" once leave exactly one visible user administration window and one visible
// password change window: a second trigger shows the existing window again.
TEST_F(ShopTest, UserWindowsAreMadeOnceAndShownAgain) {
    logIn(u("超级管理员"));
    command("N13")->trigger();
    command("N13")->trigger();
    command("N15")->trigger();
    int admins = 0, changers = 0;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<UserAdminWindow *>(top) && top->isVisible()) ++admins;
        if (qobject_cast<PasswordChangeWindow *>(top) && top->isVisible()) ++changers;
    }
    EXPECT_EQ(admins, 1);
    EXPECT_EQ(changers, 1);
}

TEST_F(ShopTest, ADoubleClickedRowIsSoldAndTheTicketViewFollowsTheSaleNumber) {
    logIn(u("超级管理员"));
    Dataset &goods = shop->goods()->goods();
    // The second goods is looked up by name instead of being assumed at a fixed row.
    int mouse = -1;
    for (int row = 0; row < goods.rowCount(); ++row)
        if (goods.text(row, QStringLiteral("a")) == u("鼠标")) mouse = row;
    ASSERT_GE(mouse, 0);
    emit shop->goods()->rowDoubleClicked(mouse);
    SalePanel *sale = shop->salePanel();
    ASSERT_TRUE(sale->isVisible());
    // The first sale number of the day is "20140812001"; after "下一单" it becomes "20140812002".
    EXPECT_EQ(sale->saleNumber(), QStringLiteral("20140812001"));

    sale->findChild<QLineEdit *>(QStringLiteral("Edit35"))->setText(QStringLiteral("2"));
    // Confirming a quantity of 2 hides the panel, lowers stock from 50 to 48, writes one data1 row
    // whose z is the sale number and sets the ticket total to 70, while the ticket stays hidden
    // until "ToolButton2".
    sale->confirmSale();

    EXPECT_FALSE(sale->isVisible());
    EXPECT_EQ(env.database().scalar(QStringLiteral("select [7] from data where a=?"), {u("鼠标")}).toDouble(),
              48);
    EXPECT_EQ(
        env.database()
            .scalar(QStringLiteral("select count(*) from data1 where z=?"), {QStringLiteral("20140812001")})
            .toInt(),
        1);
    TicketView *ticket = shop->ticketView();
    EXPECT_EQ(ticket->total()->text(), QStringLiteral("70"));
    EXPECT_FALSE(ticket->isVisible());
    command("ToolButton2")->trigger();
    EXPECT_TRUE(ticket->isVisible());

    // "下一单" moves the sale panel's counter: a new, empty ticket.
    ticket->nextButton()->click();
    EXPECT_EQ(sale->saleNumber(), QStringLiteral("20140812002"));
    EXPECT_EQ(ticket->total()->text(), QStringLiteral("0"));
    // "N22" hides the ticket view again.
    command("N22")->trigger();
    EXPECT_FALSE(ticket->isVisible());
}

// The main window keeps its size, so every tool button must fit beside the query fields, in the
// program's own font and under every skin: a button pushed into the tool bar's overflow is a command
// the shopkeeper no longer finds.
TEST_F(ShopTest, EveryToolButtonIsOnTheWindowInEverySkin) {
    // setUpApplication gives the application the program's own font, so the test font is kept and
    // restored at the end for later tests.
    const QFont testFont = QApplication::font();
    setUpApplication(*qApp);
    QApplication::processEvents();
    logIn(u("超级管理员"));
    QToolBar *bar = window->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Each skin, then the built-in look again (-1: no style sheet).
    std::vector<int> looks(skins::stored().size());
    std::iota(looks.begin(), looks.end(), 0);
    looks.push_back(-1);
    for (const int skin : looks) {
        if (skin >= 0)
            ASSERT_TRUE(skins::load(skin));
        else
            qApp->setStyleSheet(QString());
        // The short wait lets the tool bar lay itself out again under the new look.
        QTest::qWait(20);
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible()) continue;
            QWidget *button = bar->widgetForAction(action);
            ASSERT_NE(button, nullptr) << action->objectName().toStdString();
            // A button counts as on the window only when visible and wholly inside the tool bar's
            // rectangle.
            EXPECT_TRUE(button->isVisible() && bar->rect().contains(button->geometry()))
                << action->objectName().toStdString() << " in skin " << skin;
        }
        // Qt shows its qt_toolbar_ext_button when actions do not fit, so a visible one means a
        // command has been pushed into the overflow.
        const auto *overflow = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(overflow, nullptr);
        EXPECT_FALSE(overflow->isVisible()) << "skin " << skin;
    }
    QApplication::setFont(testFont);
}

// The tool bar and the menus of the main window: names, captions, separators and what works already.
#include "app/maincommands.h"
#include "app/mainwindow.h"
#include "tests/support/recordingshell.h"
#include "tests/support/testenv.h"
#include "widgets/shell.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// One expected row of a menu or tool bar: the action's object name and the text it shows. A null
// name marks a separator, and then the caption is never read.
struct Entry {
    const char *name; // nullptr: a separator
    const char *caption;
};
using Layout = std::vector<Entry>;
// Both pointers are null, so describe() writes "-" for it, the same line it writes for an action
// whose isSeparator() is true.
constexpr Entry Separator{nullptr, nullptr};

// "name caption" per entry, "-" for a separator, in the order shown.
QStringList describe(const QList<QAction *> &actions) {
    // One string per action makes EXPECT_EQ print both whole lists side by side on a mismatch. For
    // a separator, its object name and text are not looked at.
    QStringList lines;
    for (const QAction *action : actions)
        lines << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + u' ' + action->text());
    return lines;
}

// Renders the expected side in the same form as the actions, so the two QStringLists compare line
// for line. An entry with a null name becomes "-".
QStringList describe(const Layout &layout) {
    QStringList lines;
    for (const Entry &entry : layout)
        lines << (entry.name ? QString::fromUtf8(entry.name) + u' ' + QString::fromUtf8(entry.caption)
                             : QStringLiteral("-"));
    return lines;
}

// Order counts: the test compares positions. ToolButtonsCarryTheirNames also looks up a
// QToolButton by each of these names and checks its text against the caption.
const Layout ToolBar = {{"ToolButton7", "新建入库"},  {"ToolButton19", "销售明细"},
                        {"ToolButton2", "单据打印"},  {"ToolButton22", "汇总统计"},
                        {"customerLedger", "客户欠款"},
                        {"ToolButton17", "数据备份"}, {"ToolButton18", "设 置"},
                        {"ToolButton1", "技术支持"}};
// The separator sits between the scaleFormats entry and N38, which opens the skin submenu (checked
// further down).
const Layout SettingsMenu = {{"N39", "打印设置"}, {"openDrawer", "打开钱箱"}, {"N15", "修改密码"}, {"N13", "用户管理"},
                             {"databaseConnection", "数据库连接…"}, {"scaleFormats", "条码秤设置…"}, Separator,
                             {"N38", "界面换肤"}, {"N33", "计算器"},   {"N29", "记事本"}};
// These entries are reached through N38's submenu. WiringACommandEnablesItAndItsSubmenu relies on
// N52 and N19 being siblings here.
const Layout SkinMenu = {{"N19", "黑色经典(皮肤)"},
                         {"N26", "蓝色幻想(皮肤)"},
                         {"N32", "梦幻天空(皮肤)"},
                         {"N42", "黑色遐想(皮肤)"},
                         {"N52", "梦想成真(皮肤)"}};
// Reached from the ToolButton1 action, whose menu the test checks to be this one.
const Layout SupportMenu = {
    {"N34", "使用帮助"}, {"N28", "软件升级"}, {"N21", "官方网站"}, {"N30", "关于..."}};
// The context menu of the goods list, with three separators splitting it into four groups.
const Layout GoodsListMenu = {{"N20", "新建入库"},
                              {"N2", "修 改"},
                              {"N3", "删 除"},
                              {"N8", "全部记录"},
                              Separator,
                              {"EXCEL1", "导出Excel"},
                              {"N16", "打 印"},
                              {"N27", "销售明细"},
                              {"N11", "汇总统计"},
                              {"customerLedgerItem", "客户欠款"},
                              Separator,
                              {"N18", "隐藏列"},
                              {"N17", "读取列宽"},
                              {"N37", "保存当前列宽"},
                              Separator,
                              {"N22", "销售单(小票)打印"},
                              {"N23", "打印设置"}};
// Reached through N18. Each of these entries is also required to be checkable.
const Layout ColumnMenu = {{"N5", "隐藏进货单价"}, {"N31", "隐藏销售单价"}, {"N6", "隐藏金额"},
                           {"N9", "隐藏日期"},     {"N10", "隐藏供货商"},   {"N7", "隐藏备注信息"}};

// Members are built in declaration order: env before the window that uses its database, then
// commands as a reference into that window. Each test gets a fresh set.
class MainCommandsTest : public ::testing::Test {
  protected:
    TestEnv env;
    MainWindow window{env.database()};
    MainCommands &commands = window.commands();

    // Looks the action up by object name through the window. The tests use the result directly.
    QAction *command(const char *name) const { return window.command(QString::fromUtf8(name)); }
};

// Checks all six lists against their layouts, then which action carries which submenu, the hidden
// N17, and the checkable column entries.
TEST_F(MainCommandsTest, EveryCommandHasItsNameCaptionAndPlace) {
    // `expected` binds to the file's constant layouts. `what` labels the failure message, since
    // several lists share one test.
    const struct {
        const char *what;
        QList<QAction *> actions;
        const Layout &expected;
    } menus[] = {
        {"tool bar", commands.toolBar()->actions(), ToolBar},
        {"设 置", commands.settingsMenu()->actions(), SettingsMenu},
        {"界面换肤", commands.skinMenu()->actions(), SkinMenu},
        {"技术支持", commands.supportMenu()->actions(), SupportMenu},
        {"goods list", commands.goodsListMenu()->actions(), GoodsListMenu},
        {"隐藏列", commands.columnMenu()->actions(), ColumnMenu},
    };
    // Both sides are described, so a failure shows the whole list and not just its first differing
    // action.
    for (const auto &menu : menus)
        EXPECT_EQ(describe(menu.actions), describe(menu.expected)) << menu.what;

    // A submenu hangs on an action through QAction::menu(). This is how N38, N18, ToolButton18 and
    // ToolButton1 open theirs.
    EXPECT_EQ(command("N38")->menu(), commands.skinMenu());
    EXPECT_EQ(command("N18")->menu(), commands.columnMenu());
    EXPECT_EQ(command("ToolButton18")->menu(), commands.settingsMenu());
    EXPECT_EQ(command("ToolButton1")->menu(), commands.supportMenu());
    // N17 exists, and so appears in the goods list menu comparison, yet is not shown to the user.
    EXPECT_FALSE(command("N17")->isVisible()) << "run by the login only";
    for (const Entry &item : ColumnMenu)
        EXPECT_TRUE(window.command(QString::fromUtf8(item.name))->isCheckable()) << item.name;
}

// For each tool bar entry, a QToolButton child with the same object name must exist, use the
// command as its default action, and show the caption.
TEST_F(MainCommandsTest, ToolButtonsCarryTheirNames) {
    for (const Entry &entry : ToolBar) {
        const QString name = QString::fromUtf8(entry.name);
        auto *button = window.findChild<QToolButton *>(name);
        ASSERT_NE(button, nullptr) << entry.name;
        EXPECT_EQ(button->defaultAction(), window.command(name));
        EXPECT_EQ(button->text(), QString::fromUtf8(entry.caption));
    }
    // InstantPopup opens the settings menu on a plain press, without a separate arrow.
    EXPECT_EQ(window.findChild<QToolButton *>(QStringLiteral("ToolButton18"))->popupMode(),
              QToolButton::InstantPopup);
}

// A fresh window enables only these five commands. Every other name from commands.names() must
// stay disabled.
TEST_F(MainCommandsTest, OnlyWhatWorksIsEnabled) {
    const QStringList working = {QStringLiteral("ToolButton18"), QStringLiteral("ToolButton1"),
                                 QStringLiteral("N21"), QStringLiteral("N33"), QStringLiteral("N29")};
    // Going over every name means a command added later stays disabled until something wires it.
    for (const QString &name : commands.names())
        EXPECT_EQ(window.command(name)->isEnabled(), working.contains(name)) << name.toStdString();
}

// Wiring N52 enables it and N38, the item whose submenu holds it, but not its sibling N19.
TEST_F(MainCommandsTest, WiringACommandEnablesItAndItsSubmenu) {
    int runs = 0;
    window.wireCommand(QStringLiteral("N52"), &window, [&] { ++runs; });
    EXPECT_TRUE(command("N52")->isEnabled());
    EXPECT_TRUE(command("N38")->isEnabled());
    EXPECT_FALSE(command("N19")->isEnabled());
    // The callback runs once per trigger: runs goes from 0 to 1.
    command("N52")->trigger();
    EXPECT_EQ(runs, 1);

    // Adding 10 keeps the two callbacks apart: 1 + 10 = 11 only if the click ran the second one
    // exactly once.
    window.wireCommand(QStringLiteral("ToolButton7"), &window, [&] { runs += 10; });
    EXPECT_TRUE(window.findChild<QToolButton *>(QStringLiteral("ToolButton7"))->isEnabled());
    // A real mouse click on the button reaches the wired callback through its default action.
    QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("ToolButton7")), Qt::LeftButton);
    EXPECT_EQ(runs, 11);
}

// RecordingShell keeps the addresses handed to it, so the test can check that exactly one address
// was opened.
TEST_F(MainCommandsTest, OfficialSiteOpensTheAddressShownInTheStatusBar) {
    RecordingShell shell;
    command("N21")->trigger();
    EXPECT_EQ(shell.urls, QStringList{QStringLiteral("http://www.jiasuisoft.cn")});
}

// The calculator and the editor are the first of the desktop's programs on the PATH; without any, a
// message says so and nothing starts.
TEST_F(MainCommandsTest, CalculatorAndEditorStartTheFirstProgramFound) {
    RecordingShell shell;
    // Kept so PATH can be put back at the end.
    const QByteArray oldPath = qgetenv("PATH");
    const QString bin = env.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // Both kcalc and xcalc are present, and kcalc is expected, so the calculators are tried in a
    // fixed order. mousepad serves the editor.
    for (const char *name : {"kcalc", "xcalc", "mousepad"}) {
        QFile program(bin + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        // Each file holds only a shebang line. The owner-execute bit is what lets a PATH search
        // treat it as a program.
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // PATH now holds only this directory, so nothing else on the machine can be picked.
    qputenv("PATH", bin.toLocal8Bit());
    command("N33")->trigger();
    command("N29")->trigger();
    EXPECT_EQ(shell.programs,
              QStringList({bin + QStringLiteral("/kcalc"), bin + QStringLiteral("/mousepad")}));

    // bin is a subdirectory and is not searched. The test expects no calculator in env.dir()
    // itself.
    qputenv("PATH", env.dir().toLocal8Bit());
    command("N33")->trigger();
    // PATH is put back before the ASSERT below, which could end the test early.
    qputenv("PATH", oldPath);
    // Still two: the third trigger started nothing.
    EXPECT_EQ(shell.programs.size(), 2);
    ASSERT_EQ(env.dialogs().shown().size(), 1u);
    // The one dialog reports that no calculator program was found.
    EXPECT_EQ(env.dialogs().shown().front().text, QString::fromUtf8("没有找到可以启动的计算器程序。"));
}

TEST_F(MainCommandsTest, TheGoodsListOpensTheGoodsListMenu) {
    // Created without a parent. setGoodsList places it inside goodsListArea, which the next check
    // confirms.
    auto *list = new QTableView;
    window.setGoodsList(list);
    window.show();
    EXPECT_TRUE(window.goodsListArea()->isAncestorOf(list));
    // The context-menu signal is emitted directly, not through a right click. The menu must be
    // showing afterwards.
    emit list->customContextMenuRequested(QPoint(10, 10));
    EXPECT_TRUE(commands.goodsListMenu()->isVisible());
    // Closed so the popup does not stay open past the test.
    commands.goodsListMenu()->close();
}
} // namespace

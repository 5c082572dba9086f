/*
 * Creates the main window's settings and support menus, its tool bar and the goods-list context
 * menu, and records every command they hold in one map keyed by object name. Each command starts
 * disabled until wire gives it a handler. The constructor must build both menus before the tool
 * bar, because two tool buttons drop those menus down. add and addSubmenu fill the map, and fill
 * lays out a menu. wire looks a command up by name, enables it and any menu that holds it, and
 * connects its handler.
 */
#include "app/maincommands.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QPixmap>
#include <QToolButton>

namespace {
// Names and captions are written as UTF-8 literals, so they are converted with fromUtf8 rather
// than as Latin-1.
QString text(const char *utf8) {
    return QString::fromUtf8(utf8);
}
} // namespace

MainCommands::MainCommands(QWidget *owner) : QObject(owner) {
    buildSettingsMenu(owner);
    buildSupportMenu(owner);
    buildToolBar(owner);
    buildGoodsListMenu(owner);
}

// Each command starts disabled, and only wire enables it, so an item that never gets a handler
// stays greyed out.
QAction *MainCommands::add(QWidget *owner, const char *name, const char *caption) {
    auto *action = new QAction(text(caption), owner);
    action->setObjectName(text(name));
    action->setEnabled(false);
    // The object name is the key that command() and wire() use to find the action again.
    m_commands.insert(action->objectName(), action);
    return action;
}

// Items in order; a null name stands for a separator.
void MainCommands::fill(QMenu *menu, std::initializer_list<std::pair<const char *, const char *>> items) {
    for (const auto &[name, caption] : items) {
        if (name)
            menu->addAction(add(menu, name, caption));
        else
            menu->addSeparator();
    }
}

// The submenu's own menuAction is registered as a command under `name` and starts disabled. wire
// enables it once any item inside the submenu is wired. menuName names the QMenu object itself.
QMenu *MainCommands::addSubmenu(QMenu *into, const char *name, const char *caption, const char *menuName) {
    auto *submenu = new QMenu(text(caption), into);
    submenu->setObjectName(text(menuName));
    QAction *holder = submenu->menuAction();
    holder->setObjectName(text(name));
    holder->setEnabled(false);
    m_commands.insert(holder->objectName(), holder);
    into->addMenu(submenu);
    return submenu;
}

void MainCommands::buildSettingsMenu(QWidget *owner) {
    m_settingsMenu = new QMenu(text("设 置"), owner);
    m_settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
    // The final pair of nulls adds the separator that comes before the skin submenu.
    fill(m_settingsMenu, {{"N39", "打印设置"},
                          {"openDrawer", "打开钱箱"},
                          {"N15", "修改密码"},
                          {"N13", "用户管理"},
                          {"databaseConnection", "数据库连接…"},
                          {"scaleFormats", "条码秤设置…"},
                          {nullptr, nullptr}});
    // The submenu lands between the separator and the calculator and notepad items, because the
    // later fill appends after it.
    m_skinMenu = addSubmenu(m_settingsMenu, "N38", "界面换肤", "skinMenu");
    fill(m_skinMenu, {{"N19", "黑色经典(皮肤)"},
                      {"N26", "蓝色幻想(皮肤)"},
                      {"N32", "梦幻天空(皮肤)"},
                      {"N42", "黑色遐想(皮肤)"},
                      {"N52", "梦想成真(皮肤)"}});
    fill(m_settingsMenu, {{"N33", "计算器"}, {"N29", "记事本"}});
}

void MainCommands::buildSupportMenu(QWidget *owner) {
    m_supportMenu = new QMenu(text("技术支持"), owner);
    m_supportMenu->setObjectName(QStringLiteral("supportMenu"));
    fill(m_supportMenu, {{"N34", "使用帮助"}, {"N28", "软件升级"}, {"N21", "官方网站"}, {"N30", "关于..."}});
}

namespace {
// Some of the style's icons come only smaller than the tool bar's: drawn at their own size they sit
// lower than their neighbours and pull their captions up. Scaled up, every button lines up.
QIcon toolBarIcon(const QIcon &icon, const QSize &size) {
    // A null pixmap, or one already at the bar's size, keeps the original icon. Any other pixmap
    // is scaled to that size, keeping its aspect ratio: a 16×16 pixmap, for example, becomes
    // 24×24.
    const QPixmap drawn = icon.pixmap(size);
    if (drawn.isNull() || drawn.size() == size) return icon;
    return QIcon(drawn.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
} // namespace

void MainCommands::buildToolBar(QWidget *owner) {
    m_toolBar = new QToolBar(owner);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // This 24×24 is the size that toolBarIcon scales every button's style icon to.
    m_toolBar->setIconSize(QSize(24, 24));
    // The window keeps its size and the buttons share the room beside the query fields: a skin's
    // padding would push the last ones into the tool bar's overflow, where nobody finds them.
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { spacing: 0px; }"
                                            "QToolBar#ToolBar1 QToolButton { padding: 1px 0px; }"));
    // The icons come from the owner's style as it is when the bar is built.
    const QStyle *style = owner->style();
    const std::initializer_list<std::tuple<const char *, const char *, QStyle::StandardPixmap>> buttons = {
        {"ToolButton7", "新建入库", QStyle::SP_FileDialogNewFolder},
        {"ToolButton19", "销售明细", QStyle::SP_FileDialogDetailedView},
        {"ToolButton2", "单据打印", QStyle::SP_FileDialogContentsView},
        {"ToolButton22", "汇总统计", QStyle::SP_FileDialogInfoView},
        {"customerLedger", "客户欠款", QStyle::SP_FileDialogListView},
        {"ToolButton17", "数据备份", QStyle::SP_DriveHDIcon},
        {"ToolButton18", "设 置", QStyle::SP_ComputerIcon},
        {"ToolButton1", "技术支持", QStyle::SP_MessageBoxQuestion},
    };
    for (const auto &[name, caption, icon] : buttons) {
        QAction *action = add(owner, name, caption);
        action->setIcon(toolBarIcon(style->standardIcon(icon), m_toolBar->iconSize()));
        m_toolBar->addAction(action);
        // The button widget gets the same object name as its command.
        m_toolBar->widgetForAction(action)->setObjectName(action->objectName());
    }
    // The last two buttons only drop their menus down; they work from the start.
    const std::pair<const char *, QMenu *> dropDowns[] = {{"ToolButton18", m_settingsMenu},
                                                          {"ToolButton1", m_supportMenu}};
    for (const auto &[name, menu] : dropDowns) {
        // command() finds the actions that add registered in the loop above. The menus exist
        // already because the constructor built them first.
        QAction *action = command(text(name));
        action->setMenu(menu);
        // These two are enabled directly rather than through wire, since no handler is ever
        // connected to them.
        action->setEnabled(true);
        // With InstantPopup, a click anywhere on the button opens the menu; there is no separate
        // arrow to press.
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
}

void MainCommands::buildGoodsListMenu(QWidget *owner) {
    // The menu has no title: it is only shown as a context menu.
    m_goodsListMenu = new QMenu(owner);
    m_goodsListMenu->setObjectName(QStringLiteral("goodsListMenu"));
    fill(m_goodsListMenu, {{"N20", "新建入库"},
                           {"N2", "修 改"},
                           {"N3", "删 除"},
                           {"N8", "全部记录"},
                           {nullptr, nullptr},
                           {"EXCEL1", "导出Excel"},
                           {"N16", "打 印"},
                           {"N27", "销售明细"},
                           {"N11", "汇总统计"},
                           {"customerLedgerItem", "客户欠款"},
                           {nullptr, nullptr}});
    m_columnMenu = addSubmenu(m_goodsListMenu, "N18", "隐藏列", "columnMenu");
    fill(m_columnMenu, {{"N5", "隐藏进货单价"},
                        {"N31", "隐藏销售单价"},
                        {"N6", "隐藏金额"},
                        {"N9", "隐藏日期"},
                        {"N10", "隐藏供货商"},
                        {"N7", "隐藏备注信息"}});
    // Only the six column items are checkable, so each one flips its check mark when triggered.
    for (QAction *item : m_columnMenu->actions())
        item->setCheckable(true);
    fill(m_goodsListMenu, {{"N17", "读取列宽"},
                           {"N37", "保存当前列宽"},
                           {nullptr, nullptr},
                           {"N22", "销售单(小票)打印"},
                           {"N23", "打印设置"}});
    // Restoring the layout is run by the login, never chosen by the user.
    command(QStringLiteral("N17"))->setVisible(false);
}

// An unknown name asserts in debug builds and is otherwise ignored. The handler runs with
// `context` as receiver, so the connection ends when `context` is destroyed.
void MainCommands::wire(const QString &name, const QObject *context, std::function<void()> handler) {
    QAction *action = command(name);
    Q_ASSERT_X(action, "MainCommands::wire", "unknown command");
    if (!action) return;
    action->setEnabled(true);
    // associatedObjects lists the menus and widgets that hold the action. Only the QMenu holders
    // matter here: their menuAction is enabled, so the skin and column submenus open as soon as
    // their first item is wired.
    const auto holders = action->associatedObjects();
    for (QObject *holder : holders) {
        if (auto *menu = qobject_cast<QMenu *>(holder)) menu->menuAction()->setEnabled(true);
    }
    // The handler is moved into the lambda, and triggered's checked argument is dropped.
    connect(action, &QAction::triggered, context, [handler = std::move(handler)] { handler(); });
}

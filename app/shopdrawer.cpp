/*
 * Wires the open-drawer command and F8, and adds the drawer log list as a section of the print
 * settings window. openDrawer runs its checks in order: login and rights, printer kind, reason,
 * pulse, log. It stops at the first one that fails. Only a fully logged opening refreshes the list
 * and shows the success message.
 */
#include "app/shopdrawer.h"

#include "app/mainwindow.h"
#include "app/shop.h"
#include "app/shopprinting.h"
#include "printing/drawerlogview.h"
#include "printing/printsettingswindow.h"
#include "printing/drawerlog.h"
#include "printing/escposprint.h"
#include "printing/escposreceipt.h"
#include "printing/escpossettings.h"
#include "store/clock.h"
#include "store/settingsstore.h"
#include "widgets/dialogs.h"

#include <QAction>

// ShopPrinting must exist before this object, since its settings window receives the log section.
ShopDrawer::ShopDrawer(Database &database, Shop &shop) : QObject(&shop), m_database(database), m_shop(shop) {
    MainWindow &window = shop.mainWindow();
    const QString name = QString::fromLatin1(CommandName);
    window.wireCommand(name, this, [this] { openDrawer(); });
    // F8 wherever the focus is in the main window, its floating panels included.
    QAction *action = window.command(name);
    action->setShortcut(QKeySequence(Qt::Key_F8));
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window itself is what lets the shortcut work outside the menu.
    window.addAction(action);

    PrintSettingsWindow *settings = shop.printing()->settings();
    m_log = new DrawerLogView(database, settings);
    settings->addSection(m_log);
}

bool ShopDrawer::openDrawer() {
    // A login log id of 0 is taken to mean that nobody has logged in.
    MainWindow &window = m_shop.mainWindow();
    Dialogs &dialogs = Dialogs::instance();
    // The menu item stays in sight; the refusal is here, for every way the command is run.
    if (window.loginLogId() == 0 || m_shop.isRestricted()) {
        dialogs.warning(&window, QStringLiteral("只有超级管理员才能打开钱箱。"));
        return false;
    }
    const EscposSettings printer = escpossettings::load(SettingsStore::instance());
    if (printer.kind == EscposSettings::Kind::System) {
        dialogs.information(&window, QStringLiteral("钱箱只能通过小票打印机打开，系统默认打印机打不开钱箱。"
                                                    "请在“打印设置 → 小票打印机”中设置小票打印机。"));
        return false;
    }
    const auto reason = dialogs.askText(&window, QStringLiteral("请输入打开钱箱的原因："), QStringLiteral("打开钱箱"));
    // Both a cancelled dialog and an empty reason stop here without sending anything.
    if (!reason || reason->isEmpty()) return false;
    QString error;
    // The printer's start sequence is followed by a drawer pulse on the configured pin, both sent
    // over the printer's link.
    if (!escposprint::send(printer.link(), escpos::start() + escpos::drawerPulse(printer.drawerPin), &error)) {
        dialogs.error(&window, QStringLiteral("钱箱没有打开：") + error);
        return false;
    }
    if (!drawerlog::record(m_database, m_shop.currentUser(), QString(), *reason, Clock::now(), &error)) {
        dialogs.warning(&window, QStringLiteral("钱箱已打开，但没有记入钱箱记录：") + error);
        // The drawer did open, so the result is true. The log failure is only warned of, and the
        // list is not refreshed.
        return true;
    }
    m_log->refresh();
    window.showSuccess(QStringLiteral("钱箱已打开"));
    return true;
}

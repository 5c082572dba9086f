/*
 * Owns the print settings window and does the printing for the ticket view and the sales-detail
 * window. printReceipt builds a receipt's content from the stored lines, then chooses a path by
 * printer kind. The system printer goes through receipt::print; any other kind goes through
 * printRawReceipt as ESC/POS. Slip previews always fill from the sales-detail window's current
 * list, which is why previewTicketSlip first has that window list the ticket. ShopReports must be
 * built before this object.
 */
#include "app/shopprinting.h"

#include "app/mainwindow.h"
#include "app/shop.h"
#include "app/shopreports.h"
#include "printing/drawerlog.h"
#include "printing/escposprint.h"
#include "printing/escpossettings.h"
#include "printing/printsettingswindow.h"
#include "printing/receipt.h"
#include "printing/slippreview.h"
#include "reports/salesdetailwindow.h"
#include "sales/ticket.h"
#include "sales/ticketview.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/settingsstore.h"
#include "widgets/dialogs.h"
#include "widgets/numberfield.h"
#include "widgets/windowopener.h"

#include <QLineEdit>

ShopPrinting::ShopPrinting(Database &database, Shop &shop)
    : QObject(&shop), m_database(database), m_shop(shop) {
    MainWindow &window = shop.mainWindow();
    m_settings = new PrintSettingsWindow(&window);
    // Before anything can be printed: the texts of the last run.
    m_settings->load();
    for (const char *name : {"N39", "N23"})
        window.wireCommand(QString::fromLatin1(name), m_settings, [this] { openSettings(); });

    TicketView *ticket = shop.ticketView();
    // The ticket view calls these with a sale number; the reprinter passes reprint as true.
    ticket->setReceiptPrinter([this](const QString &saleNumber) { return printReceipt(saleNumber); });
    ticket->setReceiptReprinter([this](const QString &saleNumber) { return printReceipt(saleNumber, true); });
    connect(ticket, &TicketView::slipPreviewRequested, this, &ShopPrinting::previewTicketSlip);
    SalesDetailWindow *detail = shop.reports()->salesDetail();
    // A preview asked for from the sales-detail window is parented on that window, while one from
    // the ticket view is parented on the main window.
    connect(detail, &SalesDetailWindow::slipPreviewRequested, this,
            [this, detail](const QString &saleNumber) { previewListedSlip(saleNumber, detail); });
}

void ShopPrinting::openSettings() {
    bringWindowForward(m_settings);
}

bool ShopPrinting::printReceipt(const QString &saleNumber, bool reprint) {
    TicketView *view = m_shop.ticketView();
    Dataset lines;
    // If the lines cannot be loaded, the database's error text is shown over the ticket view and
    // nothing is printed.
    if (!ticket::load(m_database, saleNumber, lines)) {
        Dialogs::instance().error(view, m_database.errorText());
        return false;
    }
    const PrintTexts texts = m_settings->texts();
    receipt::Content content;
    content.title = texts.receiptTitle;
    content.slogan1 = texts.receiptSlogan1;
    content.slogan2 = texts.receiptSlogan2;
    content.closing = texts.receiptClosing;
    content.saleNumber = saleNumber;
    content.cashier = m_shop.currentUser();
    content.printedAt = Clock::now();
    content.lines = receipt::linesOf(lines);
    // The figures of the lines printed, not of the view: another till may have changed the ticket
    // since the view last listed it.
    content.total = ticket::sumText(lines, QStringLiteral("4"));
    content.cash = view->cash()->text();
    const ticket::Change change = ticket::changeFor(content.cash, content.total);
    // When no change can be computed from the cash and the total, the ticket view's own change
    // text is printed instead.
    content.change = change.status == ticket::Change::Status::Computed ? change.text : view->change()->text();
    content.reprint = reprint;
    // The cash of a sale long gone is not kept: a reprint without cash that pays the ticket shows it
    // paid exactly.
    if (reprint && ticket::checkReceipt(content.total, content.cash) != ticket::Refusal::None) {
        content.cash = content.total;
        content.change = QStringLiteral("0");
    }
    // The settings are loaded again for every receipt, so a change made in the settings window
    // applies to the next print. Clearing the drawer flag for a reprint alters only this local
    // copy, not the stored settings.
    EscposSettings printer = escpossettings::load(SettingsStore::instance());
    // A reprint sells nothing: no drawer.
    if (reprint) printer.drawerOnCashSale = false;
    // Every printer kind other than System goes the raw ESC/POS way.
    if (printer.kind != EscposSettings::Kind::System) return printRawReceipt(printer, content);
    QString error;
    if (receipt::print(content, &error)) return true;
    Dialogs::instance().error(view, error);
    return false;
}

bool ShopPrinting::printRawReceipt(const EscposSettings &printer, const receipt::Content &content) {
    TicketView *view = m_shop.ticketView();
    const escposprint::ReceiptResult result = escposprint::printReceipt(printer, content);
    if (!result.printed) {
        Dialogs::instance().error(view, result.error);
        return false;
    }
    // The receipt is out and the drawer open: a log that cannot be written is said, the sale goes on.
    QString error;
    // A log entry is written only when the printer reports that the drawer was pulsed. It records
    // the sale number and no reason.
    if (result.drawerPulsed &&
        !drawerlog::record(m_database, m_shop.currentUser(), content.saleNumber, {}, Clock::now(), &error))
        Dialogs::instance().warning(view, QStringLiteral("钱箱已打开，但没有记入钱箱记录：") + error);
    return true;
}

void ShopPrinting::previewTicketSlip(const QString &saleNumber) {
    // If the ticket cannot be listed, no slip is previewed.
    if (m_shop.reports()->salesDetail()->listTicket(saleNumber))
        previewListedSlip(saleNumber, &m_shop.mainWindow());
}

void ShopPrinting::previewListedSlip(const QString &saleNumber, QWidget *parent) {
    // The total passed to the slip is the sum over everything the sales-detail window currently
    // lists.
    const Dataset &listed = m_shop.reports()->salesDetail()->sales();
    slip::Content content =
        slip::fill(listed, m_settings->texts(), saleNumber, ticket::sumText(listed, QStringLiteral("4")),
                   m_shop.currentUser(), Clock::today());
    slip::fillCapital(content, parent);
    slip::preview(content, parent);
}

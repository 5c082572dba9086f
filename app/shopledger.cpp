/*
 * Creates the customer ledger window and its prints, and keeps the ledger window and the ticket
 * view in step with sales and repayments.
 */
#include "app/shopledger.h"

#include "app/mainwindow.h"
#include "app/shop.h"
#include "app/shopreports.h"
#include "ledger/ledgerprints.h"
#include "ledger/ledgerwindow.h"
#include "reports/salesdetailwindow.h"
#include "sales/salepanel.h"
#include "sales/ticketview.h"

ShopLedger::ShopLedger(Database &database, Shop &shop) : QObject(&shop), m_shop(shop) {
    MainWindow &window = shop.mainWindow();
    m_window = new LedgerWindow(database, &window);
    // The user name is read through a lambda each time it is needed, so it follows whoever is
    // logged in then, not the user at construction.
    m_window->setUserName([&shop] { return shop.currentUser(); });
    new ledger::LedgerPrints(database, *m_window, [&shop] { return shop.currentUser(); });
    // The ticket view's balance of its customer follows the repayments.
    connect(m_window, &LedgerWindow::ledgerChanged, shop.ticketView(), &TicketView::showBalance);
    for (const char *name : {"customerLedger", "customerLedgerItem"})
        window.wireCommand(QString::fromLatin1(name), m_window, [this] { openLedger(); });
    connect(shop.salePanel(), &SalePanel::saleSaved, this, &ShopLedger::refreshIfShown);
    connect(shop.reports()->salesDetail(), &SalesDetailWindow::salesRecordsChanged, this,
            &ShopLedger::refreshIfShown);
}

void ShopLedger::openLedger() {
    m_window->showLedger();
}

// A hidden ledger window is not refreshed on a sale or a changed sales record.
void ShopLedger::refreshIfShown() {
    if (m_window->isVisible()) m_window->refresh();
}

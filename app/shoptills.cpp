/*
 * Other tills' changes, heard from the server through ServerNotifications, are passed on to the
 * windows that show them. Goods changes go to the goods list and are also reread into the sale
 * panel when it is open on that goods row. Sales changes go to the sales detail window, and to the
 * ledger window when one exists at construction. Notifications start once every connection is
 * made.
 */
#include "app/shoptills.h"

#include "app/shop.h"
#include "app/shopledger.h"
#include "app/shopreports.h"
#include "ledger/ledgerwindow.h"
#include "reports/salesdetailwindow.h"
#include "sales/salegoods.h"
#include "sales/salepanel.h"
#include "stock/goodslist.h"
#include "store/servernotifications.h"

ShopTills::ShopTills(Database &database, Shop &shop)
    : QObject(&shop), m_database(database), m_shop(shop),
      m_notifications(new ServerNotifications(database, this)) {
    GoodsList *goods = shop.goods();
    SalesDetailWindow *detail = shop.reports()->salesDetail();
    connect(m_notifications, &ServerNotifications::goodsChanged, goods, [this, goods](qint64 id) {
        goods->followChangedRow(id);
        rereadSaleGoods(id);
    });
    connect(m_notifications, &ServerNotifications::goodsReloadNeeded, goods, [this, goods] {
        goods->followAll();
        // A full reload carries no goods ID, so the open sale's own goods are reread; a goodsId
        // below zero is dropped by rereadSaleGoods.
        rereadSaleGoods(m_shop.salePanel()->goodsId());
    });
    connect(m_notifications, &ServerNotifications::salesChanged, detail,
            &SalesDetailWindow::followSalesRecord);
    connect(m_notifications, &ServerNotifications::salesReloadNeeded, detail,
            &SalesDetailWindow::followSalesRecords);
    // Another till's credit sale or repayment changes the debts an open ledger window lists.
    if (LedgerWindow *ledger = shop.ledger()->window()) {
        connect(m_notifications, &ServerNotifications::salesChanged, ledger, &LedgerWindow::followOtherTills);
        connect(m_notifications, &ServerNotifications::salesReloadNeeded, ledger, &LedgerWindow::followOtherTills);
    }
    m_notifications->start();
}

void ShopTills::rereadSaleGoods(qint64 goodsId) {
    SalePanel *sale = m_shop.salePanel();
    // Only a visible panel open on this same goods row is refreshed.
    if (!sale->isVisible() || goodsId < 0 || sale->goodsId() != goodsId) return;
    // A row deleted meanwhile is the sale's own check to refuse.
    const StoredGoods stored = readStoredGoods(m_database, goodsId);
    // A row found Missing, or a read that Failed, leaves the panel as it was.
    if (stored.status == StoredGoods::Status::Found) sale->showStoredGoods(stored.goods);
}

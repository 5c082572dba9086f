#pragma once
// "客户欠款" in the shop: the commands that open the ledger window (tool bar and goods-list menu), the
// user it works for, and the changes elsewhere (a sale, a corrected or deleted sales record) that it
// shows when open.
#include <QObject>

class Database;
class LedgerWindow;
class Shop;

class ShopLedger : public QObject {
    Q_OBJECT
  public:
    ShopLedger(Database &database, Shop &shop);

    LedgerWindow *window() const { return m_window; } // customerLedgerWindow

    // The tool button "客户欠款" (customerLedger) and the goods list's item (customerLedgerItem).
    void openLedger();

  private:
    void refreshIfShown();

    Shop &m_shop;
    LedgerWindow *m_window = nullptr;
};

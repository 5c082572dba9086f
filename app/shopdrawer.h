#pragma once
// The cash drawer opened by hand: "打开钱箱" (the settings menu and F8 anywhere in the main window)
// asks why, pulses the drawer through the roll printer and logs the opening. Only the super
// administrator may; a restricted user is refused however the command is reached.
#include <QObject>

class Database;
class DrawerLogView;
class Shop;

class ShopDrawer : public QObject {
    Q_OBJECT
  public:
    static constexpr auto CommandName = "openDrawer";

    ShopDrawer(Database &database, Shop &shop);

    // The command: refused to a restricted user and while nobody has logged in; the reason asked
    // (a cancel or an empty reason opens nothing); the pulse sent; a logged opening on success.
    // A failure, or a printer set to the system's, is said and logs nothing. True when it opened.
    bool openDrawer();
    // The log's list in the print settings window.
    DrawerLogView *log() const { return m_log; }

  private:
    Database &m_database;
    Shop &m_shop;
    DrawerLogView *m_log = nullptr;
};

#pragma once
// The cash drawer log in the print settings window: the newest openings first (time, user, sale
// number, reason), read again each time the window is shown and after each opening by hand.
#include <QGroupBox>

class Database;
class QTableWidget;

class DrawerLogView : public QGroupBox {
    Q_OBJECT
  public:
    static constexpr int Rows = 200;

    explicit DrawerLogView(Database &database, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }

  public slots:
    // The log read again; a log that cannot be read shows its reason in place of the rows.
    void refresh();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    Database &m_database;
    QTableWidget *m_table = nullptr;
};

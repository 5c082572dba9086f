#pragma once
// The ledger window's history of one customer: a read-only table of the sales on credit, repayments
// and corrections, each with the balance after it. The row of a repayment knows its ID.
#include "ledger/ledger.h"

#include <QTableWidget>

namespace ledger {

class HistoryTable : public QTableWidget {
    Q_OBJECT
  public:
    explicit HistoryTable(QWidget *parent = nullptr);

    void showHistory(const History &history);
    // The repayment of the current row; 0 when the row is no repayment or there is none.
    qint64 currentRepayment() const;
    // The entry a row stands for; the opening balance row stands for none.
    const Entry *entryAt(int row) const;

  signals:
    // The Delete key on the table.
    void deleteRequested();

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void fitColumns();
    QList<Entry> m_entries;
    bool m_opening = false;
};

// "销售", "收款", "更正".
QString kindText(EntryKind kind);

} // namespace ledger

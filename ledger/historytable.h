#pragma once
// The ledger window's history of one customer: a read-only table of the sales on credit, repayments
// and corrections, each with the balance after it. The row of a repayment knows its ID.
//
// A busy customer has a thousand entries and more, and the history is shown on every click in the
// list: the table is a view over the entries as they came, each cell's text made only when it is
// asked for, and the columns are sized from the rows a screen can show, not from every row.
#include "ledger/ledger.h"

#include <QTableView>

namespace ledger {

class HistoryTable : public QTableView {
    Q_OBJECT
  public:
    explicit HistoryTable(QWidget *parent = nullptr);

    void showHistory(const History &history);
    // The rows shown, the opening balance's row with them.
    int rowCount() const;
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
    class Model;
    void sizeColumns();
    void fitColumns();
    Model *m_model;
};

// "销售", "收款", "更正".
QString kindText(EntryKind kind);

} // namespace ledger

#include "ledger/historytable.h"

#include "store/numbers.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <iterator>

namespace ledger {

QString kindText(EntryKind kind) {
    switch (kind) {
    case EntryKind::Sale:
        return QStringLiteral("销售");
    case EntryKind::Repayment:
        return QStringLiteral("收款");
    case EntryKind::Correction:
        return QStringLiteral("更正");
    }
    return {};
}

HistoryTable::HistoryTable(QWidget *parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("ledgerHistory"));
    setColumnCount(8);
    setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("类别"), QStringLiteral("单号"),
                               QStringLiteral("商品/方式"), QStringLiteral("金额"), QStringLiteral("余额"),
                               QStringLiteral("操作员"), QStringLiteral("备注")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    fitColumns();
}

// An empty history, or one of short entries, still shows each column wide enough for what it holds
// in a long one: the shopkeeper's eye finds the dates and the figures in the same places.
void HistoryTable::fitColumns() {
    static const char *const widest[] = {"2026-12-12 12:00", "上期结余", "2026121200001", "商品名称规格型号",
                                         "99999999.99",      "99999999.99", "超级管理员"};
    const QFontMetrics metrics(font());
    for (int column = 0; column < int(std::size(widest)); ++column)
        setColumnWidth(column, std::max(columnWidth(column),
                                        metrics.horizontalAdvance(QString::fromUtf8(widest[column])) + 16));
}

void HistoryTable::showHistory(const History &history) {
    m_entries = history.entries;
    m_opening = history.openingBalance != 0;
    clearContents();
    setRowCount(int(m_entries.size()) + (m_opening ? 1 : 0));
    const auto put = [this](int row, int column, const QString &text, bool figure = false) {
        auto *item = new QTableWidgetItem(text);
        if (figure) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(row, column, item);
    };
    int row = 0;
    if (m_opening) {
        put(row, 1, QStringLiteral("上期结余"));
        put(row, 5, num::fixed2(history.openingBalance), true);
        ++row;
    }
    for (const Entry &entry : std::as_const(m_entries)) {
        const bool sale = entry.kind == EntryKind::Sale;
        put(row, 0, entry.when.toString(sale ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd hh:mm")));
        put(row, 1, kindText(entry.kind));
        put(row, 2, entry.saleNumber);
        put(row, 3, entry.kind == EntryKind::Repayment ? entry.method : entry.goods);
        put(row, 4, num::fixed2(entry.amount), true);
        put(row, 5, num::fixed2(entry.balanceAfter), true);
        put(row, 6, entry.user);
        put(row, 7, entry.remark);
        ++row;
    }
    resizeColumnsToContents();
    fitColumns();
    if (rowCount() > 0) scrollToBottom();
}

void HistoryTable::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deleteRequested();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

const Entry *HistoryTable::entryAt(int row) const {
    const int index = row - (m_opening ? 1 : 0);
    return index >= 0 && index < m_entries.size() ? &m_entries[index] : nullptr;
}

qint64 HistoryTable::currentRepayment() const {
    const Entry *entry = entryAt(currentRow());
    return entry && entry->kind == EntryKind::Repayment ? entry->id : 0;
}

} // namespace ledger

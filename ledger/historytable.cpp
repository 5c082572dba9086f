#include "ledger/historytable.h"

#include "store/numbers.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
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

namespace {
enum Column { Date, Kind, Number, Goods, Amount, Balance, User, Remark, Columns };
}

// The entries as historyOf gave them, with the opening balance's row above them when there is one.
class HistoryTable::Model : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(const History &history) {
        beginResetModel();
        m_entries = history.entries;
        m_openingBalance = history.openingBalance;
        m_opening = history.openingBalance != 0;
        endResetModel();
    }

    const Entry *entryAt(int row) const {
        const int index = row - (m_opening ? 1 : 0);
        return index >= 0 && index < m_entries.size() ? &m_entries[index] : nullptr;
    }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(m_entries.size()) + (m_opening ? 1 : 0);
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Columns; }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid()) return {};
        const int column = index.column();
        if (role == Qt::TextAlignmentRole)
            return column == Amount || column == Balance ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                         : QVariant();
        if (role != Qt::DisplayRole) return {};
        const Entry *entry = entryAt(index.row());
        if (!entry) {
            if (column == Kind) return QStringLiteral("上期结余");
            if (column == Balance) return num::fixed2(m_openingBalance);
            return {};
        }
        switch (column) {
        case Date:
            return entry->when.toString(entry->kind == EntryKind::Sale ? QStringLiteral("yyyy-MM-dd")
                                                                       : QStringLiteral("yyyy-MM-dd hh:mm"));
        case Kind:
            return kindText(entry->kind);
        case Number:
            return entry->saleNumber;
        case Goods:
            return entry->kind == EntryKind::Repayment ? entry->method : entry->goods;
        case Amount:
            return num::fixed2(entry->amount);
        case Balance:
            return num::fixed2(entry->balanceAfter);
        case User:
            return entry->user;
        case Remark:
            return entry->remark;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char *const captions[] = {"日期", "类别", "单号", "商品/方式", "金额", "余额", "操作员", "备注"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Columns)
            return QString::fromUtf8(captions[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

  private:
    QList<Entry> m_entries;
    double m_openingBalance = 0;
    bool m_opening = false;
};

HistoryTable::HistoryTable(QWidget *parent) : QTableView(parent), m_model(new Model(this)) {
    setObjectName(QStringLiteral("ledgerHistory"));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows as tight as the customer list's above it: more of a long history in view.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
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

// Each column as wide as its caption and the texts of the last screenful of rows, which is all that
// is in view after scrolling to the bottom however tall the window is made: measuring every row of a
// long history, as resizing to contents does, took longer than everything else on a click.
void HistoryTable::sizeColumns() {
    const int rows = rowCount();
    const QScreen *shownOn = screen();
    const int screenHeight = shownOn ? shownOn->availableGeometry().height() : 1080;
    const int screenful = screenHeight / std::max(1, verticalHeader()->defaultSectionSize()) + 1;
    const int first = std::max(0, rows - screenful);
    const int grid = showGrid() ? 1 : 0;
    for (int column = 0; column < Columns; ++column) {
        int width = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sectionSizeHint(column);
        for (int row = first; row < rows; ++row)
            width = std::max(width, sizeHintForIndex(m_model->index(row, column)).width() + grid);
        setColumnWidth(column, width);
    }
}

void HistoryTable::showHistory(const History &history) {
    m_model->show(history);
    sizeColumns();
    fitColumns();
    if (rowCount() > 0) scrollToBottom();
}

int HistoryTable::rowCount() const {
    return m_model->rowCount();
}

void HistoryTable::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deleteRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

const Entry *HistoryTable::entryAt(int row) const {
    return m_model->entryAt(row);
}

qint64 HistoryTable::currentRepayment() const {
    const Entry *entry = entryAt(currentIndex().row());
    return entry && entry->kind == EntryKind::Repayment ? entry->id : 0;
}

} // namespace ledger

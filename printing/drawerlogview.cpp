/*
 * Shows the newest drawerlog openings, up to Rows of them, in a read-only table inside a titled
 * group box. The constructor only builds the table. showEvent calls refresh each time the box is
 * shown, and refresh, also a slot, reloads through drawerlog::newest. It fills one row per entry,
 * or a single spanned row with the reason when reading fails.
 */
#include "printing/drawerlogview.h"

#include "printing/drawerlog.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

DrawerLogView::DrawerLogView(Database &database, QWidget *parent)
    : QGroupBox(QStringLiteral("钱箱记录（最近%1次）").arg(Rows), parent), m_database(database) {
    setObjectName(QStringLiteral("drawerLog"));
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("drawerLogTable"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("时间"), QStringLiteral("用户"), QStringLiteral("销售单号"), QStringLiteral("原因")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The reason takes what is left of the width; a long one shows whole in its tool tip.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The first three columns total 320 pixels; with the last section stretched, the reason gets
    // the rest of the width.
    for (const auto &[column, width] : {std::pair{0, 140}, {1, 80}, {2, 100}})
        m_table->setColumnWidth(column, width);
    m_table->setMinimumHeight(140);
    m_table->setMinimumWidth(420); // the reason readable beside the time, the user and the sale number
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
}

void DrawerLogView::showEvent(QShowEvent *event) {
    // Reloaded before the base class shows the box, so it appears with current rows.
    refresh();
    QGroupBox::showEvent(event);
}

void DrawerLogView::refresh() {
    QString error;
    const auto entries = drawerlog::newest(m_database, Rows, &error);
    // clearContents keeps spans, so the clearSpans below undoes the error row's span before real
    // rows are filled.
    m_table->clearContents();
    if (!entries) {
        m_table->setRowCount(1);
        m_table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("钱箱记录读取失败：") + error));
        m_table->setSpan(0, 0, 1, m_table->columnCount());
        return;
    }
    m_table->clearSpans();
    m_table->setRowCount(static_cast<int>(entries->size()));
    for (int row = 0; row < entries->size(); ++row) {
        const drawerlog::Entry &entry = entries->at(row);
        const QString cells[] = {entry.time, entry.user, entry.saleNumber, entry.reason};
        for (int column = 0; column < 4; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column]);
            m_table->setItem(row, column, item);
        }
    }
}

/*
 * Lets the goods list's code field choose a row. The event filter turns Up and Down into a move of
 * the grid's current row and keeps that row's ID. enter() gathers the rows to sell from, which is
 * either the kept row or all listed rows while they are one goods, looks up the code's packs and
 * hands both to goodscodes::choose. The kept ID is cleared whenever the list loads.
 */
#include "stock/goodsscan.h"

#include "stock/goodscodes.h"
#include "stock/goodslist.h"
#include "store/database.h"
#include "widgets/dialogs.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

// Parented to the list so it is destroyed with it; it filters the list's code field.
GoodsScan::GoodsScan(GoodsList &list) : QObject(&list), m_list(list) {
    list.queryBox()->code()->installEventFilter(this);
    // A pick belongs to the rows it was made among.
    connect(&list, &GoodsList::listLoaded, this, [this] { m_chosenId = -1; });
}

bool GoodsScan::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) return QObject::eventFilter(watched, event);
    const Dataset &goods = m_list.goods();
    // An empty list still swallows the key, so the field's own handling of Up and Down never runs.
    if (goods.rowCount() == 0) return true;
    const int current = goods.currentRow();
    // With no current row, either key goes to row 0; otherwise the step is clamped, e.g. with 5
    // rows, row 4 and Down give clamp(5, 0, 4) = 4.
    const int next = current < 0 ? 0 : std::clamp(current + (key == Qt::Key_Up ? -1 : 1), 0, goods.rowCount() - 1);
    m_list.grid()->setCurrentRow(next);
    m_chosenId = goods.id(next);
    return true;
}

void GoodsScan::enter(const QString &code) {
    const Dataset &goods = m_list.goods();
    const int count = goods.rowCount();
    if (count == 0) return;
    const int name = goods.fieldIndex(QStringLiteral("a"));
    const int model = goods.fieldIndex(QStringLiteral("b"));
    const int date = goods.fieldIndex(QStringLiteral("day1"));
    const int stock = goods.fieldIndex(QStringLiteral("7"));
    QList<goodscodes::ListedRow> rows;
    const bool picked = m_chosenId >= 0 && goods.rowOfId(m_chosenId) >= 0;
    if (picked) {
        const int row = goods.rowOfId(m_chosenId);
        rows.append({m_chosenId, goods.text(row, name), goods.text(row, model), {}, 0});
    } else {
        // A short code lists much of the shop: its rows are weighed only while they are one goods.
        for (int r = 0; r < count; ++r) {
            goodscodes::ListedRow row{goods.id(r), goods.text(r, name), goods.text(r, model), goods.text(r, date),
                                      goods.number(r, stock)};
            // A second goods among the rows ends the scan with nothing chosen and no message.
            if (!rows.isEmpty() && (row.name != rows.front().name || row.model != rows.front().model)) return;
            rows.append(row);
        }
    }
    Database &database = m_list.database();
    const auto packs = goodscodes::packsOf(database, code);
    if (!packs) {
        Dialogs::instance().error(m_list.grid(), database.errorText());
        return;
    }
    const goodscodes::ScanChoice choice = goodscodes::choose(rows, *packs, m_chosenId);
    if (choice.row < 0) return;
    const qint64 id = rows[choice.row].id;
    // A pack of 1 is an ordinary activation of the row; any other goes to openScanned as the
    // quantity, with no amount.
    if (choice.pack == 1)
        m_list.activateRow(goods.rowOfId(id));
    else
        m_list.openScanned(ScannedGoods{id, choice.pack, std::nullopt});
}

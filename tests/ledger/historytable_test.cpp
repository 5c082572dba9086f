// The ledger window's history table on its own: each entry's texts in their columns under the opening
// balance, the figures to the right, the bottom in view; the current row's repayment and the Delete
// key; the columns never narrower than their least and wide enough for the texts in view. And the
// stored dates and times read into a history exactly as their format reads them.
#include "ledger/historytable.h"
#include "tests/ledger/ledgerfixture.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

QString u(const char *text) {
    return QString::fromUtf8(text);
}

// Builds an entry with only its kind, id, time, amount and running balance set; the sale number,
// goods, method, user and remark stay empty unless a caller fills them, as threeEntries does.
ledger::Entry entry(ledger::EntryKind kind, qint64 id, const QDateTime &when, double amount, double balance) {
    ledger::Entry made;
    made.kind = kind;
    made.id = id;
    made.when = when;
    made.amount = amount;
    made.balanceAfter = balance;
    return made;
}

// A sale, a repayment and a correction, after `opening`.
ledger::History threeEntries(double opening) {
    ledger::History history;
    history.openingBalance = opening;
    // The balances chain from the opening balance: the sale adds 100, the repayment takes 30 and
    // the correction takes 5.5. With an opening of -20 that gives 80, 50 and 44.5.
    ledger::Entry sale = entry(ledger::EntryKind::Sale, 11, QDateTime(QDate(2014, 8, 5), QTime(0, 0)), 100, opening + 100);
    sale.saleNumber = u("20140805001");
    sale.goods = u("电钻");
    ledger::Entry repayment =
        entry(ledger::EntryKind::Repayment, 7, QDateTime(QDate(2014, 8, 20), QTime(10, 30, 5)), -30, opening + 70);
    repayment.method = u("微信");
    repayment.user = u("收银员");
    repayment.remark = u("按月结账");
    ledger::Entry correction =
        entry(ledger::EntryKind::Correction, 3, QDateTime(QDate(2014, 8, 21), QTime(9, 5)), -5.5, opening + 64.5);
    correction.saleNumber = u("20140805001");
    correction.goods = u("电钻");
    correction.user = u("超级管理员");
    correction.remark = u("少算运费");
    history.entries = {sale, repayment, correction};
    return history;
}

// Reads each column's display text through the table's model, so the checks see what the view
// shows rather than the History that was passed in.
QStringList rowTexts(const ledger::HistoryTable &table, int row) {
    QStringList texts;
    for (int column = 0; column < table.model()->columnCount(); ++column)
        texts << table.model()->index(row, column).data().toString();
    return texts;
}

TEST(HistoryTable, ShowsEachEntryInItsColumnsUnderTheOpeningBalance) {
    ledger::HistoryTable table;
    EXPECT_EQ(table.objectName(), u("ledgerHistory"));
    QStringList captions;
    for (int column = 0; column < table.model()->columnCount(); ++column)
        captions << table.model()->headerData(column, Qt::Horizontal).toString();
    // Eight columns in this fixed order. Columns 4 and 5, amount and balance, are the only
    // right-aligned ones, as the alignment check below requires.
    EXPECT_EQ(captions, (QStringList{u("日期"), u("类别"), u("单号"), u("商品/方式"), u("金额"), u("余额"),
                                     u("操作员"), u("备注")}));

    // The balance column ("") follows the opening balance: each case gives its own.
    const QList<QStringList> entries = {
        {u("2014-08-05"), u("销售"), u("20140805001"), u("电钻"), u("100.00"), u(""), u(""), u("")},
        {u("2014-08-20 10:30"), u("收款"), u(""), u("微信"), u("-30.00"), u(""), u("收银员"), u("按月结账")},
        {u("2014-08-21 09:05"), u("更正"), u("20140805001"), u("电钻"), u("-5.50"), u(""), u("超级管理员"),
         u("少算运费")},
    };
    // openingRow says whether an extra first row carrying the opening balance is expected before
    // the entries.
    struct Case {
        double opening;
        QStringList balances;
        bool openingRow;
    };
    // An opening balance of 0 gives no opening row. An opening balance of -20 gives one, and it
    // shifts every balance: -20+100=80, 80-30=50, 50-5.5=44.50.
    const Case cases[] = {
        {0, {u("100.00"), u("70.00"), u("64.50")}, false},
        {-20, {u("80.00"), u("50.00"), u("44.50")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opening);
        table.showHistory(threeEntries(c.opening));
        QList<QStringList> expected;
        // The opening row comes first and carries only its label and the opening balance,
        // formatted to two places as -20.00.
        if (c.openingRow)
            expected << QStringList{u(""), u("上期结余"), u(""), u(""), u(""), u("-20.00"), u(""), u("")};
        for (int i = 0; i < entries.size(); ++i) {
            QStringList texts = entries[i];
            texts[5] = c.balances[i];
            expected << texts;
        }
        // The widget's row count and its model's row count must both include the opening row when
        // there is one.
        ASSERT_EQ(table.rowCount(), expected.size());
        ASSERT_EQ(table.model()->rowCount(), expected.size());
        for (int row = 0; row < expected.size(); ++row)
            EXPECT_EQ(rowTexts(table, row), expected[row]) << row;
        for (int column = 0; column < table.model()->columnCount(); ++column) {
            // Alignment is read from the last row only, and only columns 4 and 5 may carry
            // AlignRight.
            const int alignment = table.model()->index(expected.size() - 1, column).data(Qt::TextAlignmentRole).toInt();
            EXPECT_EQ((alignment & Qt::AlignRight) != 0, column == 4 || column == 5) << column;
        }
    }
    // An empty History leaves no rows at all, opening row included.
    table.showHistory({});
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(HistoryTable, ALongHistoryShowsItsLastEntries) {
    ledger::HistoryTable table;
    table.resize(700, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    ledger::History history;
    for (int i = 0; i < 500; ++i)
        history.entries << entry(ledger::EntryKind::Sale, i + 1, QDateTime(QDate(2014, 1, 1).addDays(i), QTime(0, 0)),
                                 10, 10.0 * (i + 1));
    table.showHistory(history);
    // Gives any layout or scrolling the table has queued a chance to run before the scroll bar is
    // read.
    QApplication::processEvents();
    const QScrollBar *bar = table.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Two pixels above the viewport's bottom edge lies inside the last visible row. Row 499 is the
    // last of the 500 entries, so this history has no opening row in front of them.
    EXPECT_EQ(table.rowAt(table.viewport()->height() - 2), 499);
}

TEST(HistoryTable, TheCurrentRowNamesItsRepaymentAndDeleteAsksForIt) {
    ledger::HistoryTable table;
    table.resize(700, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // An opening balance of -20 makes four rows: the opening row, then the sale (id 11), the
    // repayment (id 7) and the correction (id 3).
    table.showHistory(threeEntries(-20));
    QSignalSpy asked(&table, &ledger::HistoryTable::deleteRequested);
    EXPECT_EQ(table.currentRepayment(), 0) << "no current row";
    // The opening balance, the sale, the repayment, the correction, each clicked on in a middle column;
    // Ctrl adds no second row.
    const qint64 repayments[] = {0, 0, 7, 0};
    const qint64 entries[] = {0, 11, 7, 3};
    for (int row = 0; row < 4; ++row) {
        const QRect cell = table.visualRect(table.model()->index(row, 2));
        // Odd rows are clicked with Ctrl held. The selection must still be exactly the clicked
        // row, so Ctrl never extends it.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, row % 2 ? Qt::ControlModifier : Qt::NoModifier,
                          cell.center());
        EXPECT_EQ(table.currentRepayment(), repayments[row]) << row;
        EXPECT_EQ(table.entryAt(row) ? table.entryAt(row)->id : 0, entries[row]) << row;
        const QModelIndexList selected = table.selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << "one whole row at a time: " << row;
        EXPECT_EQ(selected.first().row(), row);
    }
    // The last click left the correction current, and the test still expects one request. Only the
    // count of emissions is checked, not any argument.
    QTest::keyClick(&table, Qt::Key_Delete);
    EXPECT_EQ(asked.count(), 1);
    QTest::keyClick(&table, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(asked.count(), 1) << "only the key alone";
    // Showing another history clears the current row, so currentRepayment falls back to 0.
    table.showHistory(threeEntries(0));
    EXPECT_EQ(table.currentRepayment(), 0) << "a new history starts with no row chosen";
}

// The least widths hold for an empty history; a goods name or a remark longer than those, in the rows
// that show at the bottom of a long history, widens its column.
TEST(HistoryTable, ColumnsKeepTheirLeastWidthsAndFitTheTextsInView) {
    ledger::HistoryTable table;
    const QFontMetrics metrics(table.font());
    // Sample texts for columns 0 to 6 only. The remark column (7) has no least width checked here.
    const char *const widest[] = {"2026-12-12 12:00", "上期结余", "2026121200001", "商品名称规格型号",
                                  "99999999.99",      "99999999.99", "超级管理员"};
    const auto leastWidthsHold = [&] {
        for (int column = 0; column < int(std::size(widest)); ++column)
            EXPECT_GE(table.columnWidth(column), metrics.horizontalAdvance(u(widest[column])) + 16) << column;
    };
    table.showHistory({});
    leastWidthsHold();

    const QString goods = u("进口无刷锂电冲击钻套装含两块电池和充电器");
    const QString user = u("夜班收银员兼仓库管理员");
    ledger::History history;
    // All 1200 entries share one day. Only the last one carries the long goods name and user, so
    // only the rows at the bottom can widen columns 3 and 6.
    for (int i = 0; i < 1200; ++i)
        history.entries << entry(ledger::EntryKind::Sale, i + 1, QDateTime(QDate(2014, 1, 1), QTime(0, 0)), 10,
                                 10.0 * (i + 1));
    history.entries.last().goods = goods;
    history.entries.last().user = user;
    table.showHistory(history);
    leastWidthsHold();
    EXPECT_GE(table.columnWidth(3), metrics.horizontalAdvance(goods));
    EXPECT_GE(table.columnWidth(6), metrics.horizontalAdvance(user));

    table.showHistory({});
    leastWidthsHold();
    // After an empty history, column 3 is back below the long goods name's width, so widths are
    // worked out afresh for each history.
    EXPECT_LT(table.columnWidth(3), metrics.horizontalAdvance(goods)) << "the next history's widths are its own";
}

using HistoryTimes = LedgerFixture;

// Each text a repayment's time or a sale's day may hold comes back as the format parser reads it: the
// fixed forms the ledger writes, and texts of other shapes or out of range.
TEST_F(HistoryTimes, StoredTimesReadAsTheirFormatReadsThem) {
    // One sale and one repayment give the customer exactly one entry of each kind, so each loop
    // below finds its entry.
    sell("A", u("张三"), 100, 5);
    ASSERT_NE(repay(u("张三"), 30), 0);
    const qint64 customer = ledger::customerNamed(db, u("张三"))->id;
    const char *const times[] = {"2014-08-20 10:30:05", "2014-12-31 23:59:59", "2000-01-01 00:00:00",
                                 "2014-8-20 10:30:05",  "2014-08-20T10:30:05", "2014-02-30 10:00:00",
                                 "2014-08-20 24:00:00", "2014-08-20 10:60:00", "2014-08-20 10:30",
                                 "0000-08-20 10:30:05", "-0001-08-20 10:30:05", "2014-08-20 10:30:0x", ""};
    const char *const days[] = {"2014-08-05", "2014-12-31", "2014-8-5",  "2014-02-30", "2014-13-01",
                                "20140805",   "2014/08/05", "0000-01-01", "-0001-08-05", "2014-08-0x", ""};
    for (const char *time : times) {
        SCOPED_TRACE(time);
        // Overwrites every repayment's stored time, valid or not. The entry's time must match
        // whatever QDateTime::fromString gives for the same text with the same format.
        ASSERT_TRUE(db.execute(u("update repayments set time=?"), {u(time)})) << db.errorText().toStdString();
        const ledger::History history = ledger::historyOf(db, customer);
        bool found = false;
        for (const ledger::Entry &each : history.entries) {
            if (each.kind != ledger::EntryKind::Repayment) continue;
            found = true;
            EXPECT_EQ(each.when, QDateTime::fromString(u(time), u("yyyy-MM-dd hh:mm:ss")));
        }
        EXPECT_TRUE(found);
    }
    for (const char *day : days) {
        SCOPED_TRACE(day);
        // Overwrites every credit sale's day. The sale entry's time must be that date as
        // QDate::fromString parses it, at midnight.
        ASSERT_TRUE(db.execute(u("update credit_sales set day1=?"), {u(day)})) << db.errorText().toStdString();
        const ledger::History history = ledger::historyOf(db, customer);
        bool found = false;
        for (const ledger::Entry &each : history.entries) {
            if (each.kind != ledger::EntryKind::Sale) continue;
            found = true;
            EXPECT_EQ(each.when, QDateTime(QDate::fromString(u(day), u("yyyy-MM-dd")), QTime(0, 0)));
        }
        EXPECT_TRUE(found);
    }
    // The fixed forms themselves, named outright.
    ASSERT_TRUE(db.execute(u("update repayments set time='2014-08-20 10:30:05'")));
    ASSERT_TRUE(db.execute(u("update credit_sales set day1='2014-08-05'")));
    const ledger::History history = ledger::historyOf(db, customer);
    // With the fixed forms back in place, the sale on the 5th comes before the repayment on the
    // 20th.
    ASSERT_EQ(history.entries.size(), 2);
    EXPECT_EQ(history.entries[0].when, QDateTime(QDate(2014, 8, 5), QTime(0, 0)));
    EXPECT_EQ(history.entries[1].when, QDateTime(QDate(2014, 8, 20), QTime(10, 30, 5)));
}

} // namespace

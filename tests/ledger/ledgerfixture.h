/*
 * Builds a small shop on a fresh TestEnv database for ledger tests. The constructor adds one goods
 * item. sell records credit sales through sale::record and files each record id under a test
 * label. repay takes repayments through ledger::takeRepayment and names them r1, r2 in the order
 * they succeed. The readers query the tables directly and turn ids back into names through those
 * two maps, so their output is plain text a test can compare. Rows written any other way show as
 * raw numbers or empty names.
 */
#pragma once
// A shop with goods to sell on credit, the sales records named by labels, and readers of the ledger's
// rows in a form a test can compare: "repayment:record:amount" for the allocations.
#include "ledger/ledger.h"
#include "sales/salerecord.h"
#include "store/database.h"
#include "store/dataset.h"
#include "tests/support/testenv.h"

#include <QMap>
#include <gtest/gtest.h>
#include <ostream>

// googletest picks up this overload whenever a QString comparison fails, so the message shows the
// text in quotes.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

// Holds the shop's state and helpers without being a test itself; LedgerFixture below joins it
// with ::testing::Test.
class LedgerShop {
  public:
    static QString u(const char *text) { return QString::fromUtf8(text); }

    // db binds to env's database, which works only because env is declared before db and members
    // are initialised in declaration order; goods keeps the new item's id for every sale.
    LedgerShop() : db(env.database()) { goods = addGoods(db, u("电钻"), u("X1"), 60, 1000, 100); }
    virtual ~LedgerShop() = default;

    // QMap::key scans in id order, so a label shared by several records (the tills test sells
    // twenty as "S") yields the smallest id; -1 when no record has it.
    qint64 label(const char *name) const { return records.key(QString::fromUtf8(name), -1); }
    qint64 repaymentLabelled(const char *name) const { return repayments.key(QString::fromUtf8(name), -1); }

    // A sale of `quantity` at 100 each with `debt` left owing, on a day of August 2014.
    qint64 sell(const char *label, const QString &customer, double debt, int day, double quantity = 1) {
        sale::Entry entry;
        entry.goodsId = goods;
        entry.price = 100;
        entry.quantity = quantity;
        entry.debt = debt;
        entry.saleDate = QDate(2014, 8, day);
        // "201408", then the two-digit day, then a three-digit running count; the second sale,
        // made on day 9, gets 20140809002.
        entry.saleNumber = QStringLiteral("201408%1%2").arg(day, 2, 10, QLatin1Char('0')).arg(records.size() + 1, 3, 10, QLatin1Char('0'));
        entry.customer = customer;
        entry.address = u("中山路1号");
        const sale::Recorded recorded = sale::record(db, entry);
        // A failed save is reported with its reason but the test goes on.
        EXPECT_EQ(recorded.status, sale::Recorded::Status::Saved) << recorded.reason.toStdString();
        records[recorded.recordId] = QString::fromUtf8(label);
        return recorded.recordId;
    }

    // A repayment at 10:30 plus `minute` minutes; 0 when it was refused.
    qint64 repay(const QString &customer, double amount, bool allowCredit = false, int minute = 0,
                 QString *error = nullptr) {
        const auto id = ledger::takeRepayment(db, {customer, amount, u("现金"), QString(), u("超级管理员")},
                                              allowCredit, moment(minute), error);
        // Only repayments that were taken advance the count, so ok, refused, ok are named r1 and
        // r2.
        if (id) repayments[*id] = QStringLiteral("r%1").arg(repayments.size() + 1);
        return id.value_or(0);
    }

    // QTime::addSecs wraps at midnight while the date stays fixed, so minute 810 and beyond start
    // again at 00:00 on the same day.
    static QDateTime moment(int minute) { return QDateTime(QDate(2014, 8, 20), QTime(10, 30).addSecs(60 * minute)); }

    // The live repayments' allocations in order: "r1:A:30", credit as "r1:预存:20".
    QStringList allocations(bool withDeleted = false) {
        Dataset rows;
        // The join to repayments lets deleted repayments be left out; ordering by allocation ID
        // keeps the order they were written.
        EXPECT_TRUE(rows.load(db, QStringLiteral("select a.repayment_id, a.record_id, a.amount from allocations a"
                                                 " join repayments p on p.ID=a.repayment_id") +
                                      (withDeleted ? QString() : QStringLiteral(" where p.deleted_time is null")) +
                                      QStringLiteral(" order by a.ID")))
            << db.errorText().toStdString();
        QStringList lines;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const qint64 record = qint64(rows.number(row, 1));
            // A null record_id marks credit kept for the customer. A record not sold through sell
            // falls back to its id as a number. A repayment not taken through repay gives an empty
            // name, as in ":A:30".
            lines << repayments.value(qint64(rows.number(row, 0))) + u(":") +
                         (rows.isNull(row, 1) ? u("预存") : records.value(record, QString::number(record))) + u(":") +
                         QString::number(rows.number(row, 2));
        }
        return lines;
    }

    // The debts the records hold: "A=70".
    QStringList debts() {
        Dataset rows;
        EXPECT_TRUE(rows.load(db, QStringLiteral("select ID,[6] from data1 order by ID")));
        QStringList lines;
        for (int row = 0; row < rows.rowCount(); ++row)
            lines << records.value(rows.id(row)) + u("=") + QString::number(rows.number(row, 1));
        return lines;
    }

    // Every row the ledger and a sale touch, to see that a refused write changed nothing.
    QString everything() {
        QString all;
        // One line per table, each cell followed by "|" and nulls written <null>, so a null and an
        // empty text differ in the snapshot.
        for (const char *statement :
             {"select ID,g,[6] from data1 order by ID", "select ID,[5],[7] from data order by ID",
              "select * from customers order by ID", "select * from credit_sales order by ID",
              "select * from repayments order by ID", "select * from allocations order by ID",
              "select * from debt_corrections order by ID"}) {
            Dataset rows;
            // On a failed query the database's error text is returned in place of a partial
            // snapshot.
            if (!rows.load(db, QString::fromLatin1(statement))) return db.errorText();
            for (int row = 0; row < rows.rowCount(); ++row)
                for (int column = 0; column < rows.columnCount(); ++column)
                    all += (rows.isNull(row, column) ? u("<null>") : rows.text(row, column)) + u("|");
            all += u("\n");
        }
        return all;
    }

    // The check's mismatches as "name records/ledger".
    QStringList mismatches() {
        QStringList lines;
        // An empty list means the records and the ledger agree.
        for (const ledger::Mismatch &m : ledger::check(db))
            lines << m.name + u(" ") + QString::number(m.inRecords) + u("/") + QString::number(m.inLedger);
        return lines;
    }

    TestEnv env;
    Database &db;
    qint64 goods = 0;
    // Record id to the label given at sell.
    QMap<qint64, QString> records;
    // Repayment id to its "rN" name.
    QMap<qint64, QString> repayments;
};

class LedgerFixture : public ::testing::Test, public LedgerShop {};

// The demo shop jsjxc_demodata makes for the benchmarks and for trials by hand: it writes the sales
// records straight into data1, and the ledger's rows must be those the program's sales would have
// written with them, so that the check finds every customer in agreement.
#include "ledger/ledger.h"
#include "store/database.h"
#include "store/dataset.h"
#include "tests/support/testenv.h"
#include "tests/support/testserver.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString u(const char *text) {
    return QString::fromUtf8(text);
}

// Runs the generator; its exit code, -1 when it did not run to its end.
int demodata(const QStringList &args, QString *errors = nullptr) {
    QProcess process;
    process.start(QStringLiteral(JSJXC_DEMODATA), args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return -1;
    if (errors) *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
}

QStringList rowsOf(Database &db, const char *statement) {
    Dataset rows;
    EXPECT_TRUE(rows.load(db, QString::fromLatin1(statement))) << db.errorText().toStdString();
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < rows.columnCount(); ++column)
            fields << (rows.isNull(row, column) ? u("<null>") : rows.text(row, column));
        lines << fields.join(u("|"));
    }
    return lines;
}

// The customers and original debts, by name rather than by ID.
const char *const CustomersByName = "select name, phone, address from customers order by lower(name)";
const char *const CreditSalesByName =
    "select s.record_id, c.name, s.day1, s.z, s.a, s.debt from credit_sales s"
    " left join customers c on c.ID=s.customer_id order by s.record_id";

// What the schema step that made the ledger makes of the same records: a copy of the shop set back to
// the version before it and opened again.
void ledgerOfTheStep(const QString &shop, const QString &copy, QStringList *customers,
                     QStringList *creditSales) {
    ASSERT_TRUE(QFile::copy(shop, copy));
    Database db;
    ASSERT_TRUE(db.open(copy)) << db.errorText().toStdString();
    for (const char *statement : {"DROP TABLE customers", "DROP TABLE credit_sales", "DROP TABLE repayments",
                                  "DROP TABLE allocations", "DROP TABLE debt_corrections",
                                  "DROP INDEX data1_owing", "PRAGMA user_version=7"})
        ASSERT_TRUE(db.execute(QString::fromLatin1(statement))) << db.errorText().toStdString();
    db.close();
    ASSERT_TRUE(db.open(copy)) << db.errorText().toStdString();
    *customers = rowsOf(db, CustomersByName);
    *creditSales = rowsOf(db, CreditSalesByName);
}

TEST(DemoShop, TheLedgerAgreesWithTheRecordsItWrote) {
    SKIP_ON_SERVER("the generator writes a data.mdb");
    struct Case {
        const char *what;
        QList<QStringList> runs; // each run's arguments after the file
        int customers;           // how many the shop has; 0: one per name in the records
        bool addressesOfTheStep; // a single run: the step makes the very same customers
    };
    const Case cases[] = {
        {"the few names it always had", {{u("40"), u("2000"), u("5")}}, 0, true},
        // The names of the KTV customers are typed in either case now and then: one customer each.
        {"200 numbered customers", {{u("40"), u("3000"), u("5"), u("customers=200")}}, 200, true},
        {"added to a shop that has customers already",
         {{u("40"), u("1500"), u("5"), u("customers=60")}, {u("30"), u("1500"), u("9"), u("customers=80")}},
         80,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env;
        const QString shop = env.file(u("shop.mdb"));
        QStringList before; // the customers a shop had before a run: it leaves them as they were
        for (const QStringList &args : c.runs) {
            if (QFileInfo::exists(shop)) {
                Database db;
                ASSERT_TRUE(db.open(shop)) << db.errorText().toStdString();
                before = rowsOf(db, CustomersByName);
            }
            QString errors;
            ASSERT_EQ(demodata(QStringList{shop} + args, &errors), 0) << errors.toStdString();
        }
        QStringList customers, creditSales;
        {
            Database db;
            ASSERT_TRUE(db.open(shop)) << db.errorText().toStdString();
            QStringList mismatches;
            for (const ledger::Mismatch &m : ledger::check(db))
                mismatches << m.name + u(" ") + QString::number(m.inRecords) + u("/") +
                                  QString::number(m.inLedger);
            EXPECT_EQ(mismatches, QStringList());

            const int names =
                db.scalar(u("select count(distinct lower(g)) from data1 where trim(g)<>''")).toInt();
            EXPECT_GT(names, 0);
            EXPECT_EQ(db.scalar(u("select count(*) from customers")).toInt(),
                      c.customers ? c.customers : names);
            const int debts = db.scalar(u("select count(*) from data1 where [6]<>0")).toInt();
            EXPECT_GT(debts, 0);
            // Each debt once, with the figures, the sale and the customer of its record.
            EXPECT_EQ(db.scalar(u("select count(*) from credit_sales s join data1 d on d.ID=s.record_id"
                                  " left join customers c on c.ID=s.customer_id"
                                  " where s.debt=d.[6] and s.day1 is d.day1 and s.z is d.z and s.a is d.a"
                                  " and (lower(c.name)=lower(d.g) or (c.ID is null and trim(d.g)=''))"))
                          .toInt(),
                      debts);
            EXPECT_EQ(db.scalar(u("select count(*) from credit_sales")).toInt(), debts);
            if (c.customers == 200) {
                EXPECT_GT(
                    db.scalar(u("select count(distinct g) from data1 where g like '%ktv%'")).toInt(),
                    db.scalar(u("select count(distinct lower(g)) from data1 where g like '%ktv%'")).toInt());
            }
            customers = rowsOf(db, CustomersByName);
            for (const QString &customer : std::as_const(before))
                EXPECT_TRUE(customers.contains(customer)) << customer.toStdString();
            creditSales = rowsOf(db, CreditSalesByName);
        }
        QStringList stepCustomers, stepCreditSales;
        ledgerOfTheStep(shop, env.file(u("step.mdb")), &stepCustomers, &stepCreditSales);
        if (c.addressesOfTheStep) {
            EXPECT_EQ(customers, stepCustomers);
        }
        EXPECT_EQ(creditSales, stepCreditSales);
    }
}

TEST(DemoShop, ABadArgumentIsRefusedBeforeAnythingIsWritten) {
    SKIP_ON_SERVER("the generator writes a data.mdb");
    const QStringList cases[] = {
        {u("10"), u("100"), u("1"), u("customers=0")},
        {u("10"), u("100"), u("1"), u("customers=abc")},
        {u("10"), u("100"), u("1"), u("顾客=5")},
        {u("十"), u("100")},
        {u("10"), u("-5")},
        {u("10"), u("100"), u("1"), u("5"), u("6")},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(u(" ")).toStdString());
        TestEnv env;
        const QString shop = env.file(u("shop.mdb"));
        QString errors;
        EXPECT_EQ(demodata(QStringList{shop} + args, &errors), 2);
        EXPECT_TRUE(errors.contains(u("usage: jsjxc_demodata"))) << errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(shop));
    }
}

} // namespace

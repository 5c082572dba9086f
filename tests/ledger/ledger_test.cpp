// The customers' credit on either engine: sequences of credit sales, repayments, returns, corrections
// and deletions, each ending with the records' debts, the exact allocations and a ledger that agrees
// with the records; writes that fail half way; the customers made from the sales records.
#include "ledger/ledger.h"
#include "reports/salesrecordwrite.h"
#include "store/serverconnection.h"
#include "store/serverschema.h"
#include "tests/ledger/ledgerfixture.h"
#include "tests/support/failingwrite.h"

#include <functional>
#include <libpq-fe.h>

namespace {

using LedgerTest = LedgerFixture;

QString u(const char *text) {
    return QString::fromUtf8(text);
}

// Each case runs its steps on a fresh shop. It then checks the customer's balance, each record's
// debt by label, every allocation as repayment label, record label (or the credit marker) and
// amount, an empty mismatch list and the history's closing balance.
TEST(LedgerSequences, EverySequenceKeepsTheRecordsAndTheLedgerInAgreement) {
    struct Case {
        const char *what;
        std::function<void(LedgerShop &)> steps;
        double balance;
        QStringList debts;
        QStringList allocations;
        // The name whose balance and history are checked; only the last case names another.
        QString customer = QStringLiteral("张三");
    };
    const QString zhang = u("张三");
    const Case cases[] = {
        {"a credit sale", [&](LedgerShop &t) { t.sell("A", zhang, 100, 1); }, 100, {u("A=100")}, {}},
        {"a partial repayment",
         [&](LedgerShop &t) {
             t.sell("A", zhang, 100, 1);
             t.sell("B", zhang, 50, 5);
             EXPECT_NE(t.repay(zhang, 30), 0);
         },
         120, {u("A=70"), u("B=50")}, {u("r1:A:30")}},
        {"more than the oldest debt goes on to the next",
         [&](LedgerShop &t) {
             // B is written first but sold on day 5, after A. So the 120 pays A's 100 first and
             // B's 20 after it, leaving B=30: allocation follows the sale day, not the order
             // written.
             t.sell("B", zhang, 50, 5); // written first, sold later
             t.sell("A", zhang, 100, 1);
             EXPECT_NE(t.repay(zhang, 120), 0);
         },
         30, {u("B=30"), u("A=0")}, {u("r1:A:100"), u("r1:B:20")}},
        {"the same day in the order written",
         [&](LedgerShop &t) {
             // Both sales fall on day 3, so the write order decides: A takes 10 and B the
             // remaining 5, leaving a balance of 20-15=5.
             t.sell("A", zhang, 10, 3);
             t.sell("B", zhang, 10, 3);
             EXPECT_NE(t.repay(zhang, 15), 0);
         },
         5, {u("A=0"), u("B=5")}, {u("r1:A:10"), u("r1:B:5")}},
        {"a return of a credit sale",
         [&](LedgerShop &t) {
             // The return keeps its own -100 debt and takes no allocation. The repayment of 100
             // goes to A alone, leaving A=100 and a balance of 200-100-100=0.
             t.sell("A", zhang, 200, 1, 2);
             t.sell("R", zhang, -100, 2, -1);
             EXPECT_NE(t.repay(zhang, 100), 0);
         },
         0, {u("A=100"), u("R=-100")}, {u("r1:A:100")}},
        {"a deleted sales record with debt",
         [&](LedgerShop &t) {
             t.sell("A", zhang, 100, 1);
             t.sell("B", zhang, 50, 5);
             // Deleting B removes its 50 from the balance, and no debt is left for it.
             EXPECT_EQ(salesrecord::remove(t.db, t.label("B"), u("超级管理员")).status,
                       salesrecord::Deletion::Status::Deleted);
         },
         100, {u("A=100")}, {}},
        {"a deleted record that a repayment had paid: the payment becomes credit",
         [&](LedgerShop &t) {
             // The 120 pays A 100 and B 20. Deleting A turns A's 100 into credit, so the balance
             // is B's 30 minus 100, that is -70.
             t.sell("A", zhang, 100, 1);
             t.sell("B", zhang, 50, 5);
             EXPECT_NE(t.repay(zhang, 120), 0);
             EXPECT_EQ(salesrecord::remove(t.db, t.label("A"), u("超级管理员")).status,
                       salesrecord::Deletion::Status::Deleted);
         },
         -70, {u("B=30")}, {u("r1:预存:100"), u("r1:B:20")}},
        {"a correction, then a repayment of the corrected debt",
         [&](LedgerShop &t) {
             t.sell("A", zhang, 100, 1);
             // The correction lowers A to 80, and a repayment of exactly 80 clears it.
             EXPECT_TRUE(ledger::correctDebt(t.db, t.label("A"), 80, u("超级管理员"), t.moment(0)));
             EXPECT_NE(t.repay(zhang, 80, false, 1), 0);
         },
         0, {u("A=0")}, {u("r1:A:80")}},
        {"a deleted repayment gives back what it took, though the debt changed since",
         [&](LedgerShop &t) {
             t.sell("A", zhang, 100, 1);
             t.sell("B", zhang, 50, 5);
             EXPECT_NE(t.repay(zhang, 120), 0);
             // After the repayment B owes 30, and the correction raises it to 40. Deleting the
             // repayment then adds back the 20 it took, giving B=60, and A gets its 100 back, for
             // a balance of 160.
             EXPECT_TRUE(ledger::correctDebt(t.db, t.label("B"), 40, u("超级管理员"), t.moment(1)));
             EXPECT_TRUE(ledger::deleteRepayment(t.db, t.repaymentLabelled("r1"), u("收错了"), u("超级管理员"),
                                                 t.moment(2)));
         },
         160, {u("A=100"), u("B=60")}, {}},
        {"a deleted repayment whose record was deleted takes the credit back",
         [&](LedgerShop &t) {
             t.sell("A", zhang, 100, 1);
             EXPECT_NE(t.repay(zhang, 60), 0);
             // Deleting A turns the 60 paid into credit; deleting the repayment then takes that
             // credit away, leaving nothing owed, no debts and no allocations.
             EXPECT_EQ(salesrecord::remove(t.db, t.label("A"), u("超级管理员")).status,
                       salesrecord::Deletion::Status::Deleted);
             EXPECT_TRUE(ledger::deleteRepayment(t.db, t.repaymentLabelled("r1"), u("重复"), u("超级管理员"),
                                                 t.moment(2)));
         },
         0, {}, {}},
        {"credit left over, then a new sale",
         [&](LedgerShop &t) {
             t.sell("A", zhang, 100, 1);
             QString error;
             // A repayment over the debt is refused with an error unless the third argument is
             // true. Once accepted, 100 pays A and 50 stays as credit.
             EXPECT_EQ(t.repay(zhang, 150, false, 0, &error), 0);
             EXPECT_TRUE(error.contains(u("超过"))) << error.toStdString();
             EXPECT_NE(t.repay(zhang, 150, true, 1), 0);
             // The new sale keeps its own 30 debt, since the left-over credit is not allocated to
             // it. The balance is 30-50=-20.
             t.sell("C", u("张三"), 30, 20);
         },
         -20, {u("A=0"), u("C=30")}, {u("r1:A:100"), u("r1:预存:50")}},
        {"names whatever the letters' case are one customer",
         [&](LedgerShop &t) {
             t.sell("A", u("Li Lei"), 40, 1);
             t.sell("B", u("LI LEI"), 60, 2);
             // Names that differ only in case are one customer: 40+60-50=50, with A's 40 paid
             // first and B taking 10.
             EXPECT_NE(t.repay(u("li lei"), 50), 0);
         },
         50, {u("A=0"), u("B=50")}, {u("r1:A:40"), u("r1:B:10")}, u("Li Lei")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new shop per case, so no case sees another's rows.
        LedgerShop fresh;
        c.steps(fresh);
        const QString &name = c.customer;
        EXPECT_DOUBLE_EQ(ledger::balanceOf(fresh.db, name), c.balance);
        EXPECT_EQ(fresh.debts(), c.debts);
        EXPECT_EQ(fresh.allocations(), c.allocations);
        EXPECT_EQ(fresh.mismatches(), QStringList());
        // The history ends where the records stand.
        const auto customer = ledger::customerNamed(fresh.db, name);
        ASSERT_TRUE(customer.has_value());
        EXPECT_DOUBLE_EQ(ledger::historyOf(fresh.db, customer->id).closingBalance, c.balance);
    }
}

// A debt overwritten behind the ledger's back, or a sales record deleted without it, is what the check
// is for: it names the customer with both figures.
TEST_F(LedgerTest, TheCheckNamesEveryCustomerWhoseRecordsDisagree) {
    // Three customers; the third repays 10 of 30. The tampering below bypasses the ledger, and
    // each mismatch reads "name records/ledger": A's debt set to 70 gives 70/100, the third's
    // records deleted give 0/20, and a new record for a fourth name gives 5/0. The second customer
    // is untouched and not named.
    const qint64 a = sell("A", u("张三"), 100, 1);
    sell("B", u("李四"), 50, 2);
    sell("C", u("王五"), 30, 3);
    ASSERT_NE(repay(u("王五"), 10), 0);
    EXPECT_EQ(mismatches(), QStringList());
    ASSERT_TRUE(db.execute(u("update data1 set [6]=70 where ID=?"), {a}));
    ASSERT_TRUE(db.execute(u("delete from data1 where g=?"), {u("王五")}));
    ASSERT_TRUE(db.execute(u("insert into data1 (a,g,[6],day1) values ('x','赵六',5,'2014-08-04')")));
    EXPECT_EQ(mismatches(), (QStringList{u("张三 70/100"), u("王五 0/20"), u("赵六 5/0")}));
}

TEST_F(LedgerTest, AHistoryRunsFromTheOpeningBalanceThroughEachEntry) {
    sell("A", u("张三"), 100, 1);
    sell("B", u("张三"), 50, 10);
    // The balance runs 100, 150, then 120 after the repayment. The correction sets B from 50 to
    // 45, an entry of -5, which closes the history at 115.
    ASSERT_NE(repay(u("张三"), 30), 0); // 2014-08-20
    ASSERT_TRUE(ledger::correctDebt(db, records.key(u("B")), 45, u("甲"), moment(5), nullptr, u("少算运费")));
    const qint64 id = ledger::customerNamed(db, u("张三"))->id;
    const ledger::History all = ledger::historyOf(db, id);
    ASSERT_EQ(all.entries.size(), 4);
    EXPECT_EQ(all.entries[0].kind, ledger::EntryKind::Sale);
    EXPECT_EQ(all.entries[0].goods, u("电钻"));
    EXPECT_DOUBLE_EQ(all.entries[1].balanceAfter, 150);
    EXPECT_EQ(all.entries[2].kind, ledger::EntryKind::Repayment);
    EXPECT_EQ(all.entries[2].method, u("现金"));
    EXPECT_DOUBLE_EQ(all.entries[2].balanceAfter, 120);
    EXPECT_EQ(all.entries[3].kind, ledger::EntryKind::Correction);
    EXPECT_DOUBLE_EQ(all.entries[3].amount, -5);
    EXPECT_TRUE(all.entries[3].remark.contains(u("少算运费"))) << all.entries[3].remark.toStdString();
    EXPECT_DOUBLE_EQ(all.closingBalance, 115);
    // The range holds only the second sale: the first sale before it makes the opening 100, and
    // the repayment and correction after it are left out.
    const ledger::History part = ledger::historyOf(db, id, QDate(2014, 8, 5), QDate(2014, 8, 19));
    EXPECT_DOUBLE_EQ(part.openingBalance, 100);
    ASSERT_EQ(part.entries.size(), 1);
    EXPECT_DOUBLE_EQ(part.closingBalance, 150);
}

// A step of a write refused by the engine half way: the repayment, its deletion, a correction, a sale
// and a deletion of a sales record leave every row as it was.
TEST_F(LedgerTest, AWriteRefusedHalfWayLeavesNothingChanged) {
    // Before the cases, the 120 repayment has paid A's 100 and 20 of B, leaving B=30.
    sell("A", u("张三"), 100, 1);
    sell("B", u("张三"), 50, 5);
    ASSERT_NE(repay(u("张三"), 120), 0);
    struct Case {
        const char *what;
        const char *table;
        failingwrite::Change change;
        std::function<bool(LedgerShop &)> write;
    };
    const Case cases[] = {
        {"a repayment's second allocation", "allocations", failingwrite::Change::Insert,
         [](LedgerShop &t) { return t.repay(u("张三"), 30) != 0; }},
        {"a repayment's debt", "data1", failingwrite::Change::Update,
         [](LedgerShop &t) { return t.repay(u("张三"), 30) != 0; }},
        {"a deletion's mark", "repayments", failingwrite::Change::Update,
         [](LedgerShop &t) {
             return ledger::deleteRepayment(t.db, t.repaymentLabelled("r1"), u("错"), u("超级管理员"), t.moment(1));
         }},
        {"a correction's row", "debt_corrections", failingwrite::Change::Insert,
         [](LedgerShop &t) { return ledger::correctDebt(t.db, t.label("B"), 0, u("甲"), t.moment(1)); }},
        {"a sale's original debt", "credit_sales", failingwrite::Change::Insert,
         [](LedgerShop &t) {
             sale::Entry entry;
             entry.goodsId = t.goods;
             entry.price = 100;
             entry.quantity = 1;
             entry.debt = 100;
             entry.saleDate = QDate(2014, 8, 12);
             entry.customer = u("新客户");
             return sale::record(t.db, entry).status == sale::Recorded::Status::Saved;
         }},
        {"a sales record's deletion", "debt_corrections", failingwrite::Change::Insert,
         [](LedgerShop &t) {
             return salesrecord::remove(t.db, t.label("A")).status == salesrecord::Deletion::Status::Deleted;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A snapshot of every row, compared after the refused write.
        const QString before = everything();
        // Makes the engine refuse one kind of change on one table, so the write fails partway
        // through its steps.
        ASSERT_TRUE(failingwrite::refuse(db, QString::fromLatin1(c.table), c.change, u("拒绝写入")))
            << db.errorText().toStdString();
        EXPECT_FALSE(c.write(*this));
        EXPECT_EQ(everything(), before);
        // Lifted before the next case, which refuses a different table or change.
        ASSERT_TRUE(failingwrite::allow(db, QString::fromLatin1(c.table), c.change));
        // A failed write must not leave a transaction open behind it.
        EXPECT_FALSE(db.inTransaction());
    }
    // After every refused write, the ledger still agrees with the records.
    EXPECT_EQ(mismatches(), QStringList());
}

TEST_F(LedgerTest, RefusedRepaymentsAndDeletionsSayWhyAndWriteNothing) {
    sell("A", u("张三"), 100, 1);
    const QString before = everything();
    struct Case {
        const char *what;
        std::function<bool(QString *)> write;
        const char *said;
    };
    // Each refusal must return false, give an error containing its phrase and leave every row
    // unchanged. A reason of spaces only counts as no reason.
    const Case cases[] = {
        {"unknown customer", [&](QString *e) { return repay(u("无名"), 10, true, 0, e) != 0; }, "没有客户"},
        {"nothing", [&](QString *e) { return repay(u("张三"), 0, true, 0, e) != 0; }, "大于0"},
        {"unknown method",
         [&](QString *e) {
             return ledger::takeRepayment(db, {u("张三"), 10, u("赊"), {}, {}}, false, moment(0), e).has_value();
         },
         "收款方式"},
        {"a restricted user deletes", [&](QString *e) { return ledger::deleteRepayment(db, 1, u("错"), u("张三"), moment(0), e); },
         "超级管理员"},
        {"no reason", [&](QString *e) { return ledger::deleteRepayment(db, 1, u("  "), u("超级管理员"), moment(0), e); },
         "原因"},
        {"no such repayment",
         [&](QString *e) { return ledger::deleteRepayment(db, 999, u("错"), u("超级管理员"), moment(0), e); }, "不存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(c.write(&error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << error.toStdString();
        EXPECT_EQ(everything(), before);
    }
    // A repayment deleted once is not deleted again.
    const qint64 id = repay(u("张三"), 10);
    ASSERT_TRUE(ledger::deleteRepayment(db, id, u("错"), u("超级管理员"), moment(1)));
    QString error;
    EXPECT_FALSE(ledger::deleteRepayment(db, id, u("错"), u("超级管理员"), moment(2), &error));
    EXPECT_TRUE(error.contains(u("已经删除"))) << error.toStdString();
    EXPECT_EQ(debts(), QStringList{u("A=100")});
}

// The sales-detail window's change of a record: a changed debt is a correction in the ledger; another
// customer takes the record's original debt with it, unless repayments already name the record.
TEST_F(LedgerTest, ChangingARecordInTheSalesDetailKeepsTheLedgerWhole) {
    // The first change moves B to another customer with a debt of 20. The new customer owes 20,
    // the first keeps A's 100, and one correction row is stored under the changing user.
    const qint64 a = sell("A", u("张三"), 100, 1);
    const qint64 b = sell("B", u("张三"), 50, 2);
    Dataset sales;
    ASSERT_TRUE(sales.load(db, u("select ID,[6],z,g,h,i,j from data1 order by ID")));
    salesrecord::Correction change{20, u("X1"), u("王五"), QString(), QString(), QString(), u("甲")};
    ASSERT_TRUE(salesrecord::correct(db, sales, sales.rowOfId(b), change)) << db.errorText().toStdString();
    EXPECT_DOUBLE_EQ(ledger::balanceOf(db, u("王五")), 20);
    EXPECT_DOUBLE_EQ(ledger::balanceOf(db, u("张三")), 100);
    EXPECT_EQ(db.scalar(u("select count(*) from debt_corrections where record_id=? and username=?"), {b, u("甲")}).toInt(), 1);
    EXPECT_EQ(mismatches(), QStringList());

    // The repayment now allocates 30 to A. Moving A to another customer is refused because that
    // repayment names A, and debts, A's name and the ledger all stay as they were.
    ASSERT_NE(repay(u("张三"), 30), 0);
    change = {70, QString(), u("王五"), QString(), QString(), QString(), u("甲")};
    EXPECT_FALSE(salesrecord::correct(db, sales, sales.rowOfId(a), change));
    EXPECT_TRUE(db.errorText().contains(u("不能改到别的客户"))) << db.errorText().toStdString();
    EXPECT_EQ(debts(), (QStringList{u("A=70"), u("B=20")}));
    EXPECT_EQ(db.scalar(u("select g from data1 where ID=?"), {a}).toString(), u("张三"));
    EXPECT_EQ(mismatches(), QStringList());
}

// The customers of a shop from before the ledger: one per name whatever its case, with the address and
// contact of the latest sale; the debts the records hold are their original debts.
TEST_F(LedgerTest, TheStepMakesTheCustomersAndOriginalDebtsFromTheSalesRecords) {
    const char *const insert = "insert into data1 (a,g,h,i,[6],day1) values ('x',?,?,?,?,?)";
    const struct {
        const char *name, *address, *contact;
        double debt;
        const char *day;
    } rows[] = {
        {"张三", "旧地址", "111", 100, "2014-07-01"}, {"张三", "新地址", "222", 0, "2014-08-01"},
        {"Li Lei", "A", "1", 10, "2014-08-02"},    {"LI LEI", "B", "2", 5, "2014-07-02"},
        {"", "无名", "", 7, "2014-07-03"},
    };
    for (const auto &row : rows)
        ASSERT_TRUE(db.execute(QString::fromLatin1(insert), {u(row.name), u(row.address), u(row.contact), row.debt,
                                                             QString::fromLatin1(row.day)}));
    const char *const drop = "DROP TABLE customers; DROP TABLE credit_sales; DROP TABLE repayments;"
                             " DROP TABLE allocations; DROP TABLE debt_corrections; DROP INDEX data1_owing;";
    // The file engine drops the ledger's tables, sets the schema version back to 7 and reopens, so
    // opening the file makes the ledger again. The server instead runs step 8's script directly.
    if (db.engine() == Database::Engine::File) {
        for (const QString &statement : u(drop).split(u';', Qt::SkipEmptyParts))
            ASSERT_TRUE(db.execute(statement)) << db.errorText().toStdString();
        ASSERT_TRUE(db.execute(u("PRAGMA user_version=7")));
        const QString path = db.path();
        db.close();
        ASSERT_TRUE(db.open(path)) << db.errorText().toStdString();
    } else {
        QString error;
        auto *connection = static_cast<PGconn *>(db.serverHandle());
        ASSERT_TRUE(serverconnection::runScript(connection, drop, &error)) << error.toStdString();
        ASSERT_TRUE(serverconnection::runScript(connection, serverschema::step(8), &error)) << error.toStdString();
    }
    Dataset customers;
    ASSERT_TRUE(customers.load(db, u("select name,address,phone from customers order by ID")));
    QStringList made;
    for (int row = 0; row < customers.rowCount(); ++row)
        made << customers.text(row, 0) + u("|") + customers.text(row, 1) + u("|") + customers.text(row, 2);
    EXPECT_EQ(made, (QStringList{u("Li Lei|A|1"), u("张三|新地址|222")}));
    EXPECT_DOUBLE_EQ(ledger::balanceOf(db, u("li lei")), 15);
    EXPECT_DOUBLE_EQ(ledger::balanceOf(db, u("张三")), 100);
    EXPECT_EQ(mismatches(), QStringList());
    // A new sale under either spelling is the same customer.
    sell("N", u("li LEI"), 1, 12);
    EXPECT_EQ(db.scalar(u("select count(*) from customers")).toInt(), 2);
    EXPECT_DOUBLE_EQ(ledger::balanceOf(db, u("Li Lei")), 16);
}

TEST_F(LedgerTest, ASaleAddsANewCustomerOnceWithTheAddressTyped) {
    // Spaces around a name are trimmed, and a sale with no debt still adds the customer. The later
    // sale under the same name adds nobody.
    sell("A", u(" 王五 "), 0, 1);
    sell("B", u("王五"), 10, 2);
    const auto customer = ledger::customerNamed(db, u("王五"));
    ASSERT_TRUE(customer.has_value());
    EXPECT_EQ(customer->name, u("王五"));
    EXPECT_EQ(customer->address, u("中山路1号"));
    EXPECT_EQ(db.scalar(u("select count(*) from customers")).toInt(), 1);
    // An empty name finds no customer, and a name of spaces alone is refused with an error text.
    EXPECT_FALSE(ledger::customerNamed(db, QString()).has_value());
    const QString error = [&] {
        QString e;
        EXPECT_FALSE(ledger::ensureCustomer(db, u("  "), {}, {}, &e));
        return e;
    }();
    EXPECT_FALSE(error.isEmpty());
    // A sale without a name adds nobody.
    sell("C", QString(), 0, 3);
    EXPECT_EQ(db.scalar(u("select count(*) from customers")).toInt(), 1);
}

} // namespace

// Several tills taking repayments of one customer at the same moment on one server database: each
// debt is paid once, none below zero, and what was refused was refused for the balance alone.
#include "ledger/ledger.h"
#include "tests/ledger/ledgerfixture.h"

#include <QFile>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One till: `rounds` repayments of `amount`; one line per answer, "ok <amount>" or "refused".
void tillRepays(const QString &connection, int rounds, double amount, const QString &log) {
    Database database;
    if (!database.openServer(connection)) _exit(3);
    QFile out(log);
    if (!out.open(QIODevice::WriteOnly)) _exit(4);
    for (int round = 0; round < rounds; ++round) {
        QString error;
        const auto id = ledger::takeRepayment(database, {QStringLiteral("张三"), amount, QStringLiteral("现金"), {}, {}},
                                              false, QDateTime(QDate(2014, 8, 20), QTime(10, round)), &error);
        if (!id && !error.contains(QStringLiteral("超过"))) _exit(5); // anything but the balance is a fault
        out.write(id ? "ok\n" : "refused\n");
    }
    out.close();
    _exit(0);
}

using LedgerTills = LedgerFixture;

TEST_F(LedgerTills, TillsRepayingOneCustomerAtOnceNeverTakeTheSameDebtTwice) {
    if (!testserver::active()) GTEST_SKIP() << "data.mdb is one till's: its lock keeps a second program off";
    constexpr int Sales = 20, Tills = 4, Rounds = 8;
    constexpr double Debt = 10, Amount = 7; // 224 offered against 200 owed
    for (int i = 0; i < Sales; ++i)
        sell("S", u("张三"), Debt, 1 + i % 28);
    const QString connection = db.serverConnection();
    std::vector<pid_t> children;
    for (int till = 0; till < Tills; ++till) {
        const pid_t child = fork();
        if (child == 0) tillRepays(connection, Rounds, Amount, env.file(QStringLiteral("till%1.log").arg(till)));
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a till stopped with " << status;
    }
    int taken = 0, refused = 0;
    for (int till = 0; till < Tills; ++till) {
        QFile in(env.file(QStringLiteral("till%1.log").arg(till)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        for (const QByteArray &line : in.readAll().split('\n')) {
            if (line == "ok") ++taken;
            if (line == "refused") ++refused;
        }
    }
    EXPECT_EQ(taken + refused, Tills * Rounds);
    // 28 repayments of 7 fit into 200; the 29th finds 4 left and is refused, as every later one.
    EXPECT_EQ(taken, 28);
    EXPECT_DOUBLE_EQ(ledger::balanceOf(db, u("张三")), Sales * Debt - taken * Amount);
    EXPECT_EQ(db.scalar(u("select count(*) from data1 where [6]<0 or [6]>?"), {Debt}).toInt(), 0);
    // Each record's allocations add up to what it lost, and no more than it owed.
    EXPECT_EQ(db.scalar(u("select count(*) from data1 d where abs(d.[6] + coalesce((select sum(amount) from allocations"
                          " where record_id=d.ID),0) - ?) > 0.000001"),
                        {Debt})
                  .toInt(),
              0);
    EXPECT_DOUBLE_EQ(db.scalar(u("select sum(amount) from allocations")).toDouble(), taken * Amount);
    EXPECT_EQ(mismatches(), QStringList());
}

} // namespace

// The tables on a server database: made once by tills starting together, a newer or foreign database
// refused unchanged, goods rows that take a sale without a write to their indexes.
#include "sales/salerecord.h"
#include "store/database.h"
#include "store/dataset.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {
// An empty database of the server, dropped at the end.
struct EmptyServerDatabase {
    EmptyServerDatabase() {
        Database admin;
        // Any database of ours will do to run the statements that make and drop another.
        connection = testserver::createDatabase(&adminName);
        EXPECT_TRUE(admin.openServer(connection));
        name = adminName + QStringLiteral("_empty");
        EXPECT_TRUE(admin.execute(QStringLiteral("create database ") + name)) << admin.errorText().toStdString();
    }
    ~EmptyServerDatabase() {
        testserver::dropDatabase(name);
        testserver::dropDatabase(adminName);
    }
    QString adminName, name, connection;
};
} // namespace

TEST(ServerSchema, TillsStartingTogetherOnAnEmptyDatabaseMakeOneSchema) {
    if (!testserver::active()) GTEST_SKIP() << "needs the server";
    EmptyServerDatabase empty;
    const QString connection = testserver::connectionFor(empty.name);
    std::vector<pid_t> tills;
    for (int i = 0; i < 4; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            Database till;
            _exit(till.openServer(connection) ? 0 : 1);
        }
        tills.push_back(child);
    }
    for (const pid_t till : tills) {
        int status = 0;
        waitpid(till, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Database db;
    ASSERT_TRUE(db.openServer(connection)) << db.errorText().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from userdb")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select version from jsjxc_schema")).toInt(), Database::SchemaVersion);
}

TEST(ServerSchema, ANewerOrForeignDatabaseIsRefusedUnchanged) {
    if (!testserver::active()) GTEST_SKIP() << "needs the server";
    TestEnv env;
    Database &db = env.database();
    const QString connection = db.serverConnection();
    addGoods(db, QStringLiteral("电脑"), QStringLiteral("A"), 10, 5, 12);
    ASSERT_TRUE(db.execute(QStringLiteral("update jsjxc_schema set version=?"), {Database::SchemaVersion + 1}));
    Database newer;
    EXPECT_FALSE(newer.openServer(connection));
    EXPECT_TRUE(newer.errorText().contains(QStringLiteral("更新版本"))) << newer.errorText().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("select version from jsjxc_schema")).toInt(), Database::SchemaVersion + 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from data")).toInt(), 1);

    EmptyServerDatabase foreign;
    Database admin;
    ASSERT_TRUE(admin.openServer(testserver::connectionFor(foreign.adminName)));
    ASSERT_TRUE(admin.execute(QStringLiteral("select 1")));
    {
        // Someone else's table in an otherwise empty database.
        Database other;
        const QString otherConnection = testserver::connectionFor(foreign.name);
        // The till must not take it over: made by hand through a plain connection.
        ASSERT_TRUE(admin.execute(QStringLiteral("select 1")));
        EXPECT_EQ(system(QStringLiteral("psql -q \"%1\" -c 'create table invoices (n int)' >/dev/null 2>&1")
                             .arg(otherConnection)
                             .toLocal8Bit()
                             .constData()),
                  0);
        EXPECT_FALSE(other.openServer(otherConnection));
        EXPECT_TRUE(other.errorText().contains(QStringLiteral("不是本程序的数据库"))) << other.errorText().toStdString();
    }
}

TEST(ServerSchema, AnUnreachableServerIsNamedWithTheReason) {
    if (!testserver::active()) GTEST_SKIP() << "needs the server";
    Database db;
    // A port nothing listens on.
    EXPECT_FALSE(db.openServer(QStringLiteral("host=127.0.0.1 port=1 dbname=shop user=till1")));
    EXPECT_TRUE(db.errorText().contains(QStringLiteral("127.0.0.1:1/shop"))) << db.errorText().toStdString();
    EXPECT_TRUE(db.errorText().contains(QStringLiteral("无法连接数据库服务器")));
    EXPECT_FALSE(db.isOpen());
    Database unreadable;
    EXPECT_FALSE(unreadable.openServer(QStringLiteral("host=")));
    EXPECT_FALSE(unreadable.errorText().isEmpty());
}

namespace {
// The goods table's updates so far, and how many of them left every index of data alone; the selling
// connection's counts are sent to the server's statistics first (they are otherwise sent in batches).
std::pair<int, int> goodsUpdates(Database &db) {
    EXPECT_TRUE(db.execute(QStringLiteral("select pg_stat_force_next_flush()"))) << db.errorText().toStdString();
    return {db.scalar(QStringLiteral("select n_tup_upd from pg_stat_user_tables where relname='data'")).toInt(),
            db.scalar(QStringLiteral("select n_tup_hot_upd from pg_stat_user_tables where relname='data'")).toInt()};
}
} // namespace

// A sale changes only the goods row's sold and stock figures. On the server the new row must go beside
// the old one with no new entry in any index of data (a heap-only update), on pages that a long list of
// stock-ins filled as well, or every sale of every till writes every index, the trigram ones too.
TEST(ServerSchema, SalesChangeGoodsRowsWithoutWritingTheirIndexes) {
    if (!testserver::active()) GTEST_SKIP() << "needs the server";
    TestEnv env;
    Database &db = env.database();
    // Many pages of goods rows, each filled as far as the table lets stock-ins fill it.
    ASSERT_TRUE(db.execute(
        QStringLiteral("insert into data (a,b,c,d,e,f,[1],[2],[3],[5],[6],[7],[8],day1) select '商品' || n, '型号',"
                       " 'C' || n, '类别', 'SP', '个', 10, 100, 1000, 0, 0, 100, 1000, '2014-08-01'"
                       " from generate_series(1, 3000) n")))
        << db.errorText().toStdString();
    ASSERT_GT(db.scalar(QStringLiteral("select pg_relation_size('data') / 8192")).toInt(), 20);
    const auto [updatedBefore, inPlaceBefore] = goodsUpdates(db);

    // A sale of a row of each of many pages, each through the program's write of a sale.
    const QVariantList ids = [&] {
        QVariantList rows;
        Dataset all;
        EXPECT_TRUE(all.load(db, QStringLiteral("select ID from data where ID % 97 = 1 order by ID")));
        for (int r = 0; r < all.rowCount(); ++r)
            rows << all.id(r);
        return rows;
    }();
    ASSERT_GE(ids.size(), 30);
    for (const QVariant &id : ids) {
        sale::Entry entry;
        entry.goodsId = id.toLongLong();
        entry.price = 12.5;
        entry.quantity = 2;
        entry.saleDate = QDate(2014, 8, 12);
        entry.saleNumber = QStringLiteral("20140812001");
        entry.customer = QStringLiteral("客户甲");
        const sale::Recorded recorded = sale::record(db, entry);
        ASSERT_EQ(recorded.status, sale::Recorded::Status::Saved) << recorded.reason.toStdString();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select sum([5]) from data")).toDouble(), 2.0 * ids.size());

    const auto [updated, inPlace] = goodsUpdates(db);
    EXPECT_EQ(updated - updatedBefore, ids.size());
    EXPECT_EQ(inPlace - inPlaceBefore, ids.size()) << "sales that wrote the indexes of data: "
                                                   << (updated - updatedBefore) - (inPlace - inPlaceBefore);
}

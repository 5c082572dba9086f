// The cash drawer log on either engine: what an opening stores, the list's order and length, an older
// data.mdb getting the table, and rows stored with IDs of their own (a copied shop) before the next one.
#include "printing/drawerlog.h"
#include "store/database.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

namespace {
QString u(const char *text) {
    return QString::fromUtf8(text);
}

QDateTime at(int hour, int minute, int second) {
    return QDateTime(QDate(2014, 8, 12), QTime(hour, minute, second));
}

QStringList described(const QList<drawerlog::Entry> &entries) {
    QStringList lines;
    for (const drawerlog::Entry &entry : entries)
        lines << QStringList{entry.time, entry.user, entry.saleNumber, entry.reason}.join(u("|"));
    return lines;
}

TEST(DrawerLog, StoresEachOpeningAndListsTheNewestFirst) {
    TestEnv env;
    Database &db = env.database();
    struct Opening {
        QDateTime when;
        const char *user, *sale, *reason;
    };
    // Stored out of time order; two in one second keep the order they were stored in, the last first.
    const Opening openings[] = {
        {at(9, 0, 0), "张三", "", "找零"},
        {at(11, 5, 7), "O'Neil", "20140812003", ""},
        {at(10, 0, 0), "李四", "", "换零钱 'a' \"b\" \\ %"},
        {at(11, 5, 7), "张三", "", "点钞"},
    };
    for (const Opening &o : openings) {
        QString error;
        ASSERT_TRUE(drawerlog::record(db, u(o.user), u(o.sale), u(o.reason), o.when, &error)) << error.toStdString();
    }
    const auto all = drawerlog::newest(db, 200);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(described(*all), (QStringList{u("2014-08-12 11:05:07|张三||点钞"),
                                            u("2014-08-12 11:05:07|O'Neil|20140812003|"),
                                            u("2014-08-12 10:00:00|李四||换零钱 'a' \"b\" \\ %"),
                                            u("2014-08-12 09:00:00|张三||找零")}));
    const auto two = drawerlog::newest(db, 2);
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(described(*two), described(all->mid(0, 2)));
}

// A data.mdb from before the drawer log (a restored backup) gets the table and keeps its rows.
TEST(DrawerLog, AnOlderFileGetsTheTable) {
    SKIP_ON_SERVER("older data.mdb files");
    TestEnv env;
    const QString path = env.file(u("v6.mdb"));
    {
        Database db;
        ASSERT_TRUE(db.open(path)) << db.errorText().toStdString();
        ASSERT_TRUE(db.execute(u("insert into data (a) values ('笔')")));
        ASSERT_TRUE(db.execute(u("drop table drawer_log")));
        ASSERT_TRUE(db.execute(u("PRAGMA user_version=6")));
    }
    Database db;
    ASSERT_TRUE(db.open(path)) << db.errorText().toStdString();
    EXPECT_EQ(db.scalar(u("PRAGMA user_version")).toInt(), Database::SchemaVersion);
    EXPECT_EQ(db.scalar(u("select count(*) from data")).toInt(), 1);
    ASSERT_TRUE(drawerlog::record(db, u("张三"), QString(), u("找零"), at(9, 0, 0)));
    const auto entries = drawerlog::newest(db, 10);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), 1);
}

// Rows written with their IDs (as the copy to a server writes them) do not make the next opening
// collide with one of them.
TEST(DrawerLog, AnOpeningAfterRowsWithIdsOfTheirOwnIsStored) {
    TestEnv env;
    Database &db = env.database();
    for (int id : {1, 2, 40})
        ASSERT_TRUE(db.execute(u("insert into drawer_log (ID,opened,username,sale_number,reason) values (?,?,?,?,?)"),
                               {id, u("2014-08-01 08:00:00"), u("旧"), QString(), u("旧记录")}))
            << db.errorText().toStdString();
    for (int n = 0; n < 2; ++n) {
        QString error;
        ASSERT_TRUE(drawerlog::record(db, u("张三"), QString(), u("找零"), at(9, 0, n), &error)) << error.toStdString();
    }
    EXPECT_EQ(db.scalar(u("select count(*) from drawer_log")).toInt(), 5);
    EXPECT_EQ(db.scalar(u("select min(ID) from drawer_log where username=?"), {u("张三")}).toInt(), 41);
}

// A log that cannot be written says why and leaves no row behind.
TEST(DrawerLog, AFailedWriteSaysWhy) {
    TestEnv env;
    Database &db = env.database();
    ASSERT_TRUE(db.execute(u("drop table drawer_log")));
    QString error;
    EXPECT_FALSE(drawerlog::record(db, u("张三"), QString(), u("找零"), at(9, 0, 0), &error));
    EXPECT_FALSE(error.isEmpty());
    QString readError;
    EXPECT_FALSE(drawerlog::newest(db, 10, &readError).has_value());
    EXPECT_FALSE(readError.isEmpty());
}
} // namespace

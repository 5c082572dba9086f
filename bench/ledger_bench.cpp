// The customer ledger over 1M sales records of two years and 20k customers: the ledger window's list as
// it is read when the window opens or the filter changes, with the history of the customer it chooses
// (BM_LedgerList), and one customer's history with many credit sales and a few repayments, as a click
// on the list shows it (BM_CustomerHistory). Each floor (BM_Bare...) is the bare SQLite C API running
// the same statements and touching the same columns. The database is made once by jsjxc_demodata and
// kept beside the program; the repayments are taken through the ledger the first time.
#include "bench/benchsupport.h"
#include "ledger/historytable.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlist.h"
#include "ledger/ledgerwindow.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/dataset.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
constexpr int GoodsRows = 100000;
constexpr int SalesRows = 1000000;
constexpr int Customers = 20000;

Database &shopDatabase() {
    auto &slot = openDatabases()[SalesRows];
    if (slot) return *slot;
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_ledger.mdb"));
    if (!QFileInfo::exists(path)) {
        const int rc =
            QProcess::execute(QStringLiteral(JSJXC_DEMODATA),
                              {path, QString::number(GoodsRows), QString::number(SalesRows),
                               QStringLiteral("1"), QStringLiteral("customers=%1").arg(Customers)});
        if (rc != 0) qFatal("jsjxc_demodata failed (%d)", rc);
    }
    slot = std::make_unique<Database>();
    if (!slot->open(path)) qFatal("%s", qPrintable(slot->errorText()));
    return *slot;
}

sqlite3 *handle(Database &db) {
    return static_cast<sqlite3 *>(db.nativeHandle());
}

// Prepares a statement of the shop's shape with its binds, steps it touching every column.
int bareRun(Database &db, const QString &statement, const QVariantList &binds = {}) {
    const QByteArray sql = db.toEngine(statement).toUtf8();
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(handle(db), sql.constData(), -1, &prepared, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(handle(db)));
    for (int i = 0; i < binds.size(); ++i) {
        if (binds[i].typeId() == QMetaType::LongLong || binds[i].typeId() == QMetaType::Int) {
            sqlite3_bind_int64(prepared, i + 1, binds[i].toLongLong());
            continue;
        }
        const QByteArray text = binds[i].toString().toUtf8();
        sqlite3_bind_text(prepared, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    return stepTouchingEveryColumn(prepared);
}

struct Chosen {
    qint64 id = 0;
    QString name;
};

// The customer with the most credit sales; three repayments of theirs (one with credit left over would
// hide the debts) are taken through the ledger the first time, as the window takes them.
const Chosen &busiestCustomer() {
    static Chosen chosen;
    if (chosen.id != 0) return chosen;
    Database &db = shopDatabase();
    Dataset row;
    if (!row.load(db, QStringLiteral(
                          "select c.ID, c.name from credit_sales s join customers c on c.ID=s.customer_id"
                          " group by c.ID, c.name order by count(*) desc, c.ID limit 1")) ||
        row.rowCount() == 0)
        qFatal("no customer with credit sales: %s", qPrintable(db.errorText()));
    chosen = {row.id(0), row.text(0, 1)};
    const int taken =
        db.scalar(QStringLiteral("select count(*) from repayments where customer_id=?"), {chosen.id}).toInt();
    const QDateTime first(Clock::today().addDays(-20), QTime(10, 0));
    for (int i = taken; i < 3; ++i) {
        QString error;
        const ledger::Repayment repayment{chosen.name, 150.0 + 100 * i, ledger::methods().value(i),
                                          QStringLiteral("按月结账"), QStringLiteral("超级管理员")};
        if (!ledger::takeRepayment(db, repayment, false, first.addDays(7 * i), &error))
            qFatal("repayment refused: %s", qPrintable(error));
    }
    return chosen;
}

// The ledger window as the shop opens it, at its own size, with its list read.
struct Window {
    LedgerWindow window;
    explicit Window(Database &db) : window(db) {
        window.showLedger();
        QApplication::processEvents();
    }
};

// The statements the window runs for a customer's history: the balance shown above it (the records'
// debts less credit left over) and the credit sales, repayments and corrections of the history.
int bareHistory(Database &db, const Chosen &customer) {
    bareRun(db, QStringLiteral("select sum([6]) from data1 where lower(g)=lower(?) and [6]<>0"),
            {customer.name});
    bareRun(db, QStringLiteral("select ID from customers where lower(name)=lower(?)"), {customer.name});
    bareRun(db,
            QStringLiteral("select sum(a.amount) from allocations a join repayments p on p.ID=a.repayment_id "
                           "where p.customer_id=? and a.record_id is null and p.deleted_time is null"),
            {customer.id});
    int entries =
        bareRun(db,
                QStringLiteral("select s.ID, s.record_id, s.day1, coalesce(d.z, s.z), s.a, s.debt from "
                               "credit_sales s left join data1 d on d.ID=s.record_id where s.customer_id=?"),
                {customer.id});
    entries += bareRun(db,
                       QStringLiteral("select ID, time, amount, method, username, remark from repayments"
                                      " where customer_id=? and deleted_time is null"),
                       {customer.id});
    entries += bareRun(
        db,
        QStringLiteral("select ID, time, z, a, old_debt, new_debt, username, reason from debt_corrections"
                       " where customer_id=?"),
        {customer.id});
    return entries;
}

void BM_LedgerList(benchmark::State &state) {
    busiestCustomer();
    Window w(shopDatabase());
    for (auto _ : state) {
        w.window.refresh();
        QApplication::processEvents();
    }
    state.counters["rows"] = w.window.customers().rowCount();
    state.counters["history_rows"] = w.window.history()->rowCount();
}

// The list's statement, then the history of the customer the window chooses: the first by name.
void BM_BareLedgerList(benchmark::State &state) {
    Database &db = shopDatabase();
    busiestCustomer();
    Dataset first;
    if (!first.load(db, ledger::outstandingStatement(false)) || first.rowCount() == 0) qFatal("no list");
    const Chosen chosen{first.id(0), first.text(0, 1)};
    int rows = 0, entries = 0;
    for (auto _ : state) {
        rows = bareRun(db, ledger::outstandingStatement(false));
        entries = bareHistory(db, chosen);
    }
    state.counters["rows"] = rows;
    state.counters["history_rows"] = entries;
}

void BM_CustomerHistory(benchmark::State &state) {
    const Chosen &customer = busiestCustomer();
    Window w(shopDatabase());
    if (!w.window.chooseCustomer(customer.name)) qFatal("the busiest customer is not listed");
    QApplication::processEvents();
    for (auto _ : state) {
        w.window.chooseCustomer(customer.name);
        QApplication::processEvents();
    }
    state.counters["entries"] = w.window.history()->rowCount();
}

// The same without the table: the balance and the entries as the ledger reads them.
void BM_CustomerHistoryEntries(benchmark::State &state) {
    const Chosen &customer = busiestCustomer();
    Database &db = shopDatabase();
    qsizetype entries = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ledger::balanceOf(db, customer.name));
        entries = ledger::historyOf(db, customer.id).entries.size();
    }
    state.counters["entries"] = double(entries);
}

void BM_BareCustomerHistory(benchmark::State &state) {
    const Chosen &customer = busiestCustomer();
    Database &db = shopDatabase();
    int entries = 0;
    for (auto _ : state)
        entries = bareHistory(db, customer);
    state.counters["entries"] = entries;
}
} // namespace

BENCHMARK(BM_LedgerList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLedgerList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerHistory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CustomerHistoryEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCustomerHistory)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    openDatabases().clear();
    return 0;
}

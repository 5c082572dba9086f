// A scan at the till in a shop of 100k goods rows holding 150k codes (each row its own code, every
// other row a case's code besides): from the Enter that ends the code in the goods list's code field
// to the sale panel shown with the goods (and, for a case, its pack), through the real widgets wired
// as the main window wires them (BM_ScanToSale; argument 0 a unit's code, 1 a case's code). Its floor,
// BM_BareScanLookup, is the bare engine looking the code up in the codes' index.
// A label scale's code in the same shop, 2,000 of whose rows are weighed goods coded by their PLU (half
// of them with the leading zeros the label prints, half without): from the Enter to the sale panel
// shown with the label's quantity and amount (BM_ScaleScanToSale). Its floor, BM_BareScaleLookup, is
// the bare engine running the scan's own look-up of the PLU. All against one frame (16 ms).
#include "bench/benchsupport.h"
#include "bench/failingdialogs.h"
#include "sales/salegoods.h"
#include "sales/salepanel.h"
#include "stock/goodslist.h"
#include "stock/scalelabel.h"
#include "stock/scalescan.h"
#include "stock/stockinpanel.h"
#include "store/database.h"
#include "store/sessionstate.h"
#include "store/settingsstore.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {
constexpr int GoodsRows = 100'000;
constexpr double CasePack = 12;
// Every 50th row from the first is weighed goods: odd rows, which BM_ScanToSale never scans.
constexpr int ScaleEvery = 50;
constexpr int ScaleGoods = GoodsRows / ScaleEvery;
constexpr double SalePrice = 3; // the [4] of every row

void exec(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) qFatal("%s: %s", sql, error);
}

QString unitCode(int row) {
    return QString::number(6900000000000LL + row);
}
QString caseCode(int row) {
    return QString::number(1690000000000LL + row);
}
// The weighed goods by PLU 1 to ScaleGoods: row and code, stored as "00042" or as "43".
int scaleRow(int plu) {
    return 1 + (plu - 1) * ScaleEvery;
}
QString storedPlu(int plu) {
    const QString digits = QString::number(plu);
    return plu % 2 ? digits : digits.rightJustified(5, QLatin1Char('0'));
}
// The label of `fen` for PLU `plu` under "20-29:FFPPPPPAAAAAC".
QString scaleLabel(int plu, int fen) {
    const QString digits = QStringLiteral("21") + QString::number(plu).rightJustified(5, QLatin1Char('0')) +
                           QString::number(fen).rightJustified(5, QLatin1Char('0'));
    return digits + QString::number(scalelabel::checkDigit(digits));
}

struct Shop {
    QTemporaryDir dir;
    Database database;
    SessionState session;
    FailingDialogs dialogs;
    std::unique_ptr<QWidget> host;
    GoodsList *list = nullptr;
    SalePanel *sale = nullptr;

    Shop() {
        SettingsStore::setInstancePath(dir.filePath(QStringLiteral("config/vov.ini")));
        Dialogs::install(&dialogs);
        if (!database.open(dir.filePath(QStringLiteral("data.mdb"))))
            qFatal("%s", qPrintable(database.errorText()));
        auto *db = static_cast<sqlite3 *>(database.nativeHandle());
        exec(db, "PRAGMA synchronous=OFF; BEGIN");
        sqlite3_stmt *goods = nullptr, *codes = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into data (ID,a,b,c,d,e,f,g,z,[1],[2],[3],[4],[5],[6],[7],[8],day1) values "
                           "(?1,'商品'||?1,'标准型',?2,'饮料','sp','bzx','华联电子','',2,1e9,2e9,3,0,0,1e9,2e9,"
                           "'2014-08-01')",
                           -1, &goods, nullptr);
        sqlite3_prepare_v2(db, "insert into goods_codes (goods_id,code,pack) values (?1,?2,?3)", -1, &codes,
                           nullptr);
        for (int i = 1; i <= GoodsRows; ++i) {
            const QByteArray code =
                (i % ScaleEvery == 1 ? storedPlu(1 + i / ScaleEvery) : unitCode(i)).toLatin1();
            sqlite3_reset(goods);
            sqlite3_bind_int(goods, 1, i);
            sqlite3_bind_text(goods, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(goods);
            if (i % 2) continue;
            const QByteArray box = caseCode(i).toLatin1();
            sqlite3_reset(codes);
            sqlite3_bind_int(codes, 1, i);
            sqlite3_bind_text(codes, 2, box.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(codes, 3, CasePack);
            sqlite3_step(codes);
        }
        sqlite3_finalize(goods);
        sqlite3_finalize(codes);
        exec(db, "COMMIT; PRAGMA synchronous=FULL; ANALYZE");
        if (!SettingsStore::instance().write(scalelabel::settingName(),
                                             QStringLiteral("20-29:FFPPPPPAAAAAC")))
            qFatal("the scale pattern was not kept");

        // The goods list, the stock-in panel and the sale panel as the main window holds and wires them.
        host = std::make_unique<QWidget>();
        host->resize(1031, 636);
        list = new GoodsList(database, host.get());
        list->attachThresholdField(new QLineEdit(QStringLiteral("5"), host.get()));
        list->attachZeroStockBox(new QCheckBox(host.get()));
        list->grid()->setGeometry(0, 0, 1031, 440);
        list->queryBox()->setGeometry(0, 440, 700, 150);
        new StockInPanel(database, *list, host.get());
        sale = new SalePanel(database, session, host.get());
        QObject::connect(list, &GoodsList::rowDoubleClicked, sale,
                         [this](int row) { sale->open(saleGoodsFromRow(list->goods(), row)); });
        QObject::connect(list, &GoodsList::goodsScanned, sale, [this](const ScannedGoods &scan) {
            const StoredGoods stored = readStoredGoods(database, scan.goodsId);
            if (stored.status != StoredGoods::Status::Found) qFatal("goods %lld not read", scan.goodsId);
            sale->open(stored.goods, SaleStart{scan.quantity, scan.amount});
        });
        QObject::connect(list, &GoodsList::clickedRowChanged, sale, &SalePanel::close);
        QObject::connect(list, &GoodsList::salePanelShouldHide, sale, &QWidget::hide);
        list->showAll();
        host->show();
        QApplication::processEvents();
    }
    ~Shop() { Dialogs::install(nullptr); }
};

// Made on first use and gone before the application: widgets do not outlive it.
std::unique_ptr<Shop> &instance() {
    static std::unique_ptr<Shop> shop;
    return shop;
}
Shop &shop() {
    if (!instance()) instance() = std::make_unique<Shop>();
    return *instance();
}

void pressEnter(QWidget *field) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &release);
}

void BM_ScanToSale(benchmark::State &state) {
    Shop &s = shop();
    const bool cases = state.range(0) == 1;
    QLineEdit *field = s.list->queryBox()->code();
    QLineEdit *quantity = s.sale->findChild<QLineEdit *>(QStringLiteral("Edit35"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Rows with a case's code are the even ones.
        const int row = 2 * (1 + (n++ * 7919) % (GoodsRows / 2 - 1));
        s.sale->close();
        field->setText(cases ? caseCode(row) : unitCode(row)); // the filter follows the code as it comes
        QApplication::processEvents();
        state.ResumeTiming();
        pressEnter(field);
        QApplication::processEvents(); // the panel painted
        state.PauseTiming();
        // A skipped run stops here: the timer may not be resumed after it.
        if (!s.sale->isVisible() || s.sale->goodsId() != row) {
            state.SkipWithError("the scan did not open the sale of its goods");
            break;
        }
        if (quantity->text() != QString::number(cases ? CasePack : 1)) {
            state.SkipWithError("the scan did not sell its pack");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["goods"] = GoodsRows;
}

// A label of a weighed goods, its PLU spread over the 2,000 as BM_ScanToSale spreads its rows; the
// amount sells a quantity of amount ÷ price that the panel shows.
void BM_ScaleScanToSale(benchmark::State &state) {
    Shop &s = shop();
    QLineEdit *field = s.list->queryBox()->code();
    QLineEdit *quantity = s.sale->findChild<QLineEdit *>(QStringLiteral("Edit35"));
    QLineEdit *amount = s.sale->findChild<QLineEdit *>(QStringLiteral("Edit38"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int plu = 1 + (n++ * 7919) % ScaleGoods;
        const int fen = 300 * (1 + n % 9); // 3.00 to 27.00 yuan: 1 to 9 units
        s.sale->close();
        field->setText(scaleLabel(plu, fen));
        QApplication::processEvents();
        state.ResumeTiming();
        pressEnter(field);
        QApplication::processEvents(); // the panel painted
        state.PauseTiming();
        if (!s.sale->isVisible() || s.sale->goodsId() != scaleRow(plu)) {
            state.SkipWithError("the label did not open the sale of its goods");
            break;
        }
        if (quantity->text() != QString::number(fen / 100.0 / SalePrice) ||
            amount->text() != QString::number(fen / 100.0)) {
            state.SkipWithError("the label did not sell its quantity and amount");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["goods"] = GoodsRows;
    state.counters["weighed"] = ScaleGoods;
}

// The floor: the scan's look-up of a PLU run by the bare engine, its rows read.
void BM_BareScaleLookup(benchmark::State &state) {
    Shop &s = shop();
    auto *db = static_cast<sqlite3 *>(s.database.nativeHandle());
    const QByteArray statementText = scalescan::pluStatement().toUtf8();
    int n = 0, found = 0;
    for (auto _ : state) {
        const QByteArray plu = QByteArray::number(1 + (n++ * 7919) % ScaleGoods);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, statementText.constData(), -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, plu.constData(), -1, SQLITE_TRANSIENT);
        found += stepTouchingEveryColumn(statement);
    }
    if (found != state.iterations()) state.SkipWithError("a PLU was not found once");
    state.counters["goods"] = GoodsRows;
}

// The floor: the code looked up in the codes' index by the bare engine, its row and pack read.
void BM_BareScanLookup(benchmark::State &state) {
    Shop &s = shop();
    auto *db = static_cast<sqlite3 *>(s.database.nativeHandle());
    int n = 0, found = 0;
    for (auto _ : state) {
        const QByteArray code = caseCode(2 * (1 + (n++ * 7919) % (GoodsRows / 2 - 1))).toLatin1();
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "select goods_id, pack from goods_codes where code=?", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, code.constData(), -1, SQLITE_TRANSIENT);
        found += stepTouchingEveryColumn(statement);
    }
    if (found != state.iterations()) state.SkipWithError("a code was not found");
    state.counters["codes"] = GoodsRows + GoodsRows / 2;
}
} // namespace

BENCHMARK(BM_ScanToSale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareScanLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleScanToSale)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareScaleLookup)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    instance().reset();
    return 0;
}

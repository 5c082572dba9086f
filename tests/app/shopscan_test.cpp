// Scanning as a shop scans, through the assembled main window: a case's code sells the units it holds,
// a restocked goods sells from its oldest batch that has stock, and a code inside other codes still
// waits for a choice.
#include "app/mainwindow.h"
#include "app/shop.h"
#include "sales/salepanel.h"
#include "stock/goodscodes.h"
#include "stock/goodscodeseditor.h"
#include "stock/goodslist.h"
#include "stock/stockinpanel.h"
#include "tests/support/recordingshell.h"
#include "tests/support/shoplogin.h"
#include "tests/support/testenv.h"
#include "tests/support/typing.h"
#include "widgets/datagrid.h"
#include "widgets/datefield.h"
#include "widgets/numberfield.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ShopScanTest : public ::testing::Test {
  protected:
    ~ShopScanTest() override {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != window.get() && top->parent() == window.get()) top->close();
    }

    void start() {
        ASSERT_TRUE(showLoggedIn(*window, *shop->login(), u("超级管理员")));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    template <typename T = QLineEdit> T *child(const char *name) {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    StockInPanel *stockIn() { return child<StockInPanel>("Panel3"); }
    SalePanel *sale() { return shop->salePanel(); }
    const Dataset &list() { return shop->goods()->goods(); }

    // "新建入库" as typed into the stock-in panel, with other codes added through its list; the new
    // row's ID. The panel keeps what it shows (a clicked row's template) where nothing is given.
    qint64 stockInEntry(const QString &name, const QString &code, const QString &quantity, const QDate &date,
                        const goodscodes::ExtraCodes &codes) {
        StockInPanel *panel = stockIn();
        if (!panel->isVisible()) window->command(QStringLiteral("ToolButton7"))->trigger();
        if (!name.isEmpty()) {
            panel->name()->setEditText(name);
            panel->model()->setEditText(u("330ml"));
            panel->code()->setEditText(code);
            panel->category()->setEditText(u("饮料"));
            panel->field(StockInFigures::Field::PurchasePrice)->setText(QStringLiteral("2"));
            panel->field(StockInFigures::Field::SalePrice)->setText(QStringLiteral("3"));
        }
        panel->field(StockInFigures::Field::Quantity)->setText(quantity);
        panel->date()->setDate(date);
        GoodsCodesEditor *editor = panel->codesEditor();
        for (const goodscodes::ExtraCode &extra : codes) {
            editor->packField()->setText(QString::number(extra.pack));
            editor->codeField()->setFocus();
            typeText(editor->codeField(), extra.code);
            QTest::keyClick(editor->codeField(), Qt::Key_Return); // as a scanner ends the code
        }
        panel->newEntryButton()->click();
        return env.database().scalar(QStringLiteral("select max(ID) from data")).toLongLong();
    }

    // A code typed or scanned into the goods list's code field, ended with Enter.
    void scan(const QString &code) {
        QLineEdit *field = child("Edit25");
        field->setFocus();
        field->selectAll();
        typeText(field, code);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void confirm() { child<QToolButton>("Image3")->click(); }
    double stock(qint64 id) {
        return env.database().scalar(QStringLiteral("select [7] from data where ID=?"), {id}).toDouble();
    }
    QVariant lastRecord(const char *column) {
        return env.database().scalar(QStringLiteral("select ") + QString::fromLatin1(column) +
                                     QStringLiteral(" from data1 order by ID desc limit 1"));
    }

    TestEnv env;
    RecordingShell shell;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(env.database());
    Shop *shop = new Shop(env.database(), *window);
};

TEST_F(ShopScanTest, ACaseCodeSellsItsPackAndTheUnitCodeOne) {
    start();
    const qint64 cola = stockInEntry(u("可乐"), QStringLiteral("6901"), QStringLiteral("60"), QDate(2014, 8, 1),
                                     {{QStringLiteral("16901"), 24}, {QStringLiteral("7701"), 1}});
    ASSERT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
    ASSERT_EQ(stock(cola), 60);

    scan(QStringLiteral("16901"));
    ASSERT_TRUE(sale()->isVisible());
    EXPECT_EQ(sale()->goodsId(), cola);
    EXPECT_EQ(child("Edit35")->text(), QStringLiteral("24"));
    confirm();
    EXPECT_EQ(stock(cola), 36);
    EXPECT_EQ(lastRecord("[3]").toDouble(), 24);

    for (const char *unit : {"6901", "7701"}) {
        SCOPED_TRACE(unit);
        scan(QString::fromLatin1(unit));
        ASSERT_TRUE(sale()->isVisible());
        EXPECT_EQ(child("Edit35")->text(), QStringLiteral("1"));
        confirm();
    }
    EXPECT_EQ(stock(cola), 34);
    EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
}

TEST_F(ShopScanTest, ARestockedGoodsSellsFromItsOldestBatchWithStockUnlessAnotherIsChosen) {
    start();
    const qint64 first = stockInEntry(u("可乐"), QStringLiteral("6901"), QStringLiteral("2"), QDate(2014, 8, 1),
                                      {{QStringLiteral("16901"), 2}});
    // The next batch from the first one's template: a click on its row brings its codes along.
    shop->goods()->activateRow(list().rowOfId(first));
    sale()->close();
    const qint64 second = stockInEntry(QString(), QString(), QStringLiteral("30"), QDate(2014, 8, 10), {});
    ASSERT_NE(first, second);
    EXPECT_EQ(goodscodes::ofRow(env.database(), second), (goodscodes::ExtraCodes{{QStringLiteral("16901"), 2}}));
    ASSERT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();

    // Up and Down in the code field choose the row Enter sells from.
    scan(QStringLiteral("6901"));
    ASSERT_EQ(list().rowCount(), 2);
    QTest::keyClick(child("Edit25"), Qt::Key_Down);
    QTest::keyClick(child("Edit25"), Qt::Key_Return);
    ASSERT_TRUE(sale()->isVisible());
    EXPECT_EQ(sale()->goodsId(), list().id(1));
    sale()->close();

    // Left alone, Enter sells the oldest batch until it runs out, then the next.
    for (const qint64 expected : {first, first, second}) {
        scan(QStringLiteral("6901"));
        ASSERT_TRUE(sale()->isVisible());
        EXPECT_EQ(sale()->goodsId(), expected);
        confirm();
    }
    EXPECT_EQ(stock(first), 0);
    EXPECT_EQ(stock(second), 29);
    // A case goes to a batch that holds it whole.
    ASSERT_TRUE(env.database().execute(QStringLiteral("update data set [7]=1 where ID=?"), {first}));
    shop->goods()->showChangedRow(first, GoodsList::Step::Query);
    scan(QStringLiteral("16901"));
    ASSERT_TRUE(sale()->isVisible());
    EXPECT_EQ(sale()->goodsId(), second);
    EXPECT_EQ(child("Edit35")->text(), QStringLiteral("2"));
    EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
}

TEST_F(ShopScanTest, ACodeInsideOtherGoodsCodesWaitsForAChoice) {
    start();
    const qint64 tea = stockInEntry(u("绿茶"), QStringLiteral("123"), QStringLiteral("10"), QDate(2014, 8, 1), {});
    const qint64 juice = stockInEntry(u("果汁"), QStringLiteral("91234"), QStringLiteral("10"), QDate(2014, 8, 1), {});
    ASSERT_NE(tea, juice);
    scan(QStringLiteral("123"));
    ASSERT_EQ(list().rowCount(), 2);
    EXPECT_FALSE(sale()->isVisible());
    QTest::keyClick(child("Edit25"), Qt::Key_Down);
    QTest::keyClick(child("Edit25"), Qt::Key_Up);
    QTest::keyClick(child("Edit25"), Qt::Key_Return);
    ASSERT_TRUE(sale()->isVisible());
    EXPECT_EQ(sale()->goodsId(), list().id(0));
    EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
}

} // namespace

// The credit limit asked about at a sale and the customer's balance on the ticket view, worked
// through the assembled main window: the sale panel, the ticket view and the ledger window meeting.
#include "app/mainwindow.h"
#include "app/shop.h"
#include "app/shopledger.h"
#include "ledger/ledger.h"
#include "ledger/ledgerwindow.h"
#include "sales/salepanel.h"
#include "sales/salerecord.h"
#include "sales/ticketview.h"
#include "stock/goodslist.h"
#include "tests/support/recordingshell.h"
#include "tests/support/shoplogin.h"
#include "tests/support/testenv.h"
#include "widgets/datagrid.h"
#include "widgets/numberfield.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Turns a UTF-8 literal into a QString, since the customer names and expected messages below are
// written in Chinese.
QString u(const char *text) {
    return QString::fromUtf8(text);
}

// A shop whose customer 张三 owes 900 from an earlier sale, with the window up and a user logged in.
struct ShopOnCredit {
    // db is bound to env's database here; env is declared before db, so it is already constructed
    // when the reference is taken.
    ShopOnCredit() : db(env.database()) {}
    // The destructor body runs before window is destroyed, so top-level widgets still parented to
    // it are closed first; if start never ran, window is null and nothing is closed.
    ~ShopOnCredit() {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (window && top != window.get() && top->parent() == window.get()) top->close();
    }

    // Builds the state in order: the goods row, an optional earlier credit sale, the limit, then
    // the window, the shop and a login. Its ASSERTs only return from start, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void start(const QString &customer, double earlierDebt, double limit) {
        goods = addGoods(db, u("电脑"), QString(), 100, 50, 150);
        if (earlierDebt > 0) {
            sale::Entry entry;
            entry.goodsId = goods;
            entry.price = 150;
            entry.quantity = 10;
            entry.debt = earlierDebt;
            entry.saleDate = QDate(2014, 8, 1);
            entry.saleNumber = QStringLiteral("20140801001");
            entry.customer = customer;
            ASSERT_EQ(sale::record(db, entry).status, sale::Recorded::Status::Saved);
        }
        // The update has no where clause, so every customer gets the same limit; 0 is the no-limit
        // case, where even 5000 owed is not asked about.
        ASSERT_TRUE(db.execute(QStringLiteral("update customers set credit_limit=?"), {limit}));
        window = std::make_unique<MainWindow>(db);
        shop = new Shop(db, *window);
        ASSERT_TRUE(showLoggedIn(*window, *shop->login(), u("超级管理员")));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QLineEdit *field(const char *name) { return window->findChild<QLineEdit *>(QString::fromLatin1(name)); }

    // A sale of one typed into the panel opened on the goods row, `debt` of it owed by `customer`.
    void typeSale(const QString &customer, const QString &debt) {
        DataGrid *grid = shop->goods()->grid();
        const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        ASSERT_TRUE(shop->salePanel()->isVisible());
        field("Edit35")->setText(QStringLiteral("1"));
        // Edit12 holds the debt; the refused-sale test reads it back to see the typed 200 kept.
        field("Edit12")->setText(debt);
        window->findChild<QComboBox *>(QStringLiteral("ComboBox7"))->setEditText(customer);
    }
    // The click runs the confirm path at once, so any answer must already be set with
    // env.dialogs().answer.
    void confirm() { window->findChild<QToolButton *>(QStringLiteral("Image3"))->click(); }

    // Records, their debts and the goods row's stock: "1/900|40".
    QString stored() {
        // The stock is the first value of data's [7] column, and start adds one goods row. After a
        // confirmed sale of one with 200 owed: 2 records, 900 + 200 = 1100, stock 40 - 1 = 39,
        // giving "2/1100|39".
        return QStringLiteral("%1/%2|%3")
            .arg(db.scalar(QStringLiteral("select count(*) from data1")).toLongLong())
            .arg(db.scalar(QStringLiteral("select sum([6]) from data1")).toDouble())
            .arg(db.scalar(QStringLiteral("select [7] from data")).toDouble());
    }
    QString balanceShown() { return shop->ticketView()->balanceLine()->text(); }

    TestEnv env;
    RecordingShell shell;
    Database &db;
    qint64 goods = 0;
    std::unique_ptr<MainWindow> window;
    Shop *shop = nullptr;
};

class CreditLimitTest : public ::testing::Test, public ShopOnCredit {};

struct Case {
    const char *name;
    const char *earlierCustomer;
    double earlierDebt, limit;
    const char *customer; // as typed at the sale
    const char *debt;
    const char *question; // nullptr: the sale goes ahead unasked
};

// Worked limits: 900 + 200 = 1100 > 1000 asks; 900 + 100 = 1000 does not; 1200 owed with 0 more
// does not, but 0.01 more makes 1200.01 and asks. WANG MA matches the stored Wang Ma, and the
// question uses the stored spelling with 50 + 60 = 110.
TEST(CreditLimitCases, OnlyADebtThatTakesTheCustomerPastTheirLimitIsAskedAbout) {
    const Case cases[] = {
        {"past the limit", "张三", 900, 1000, "张三", "200", "超出赊账额度：张三的额度为 1000.00，本单后欠款 1100.00，是否继续？"},
        {"up to the limit exactly", "张三", 900, 1000, "张三", "100", nullptr},
        {"no limit", "张三", 900, 0, "张三", "5000", nullptr},
        {"already past it, nothing owed on this sale", "张三", 1200, 1000, "张三", "0", nullptr},
        {"already past it, a little more owed", "张三", 1200, 1000, "张三", "0.01",
         "超出赊账额度：张三的额度为 1000.00，本单后欠款 1200.01，是否继续？"},
        {"a name typed in other letters' case", "Wang Ma", 50, 100, "WANG MA", "60",
         "超出赊账额度：Wang Ma的额度为 100.00，本单后欠款 110.00，是否继续？"},
        {"a new customer", "张三", 900, 1000, "李四", "5000", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own ShopOnCredit, with its own env, window and login.
        ShopOnCredit run;
        ASSERT_NO_FATAL_FAILURE(run.start(u(c.earlierCustomer), c.earlierDebt, c.limit));
        // Every question is answered yes, so each case ends with the sale made.
        run.env.dialogs().answer(true);
        ASSERT_NO_FATAL_FAILURE(run.typeSale(u(c.customer), QString::fromLatin1(c.debt)));
        run.confirm();
        const QStringList shown = run.env.dialogs().texts();
        if (c.question)
            EXPECT_EQ(shown, QStringList{u(c.question)});
        else
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(run.shop->salePanel()->isVisible()); // sold either way
    }
}

TEST_F(CreditLimitTest, NoToTheQuestionWritesNothingAndYesSellsAndTheTicketShowsTheNewBalance) {
    ASSERT_NO_FATAL_FAILURE(start(u("张三"), 900, 1000));
    const QString before = stored();
    ASSERT_EQ(before, QStringLiteral("1/900|40"));
    ASSERT_NO_FATAL_FAILURE(typeSale(u("张三"), QStringLiteral("200")));
    EXPECT_EQ(balanceShown(), QString()) << "no ticket customer yet";

    // A no leaves the records as they were, keeps the panel open with the typed debt and puts
    // focus back on the debt field.
    env.dialogs().answer(false);
    confirm();
    EXPECT_EQ(env.dialogs().texts().size(), 1);
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(shop->salePanel()->isVisible());
    EXPECT_EQ(field("Edit12")->text(), QStringLiteral("200"));
    EXPECT_EQ(QApplication::focusWidget(), field("Edit12"));

    env.dialogs().answer(true);
    confirm();
    // texts() is not cleared between tries, so the second question makes two.
    EXPECT_EQ(env.dialogs().texts().size(), 2);
    EXPECT_EQ(stored(), QStringLiteral("2/1100|39"));
    EXPECT_FALSE(shop->salePanel()->isVisible());
    EXPECT_EQ(shop->ticketView()->customerName(), u("张三"));
    EXPECT_EQ(balanceShown(), u("欠款：1100.00"));
}

TEST_F(CreditLimitTest, TheTicketsBalanceFollowsARepaymentTakenInTheLedgerWindow) {
    // With limit 0 the sale owing 50 goes unasked, so 900 + 50 = 950 shows on the ticket.
    ASSERT_NO_FATAL_FAILURE(start(u("张三"), 900, 0));
    ASSERT_NO_FATAL_FAILURE(typeSale(u("张三"), QStringLiteral("50")));
    confirm();
    ASSERT_EQ(balanceShown(), u("欠款：950.00"));

    LedgerWindow *ledger = shop->ledger()->window();
    shop->ledger()->openLedger();
    ASSERT_TRUE(ledger->chooseCustomer(u("张三")));
    ledger->amount()->setText(QStringLiteral("300.5"));
    // Taking the repayment asks whether to print a receipt, and false declines it. 950 - 300.5
    // leaves 649.5, which the ticket then shows.
    env.dialogs().answer(false); // no receipt
    ledger->button("takeRepayment")->click();
    EXPECT_EQ(ledger::balanceOf(db, u("张三")), 649.5);
    EXPECT_EQ(balanceShown(), u("欠款：649.50"));
    EXPECT_TRUE(env.dialogs().texts().contains(u("收款已保存，是否打印收款单？")))
        << env.dialogs().texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace

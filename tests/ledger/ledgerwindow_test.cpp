// "客户欠款" in the assembled main window: opened from the goods list's menu and the tool bar, the
// customers who owe with their history, a repayment taken and one past the balance, a sale that shows
// at once, the check and the export; deleting a repayment, which a restricted user cannot do by any
// way in.
#include "app/mainwindow.h"
#include "app/shop.h"
#include "app/shopledger.h"
#include "ledger/customerdialog.h"
#include "ledger/historytable.h"
#include "ledger/ledger.h"
#include "ledger/ledgerwindow.h"
#include "sales/salepanel.h"
#include "stock/goodslist.h"
#include "store/dataset.h"
#include "tests/export/biffreader.h"
#include "tests/support/recordingshell.h"
#include "tests/support/shoplogin.h"
#include "tests/support/testenv.h"
#include "users/userstore.h"
#include "widgets/datagrid.h"
#include "widgets/numberfield.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// This file's fixture does not derive from LedgerShop, so it needs its own copy of u.
QString u(const char *text) {
    return QString::fromUtf8(text);
}

// Runs the real MainWindow and Shop on a TestEnv database. Default member initialisers run before
// the constructor body, so window and shop exist before the goods and the user are added. env must
// stay declared first because both initialisers use its database.
class LedgerWindowTest : public ::testing::Test {
  protected:
    LedgerWindowTest() {
        // The only goods item, which sell opens as row 0 of the goods list.
        addGoods(env.database(), u("电钻"), u("X1"), 60, 100, 100);
        // The user the restricted tests log in as.
        UserStore(env.database()).addUser(u("收银员"));
    }

    // An ASSERT in a helper returns only from the helper, not from the test.
    void start(const QString &user) { ASSERT_TRUE(showLoggedIn(*window, *shop->login(), user)); }
    LedgerWindow *ledgerWindow() const { return shop->ledger()->window(); }

    // One drill sold at the sale panel with `debt` left owing.
    void sell(const QString &customer, const char *debt) {
        // Emitting the signal acts like a double-click on row 0 and opens the sale panel. Edit35
        // takes the quantity, Edit12 the debt and ComboBox7 the customer. A hidden panel
        // afterwards shows the sale was confirmed.
        emit shop->goods()->rowDoubleClicked(0);
        SalePanel *sale = shop->salePanel();
        ASSERT_TRUE(sale->isVisible());
        sale->findChild<QLineEdit *>(QStringLiteral("Edit35"))->setText(QStringLiteral("1"));
        sale->findChild<QLineEdit *>(QStringLiteral("Edit12"))->setText(QString::fromLatin1(debt));
        sale->findChild<QComboBox *>(QStringLiteral("ComboBox7"))->setEditText(customer);
        sale->confirmSale();
        ASSERT_FALSE(sale->isVisible());
    }

    // The list as "name balance" lines, in the order shown.
    QStringList listed() {
        // The window's own dataset, in the order shown, so filtering and sorting show up here
        // directly.
        Dataset &rows = ledgerWindow()->customers();
        QStringList lines;
        for (int row = 0; row < rows.rowCount(); ++row)
            lines << rows.text(row, QStringLiteral("name")) + u(" ") + rows.text(row, QStringLiteral("balance"));
        return lines;
    }

    // The text the history shows in a cell.
    QString cell(int row, int column) {
        const QAbstractItemModel *model = ledgerWindow()->history()->model();
        return model->index(row, column).data().toString();
    }

    // The history as "kind amount balance" lines.
    QStringList history() {
        QStringList lines;
        for (int row = 0; row < ledgerWindow()->history()->model()->rowCount(); ++row)
            lines << cell(row, 1) + u(" ") + cell(row, 4) + u(" ") + cell(row, 5);
        return lines;
    }

    // Every 收款 row is made current in turn, so with several the last one ends selected; the window
    // must then report a repayment id.
    void selectRepayment() {
        ledger::HistoryTable *table = ledgerWindow()->history();
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (cell(row, 1) == u("收款"))
                table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                                         QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        ASSERT_NE(ledgerWindow()->currentRepaymentId(), 0);
    }

    void pay(const char *amount, const char *method = "现金") {
        ledgerWindow()->amount()->setText(QString::fromLatin1(amount));
        ledgerWindow()->method()->setCurrentText(QString::fromUtf8(method));
        // A real mouse click through QTest rather than QAbstractButton::click.
        QTest::mouseClick(ledgerWindow()->button("takeRepayment"), Qt::LeftButton);
    }

    TestEnv env;
    RecordingShell shell;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(env.database());
    Shop *shop = new Shop(env.database(), *window);
};

TEST_F(LedgerWindowTest, OpensFromTheMenuTakesRepaymentsAndFollowsTheSales) {
    start(u("超级管理员"));
    sell(u("张三"), "100");
    sell(u("李四"), "50");
    // Nothing owed, so 王五 is expected to be left out of the list.
    sell(u("王五"), "0");
    window->command(QStringLiteral("customerLedgerItem"))->trigger();
    LedgerWindow *ledger = ledgerWindow();
    ASSERT_TRUE(ledger->isVisible());
    EXPECT_EQ(ledger->objectName(), u("customerLedgerWindow"));
    EXPECT_EQ(ledger->focusWidget(), ledger->filter()) << "the initials typed at once find the customer";
    EXPECT_EQ(listed(), (QStringList{u("张三 100"), u("李四 50")})) << "by name; nobody who owes nothing";

    // By a part of the name or the pinyin initials.
    ledger->filter()->setText(u("ls"));
    EXPECT_EQ(listed(), QStringList{u("李四 50")});
    ledger->filter()->setText(u("张"));
    EXPECT_EQ(listed(), QStringList{u("张三 100")});
    ledger->filter()->clear();
    // A title click sorts by that column.
    emit ledger->list()->sortRequested(QStringLiteral("balance"));
    EXPECT_EQ(listed(), (QStringList{u("李四 50"), u("张三 100")}));

    ASSERT_TRUE(ledger->chooseCustomer(u("张三")));
    EXPECT_EQ(history(), QStringList{u("销售 100.00 100.00")});
    pay("30", "微信");
    // 100 owed less 30 paid by 微信 leaves 70, both in the history and in the list.
    EXPECT_EQ(history(), (QStringList{u("销售 100.00 100.00"), u("收款 -30.00 70.00")}));
    EXPECT_EQ(listed(), (QStringList{u("李四 50"), u("张三 70")}));
    // The sale record's own debt column drops to 70 as well.
    EXPECT_EQ(env.database().scalar(u("select [6] from data1 where g=?"), {u("张三")}).toDouble(), 70);
    EXPECT_EQ(env.database().scalar(u("select method from repayments")).toString(), u("微信"));
    EXPECT_EQ(env.database().scalar(u("select username from repayments")).toString(), u("超级管理员"));

    // More than the balance: asked; No writes nothing, Yes keeps the rest as the customer's credit.
    env.dialogs().clear();
    // 100 is more than the 70 owed. With no answer queued, the question is declined and nothing is
    // written.
    pay("100");
    EXPECT_TRUE(env.dialogs().texts().join(u("\n")).contains(u("超过"))) << env.dialogs().texts().join(u("\n")).toStdString();
    EXPECT_EQ(history().size(), 2);
    EXPECT_EQ(ledger->amount()->text(), u("100")) << "what was typed stays";
    // Yes to the same click: 70 - 100 leaves -30, kept as the customer's credit.
    env.dialogs().answer(true);
    QTest::mouseClick(ledger->button("takeRepayment"), Qt::LeftButton);
    EXPECT_EQ(history().last(), u("收款 -100.00 -30.00"));
    EXPECT_DOUBLE_EQ(ledger::balanceOf(env.database(), u("张三")), -30);

    // A sale while the window is open shows in it.
    sell(u("赵六"), "20");
    // The window is still open, so the list picks up the new sale without being reopened.
    EXPECT_TRUE(listed().contains(u("赵六 20"))) << listed().join(u(",")).toStdString();

    env.dialogs().clear();
    QTest::mouseClick(ledger->button("checkLedger"), Qt::LeftButton);
    EXPECT_TRUE(env.dialogs().texts().join(u("")).contains(u("核对完毕"))) << env.dialogs().texts().join(u("")).toStdString();

    const QString path = env.file(u("ledger.xls"));
    env.dialogs().fileName(path);
    QTest::mouseClick(ledger->button("exportLedger"), Qt::LeftButton);
    const BiffSheet sheet = BiffSheet::fromFile(path);
    QStringList names;
    // Only the first 12 rows of column 0 are searched for the names.
    for (int row = 0; row < 12; ++row)
        names << sheet.text(row, 0);
    EXPECT_TRUE(names.contains(u("赵六")) && names.contains(u("李四"))) << names.join(u(",")).toStdString();

    // The tool bar opens it again.
    ledger->close();
    window->command(QStringLiteral("customerLedger"))->trigger();
    EXPECT_TRUE(ledger->isVisible());
}

TEST_F(LedgerWindowTest, OnlyTheSuperAdministratorDeletesARepaymentAndGivesAReason) {
    start(u("超级管理员"));
    sell(u("张三"), "100");
    window->command(QStringLiteral("customerLedger"))->trigger();
    LedgerWindow *ledger = ledgerWindow();
    ASSERT_TRUE(ledger->chooseCustomer(u("张三")));
    pay("40");
    // The super administrator sees the button.
    EXPECT_TRUE(ledger->button("deleteRepayment")->isVisible());
    selectRepayment();
    // Cancelled or no reason: nothing.
    env.dialogs().text(std::nullopt);
    QTest::mouseClick(ledger->button("deleteRepayment"), Qt::LeftButton);
    env.dialogs().text(u("  "));
    QTest::keyClick(ledger->history(), Qt::Key_Delete);
    EXPECT_EQ(history().size(), 2);
    // A real reason deletes the repayment. The history loses it, the reason is stored, and the
    // record's debt returns to 100.
    env.dialogs().text(u("收错了客户"));
    QTest::keyClick(ledger->history(), Qt::Key_Delete);
    EXPECT_EQ(history(), QStringList{u("销售 100.00 100.00")});
    EXPECT_EQ(env.database().scalar(u("select deleted_reason from repayments")).toString(), u("收错了客户"));
    EXPECT_EQ(env.database().scalar(u("select [6] from data1")).toDouble(), 100);
}

TEST_F(LedgerWindowTest, ARestrictedUserCannotDeleteARepaymentByAnyWayIn) {
    start(u("收银员"));
    sell(u("张三"), "100");
    window->command(QStringLiteral("customerLedger"))->trigger();
    LedgerWindow *ledger = ledgerWindow();
    ASSERT_TRUE(ledger->chooseCustomer(u("张三")));
    // Paying is allowed to this user and is stored under its name.
    pay("40");
    EXPECT_EQ(env.database().scalar(u("select username from repayments")).toString(), u("收银员"));
    EXPECT_FALSE(ledger->button("deleteRepayment")->isVisible());
    selectRepayment();
    // Three ways in: the Delete key, a direct call and a click signal on the hidden button. Each
    // must give a message naming 超级管理员 and leave deleted_time null, which reads as an empty
    // string.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        env.dialogs().clear();
        env.dialogs().text(u("想删"));
        if (way == 0) QTest::keyClick(ledger->history(), Qt::Key_Delete);
        if (way == 1) ledger->deleteRepayment();
        if (way == 2) emit ledger->button("deleteRepayment")->clicked();
        EXPECT_TRUE(env.dialogs().texts().join(u("")).contains(u("超级管理员")));
        EXPECT_TRUE(env.database().scalar(u("select deleted_time from repayments")).toString().isEmpty());
        env.dialogs().clear();
    }
    EXPECT_EQ(history().size(), 2);
}

// The owner keeps a customer's details in the ledger window, the credit limit among them, and the
// next sale that would take the customer past it is asked about; what is not a limit is refused and
// nothing of it is written.
TEST_F(LedgerWindowTest, TheOwnerSetsACustomersLimitThatTheNextSaleIsHeldTo) {
    start(u("超级管理员"));
    sell(u("张三"), "100");
    window->command(QStringLiteral("customerLedger"))->trigger();
    LedgerWindow *ledger = ledgerWindow();
    ASSERT_TRUE(ledger->chooseCustomer(u("张三")));
    ASSERT_TRUE(ledger->button("editCustomer")->isVisible());
    QTest::mouseClick(ledger->button("editCustomer"), Qt::LeftButton);
    auto *dialog = ledger->findChild<CustomerDialog *>(QStringLiteral("customerDetailsDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    // Read anew from the customers table on each call.
    const auto limitStored = [&] {
        return env.database().scalar(u("select credit_limit from customers where name=?"), {u("张三")}).toDouble();
    };

    // A negative number and text are both refused. The dialog stays open, the message names the
    // limit, and the stored limit stays 0.
    for (const char *wrong : {"-5", "abc"}) {
        SCOPED_TRACE(wrong);
        env.dialogs().clear();
        dialog->creditLimit()->setText(QString::fromLatin1(wrong));
        dialog->saveButton()->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(env.dialogs().lastText().contains(u("赊账额度"))) << env.dialogs().lastText().toStdString();
        EXPECT_EQ(limitStored(), 0);
    }

    dialog->phone()->setText(u("13800001111"));
    dialog->address()->setText(u("市场路8号"));
    dialog->creditLimit()->setText(u("150"));
    dialog->saveButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(limitStored(), 150);
    EXPECT_EQ(env.database().scalar(u("select phone from customers where name=?"), {u("张三")}).toString(),
              u("13800001111"));
    Dataset &rows = ledger->customers();
    // The window's dataset already holds the new limit for the chosen customer, found by id.
    EXPECT_EQ(rows.number(rows.rowOfId(ledger->currentCustomerId()), QStringLiteral("credit_limit")), 150);

    // 100 owed, another 100 on credit: past the limit, asked, and not sold when the answer is no.
    env.dialogs().clear();
    emit shop->goods()->rowDoubleClicked(0);
    SalePanel *sale = shop->salePanel();
    sale->findChild<QLineEdit *>(QStringLiteral("Edit35"))->setText(QStringLiteral("1"));
    sale->findChild<QLineEdit *>(QStringLiteral("Edit12"))->setText(QStringLiteral("100"));
    sale->findChild<QComboBox *>(QStringLiteral("ComboBox7"))->setEditText(u("张三"));
    sale->confirmSale();
    EXPECT_TRUE(env.dialogs().lastText().contains(u("超出赊账额度"))) << env.dialogs().lastText().toStdString();
    EXPECT_EQ(env.database().scalar(u("select count(*) from data1")).toInt(), 1);
}

// Only the super administrator changes a customer's details, whichever way a restricted user asks.
TEST_F(LedgerWindowTest, ARestrictedUserCannotChangeACustomerByAnyWayIn) {
    start(u("收银员"));
    sell(u("张三"), "100");
    window->command(QStringLiteral("customerLedger"))->trigger();
    LedgerWindow *ledger = ledgerWindow();
    ASSERT_TRUE(ledger->chooseCustomer(u("张三")));
    EXPECT_FALSE(ledger->button("editCustomer")->isVisible());
    // Three ways in: a double-click on the list's first row, a direct call and a click signal on
    // the hidden button. Each must give a message naming 超级管理员 and show no customer dialog.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        env.dialogs().clear();
        if (way == 0) emit ledger->list()->rowDoubleClicked(0);
        if (way == 1) ledger->editCustomer();
        if (way == 2) emit ledger->button("editCustomer")->clicked();
        EXPECT_TRUE(env.dialogs().lastText().contains(u("超级管理员"))) << env.dialogs().lastText().toStdString();
        const auto *dialog = ledger->findChild<CustomerDialog *>(QStringLiteral("customerDetailsDialog"));
        EXPECT_TRUE(dialog == nullptr || !dialog->isVisible());
    }
}

} // namespace

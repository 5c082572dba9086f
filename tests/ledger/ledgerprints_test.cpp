// The ledger window's papers in the assembled main window: "对账单" asks for the dates and previews the
// chosen customer's statement, "打印收款单" prints the chosen repayment's receipt (or the latest), and a
// repayment just taken offers its receipt.
#include "app/mainwindow.h"
#include "app/shop.h"
#include "app/shopledger.h"
#include "ledger/ledgerwindow.h"
#include "ledger/repaymentreceipt.h"
#include "printing/receipt.h"
#include "ledger/statement.h"
#include "ledger/statementrange.h"
#include "tests/ledger/ledgerfixture.h"
#include "tests/printing/pdftext.h"
#include "tests/support/recordingshell.h"
#include "tests/support/shoplogin.h"
#include "widgets/datefield.h"
#include "widgets/numberfield.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <memory>

namespace {

// The constructor installs the three printing hooks before any window exists, so no preview, date
// dialog or printer waits for a person.
class LedgerPrintsTest : public LedgerFixture {
  protected:
    LedgerPrintsTest() {
        // Draws the preview, then prints it to statementN.pdf; statements counts the previews, so
        // the first is statement1.pdf.
        ledger::statement::setPreviewRunner([this](QPrintPreviewDialog &dialog) {
            auto *preview = dialog.findChild<QPrintPreviewWidget *>();
            ASSERT_NE(preview, nullptr);
            preview->updatePreview();
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(env.file(QStringLiteral("statement%1.pdf").arg(++statements)));
            preview->print();
        });
        // A range not scripted is cancelled, never left waiting for a person.
        ledger::statement::setRangeRunner([](ledger::statement::RangeDialog &) { return int(QDialog::Rejected); });
        // Each printed receipt goes to receiptN.pdf, numbered by receipts, and receiptText(n)
        // reads it back.
        receipt::setRedirect([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(env.file(QStringLiteral("receipt%1.pdf").arg(++receipts)));
        });
    }
    // The hooks capture this and must not outlive the fixture. Dialogs parented to the main window
    // are closed before the members are destroyed in reverse order: window goes before the base
    // class's database.
    ~LedgerPrintsTest() override {
        ledger::statement::setPreviewRunner({});
        ledger::statement::setRangeRunner({});
        receipt::setRedirect({});
        for (QWidget *top : QApplication::topLevelWidgets())
            if (window && top != window.get() && top->parent() == window.get()) top->close();
    }

    // Called after the test's sales. Its ASSERT returns only from start, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    void start() {
        window = std::make_unique<MainWindow>(db);
        shop = new Shop(db, *window);
        ASSERT_TRUE(showLoggedIn(*window, *shop->login(), u("超级管理员")));
        ledgerWindow = shop->ledger()->window();
        shop->ledger()->openLedger();
    }
    QPushButton *button(const char *name) {
        auto *found = ledgerWindow->findChild<QPushButton *>(QString::fromLatin1(name));
        // A missing button is recorded as a non-fatal failure naming it, and null is returned.
        if (!found) ADD_FAILURE() << "no button " << name;
        return found;
    }
    QString receiptText(int n) {
        // Spaces are stripped from the page text so expected strings are written without spacing.
        return pdfPageText(pdfWords(env.file(QStringLiteral("receipt%1.pdf").arg(n))), 1).remove(QLatin1Char(' '));
    }

    RecordingShell shell;
    std::unique_ptr<MainWindow> window;
    Shop *shop = nullptr;
    LedgerWindow *ledgerWindow = nullptr;
    // How many statements and receipts were written; each also numbers the next file.
    int statements = 0, receipts = 0;
};

TEST_F(LedgerPrintsTest, TheStatementButtonPreviewsTheChosenCustomersStatementForTheDatesAsked) {
    sell("A", u("张三"), 100, 2);
    sell("B", u("张三"), 50, 9);
    sell("C", u("李四"), 70, 9);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(button("printStatement")->text(), u("对账单"));

    // A sale of 100 falls before the range and one of 50 inside it, both for 张三, so the statement
    // should open at 100 and run to 150; 李四's 70 must not appear.
    int asked = 0;
    ledger::statement::setRangeRunner([&](ledger::statement::RangeDialog &dialog) {
        ++asked;
        EXPECT_EQ(dialog.fromField()->date(), QDate(2014, 8, 1)); // the month so far
        EXPECT_EQ(dialog.toField()->date(), QDate(2014, 8, 12));
        dialog.fromField()->setDate(QDate(2014, 8, 5));
        dialog.accept();
        return dialog.result();
    });
    ASSERT_TRUE(ledgerWindow->chooseCustomer(u("张三")));
    button("printStatement")->click();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(statements, 1);
    const std::vector<PdfWord> words = pdfWords(env.file(QStringLiteral("statement1.pdf")));
    const QString text = pdfPageText(words, 1).remove(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(u("客户名称：张三"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("对账期间：2014-08-05至2014-08-12"))) << text.toStdString();
    // lineOf gives the words on the line holding the key, here the opening balance before
    // 2014-08-05.
    EXPECT_EQ(lineOf(words, u("上期结欠")), (QStringList{u("上期结欠"), u("100.00")}));
    EXPECT_EQ(lineOf(words, u("20140809002")), (QStringList{u("2014-08-09"), u("20140809002"), u("电钻"), u("50.00"), u("150.00")}));
    EXPECT_TRUE(text.contains(u("￥150.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("制单人：超级管理员"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u("70.00")));

    // Cancelled dates: no preview.
    ledger::statement::setRangeRunner([](ledger::statement::RangeDialog &) { return int(QDialog::Rejected); });
    button("printStatement")->click();
    // The count is unchanged, so the preview runner was never called after the dates were
    // cancelled.
    EXPECT_EQ(statements, 1);
}

TEST_F(LedgerPrintsTest, ARepaymentOffersItsReceiptAndTheButtonPrintsTheChosenOrTheLatest) {
    sell("A", u("张三"), 300, 2);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(ledgerWindow->chooseCustomer(u("张三")));
    button("printRepaymentReceipt")->click();
    // No repayment has been taken yet, so the button only explains.
    EXPECT_EQ(env.dialogs().lastText(), u("客户“张三”没有收款记录。"));

    // Taken in the window: asked, printed on Yes.
    ledgerWindow->amount()->setText(QStringLiteral("120"));
    // The Yes is queued before the click so that it answers the receipt question the save raises.
    env.dialogs().answer(true);
    ledgerWindow->button("takeRepayment")->click();
    EXPECT_TRUE(env.dialogs().texts().contains(u("收款已保存，是否打印收款单？")));
    ASSERT_EQ(receipts, 1);
    QString text = receiptText(1);
    // 300 owed, 120 taken, 180 left.
    for (const char *expected : {"客户：张三", "收款前欠款：300.00元", "本次收款：120.00元", "收款后欠款：180.00元"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // A second one, refused a receipt; the button then prints the latest.
    ASSERT_TRUE(ledgerWindow->chooseCustomer(u("张三")));
    ledgerWindow->amount()->setText(QStringLiteral("30"));
    // No declines the receipt; the repayment is still saved.
    env.dialogs().answer(false);
    ledgerWindow->button("takeRepayment")->click();
    EXPECT_EQ(receipts, 1);
    button("printRepaymentReceipt")->click();
    // The button prints the latest repayment: 30 taken from 180 leaves 150.
    ASSERT_EQ(receipts, 2);
    text = receiptText(2);
    EXPECT_TRUE(text.contains(u("本次收款：30.00元"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("收款后欠款：150.00元"))) << text.toStdString();
}

} // namespace

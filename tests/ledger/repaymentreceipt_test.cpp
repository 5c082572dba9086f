// The receipt of a repayment: its figures from the ledger's history, its ESC/POS bytes decoded as a
// roll printer reads them, the system printer's page read back from a PDF, and the bytes reaching a
// raw printer over the network.
#include "ledger/repaymentreceipt.h"
#include "printing/receipt.h"
#include "printing/escposprint.h"
#include "printing/escpossettings.h"
#include "tests/ledger/ledgerfixture.h"
#include "tests/printing/escposreader.h"
#include "tests/printing/escposstandin.h"
#include "tests/printing/pdftext.h"

#include <QPrinter>

namespace {

using ledger::repaymentreceipt::Content;

Content sample(const QString &customer = QStringLiteral("张三")) {
    Content content;
    content.shopName = QStringLiteral("嘉穗五金店");
    content.closing = QStringLiteral("欢迎下次惠顾！");
    content.customer = customer;
    content.repaymentId = 12;
    content.when = QDateTime(QDate(2014, 8, 12), QTime(10, 30, 5));
    content.method = QStringLiteral("微信");
    content.amount = 120;
    content.before = 300.5;
    content.after = 180.5;
    content.remark = QStringLiteral("八月货款");
    content.cashier = QStringLiteral("超级管理员");
    return content;
}

class RepaymentReceiptTest : public LedgerFixture {};

TEST_F(RepaymentReceiptTest, TheReceiptTakesItsFiguresFromTheLedgerAndADeletedRepaymentHasNone) {
    // The two sales add up to 200 + 100.5 = 300.5 owed. The first repayment of 120 leaves 180.5,
    // so the second, of 30, takes the balance from 180.5 to 150.5. Its last argument is the moment
    // that `when` is later compared with.
    sell("A", u("张三"), 200, 1);
    sell("B", u("张三"), 100.5, 2);
    const qint64 first = repay(u("张三"), 120);
    const qint64 second = repay(u("张三"), 30, false, 3);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    const qint64 customer = ledger::customerNamed(db, u("张三"))->id;

    // The receipt is found by the repayment's id in the customer's whole history, and its before
    // and after figures are the balances on either side of that entry.
    const auto content = ledger::repaymentreceipt::fromHistory(ledger::historyOf(db, customer), second, u("张三"));
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->amount, 30);
    EXPECT_EQ(content->before, 180.5);
    EXPECT_EQ(content->after, 150.5);
    // The method and the cashier are not passed in here; they are read from what the ledger
    // recorded for this repayment.
    EXPECT_EQ(content->method, u("现金"));
    EXPECT_EQ(content->cashier, u("超级管理员"));
    EXPECT_EQ(content->when, moment(3));

    QString error;
    ASSERT_TRUE(ledger::deleteRepayment(db, first, u("收错了"), u("超级管理员"), moment(5), &error))
        << error.toStdString();
    // A deleted repayment gives an empty optional, so there is no receipt to print for it.
    EXPECT_FALSE(ledger::repaymentreceipt::fromHistory(ledger::historyOf(db, customer), first, u("张三")));
    // With the first one gone the second takes 30 off 300.5.
    const auto after = ledger::repaymentreceipt::fromHistory(ledger::historyOf(db, customer), second, u("张三"));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->before, 300.5);
    EXPECT_EQ(after->after, 270.5);
}

TEST(RepaymentReceiptBytesTest, ARollPrinterReadsEveryLineWithinThePaperAndTheFiguresAtItsRightEdge) {
    struct Case {
        escpos::Paper paper;
        bool cut;
        int copies;
        QString customer;
    };
    // The first case is 58 mm paper with a cut. The second is 80 mm with no cut and two copies,
    // which must give no cuts at all. The third has a customer name too long for a 58 mm line, so
    // the name has to wrap.
    const Case cases[] = {
        {escpos::Paper::Mm58, true, 1, QStringLiteral("张三")},
        {escpos::Paper::Mm80, false, 2, QStringLiteral("张三")},
        {escpos::Paper::Mm58, true, 1, QStringLiteral("城东新区建材五金批发部王老板的第二个门店")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.customer.toStdString() + " " + std::to_string(escpos::columnsOf(c.paper)));
        const int columns = escpos::columnsOf(c.paper);
        const EscposDocument doc = readEscpos(ledger::repaymentreceipt::bytes(
            sample(c.customer), escpos::Options{c.paper, c.cut, 2, c.copies}));
        EXPECT_TRUE(doc.faults.isEmpty()) << doc.faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(doc.chinese);
        // There is one reset for the whole job, however many copies there are.
        EXPECT_EQ(doc.resets, 1);
        EXPECT_TRUE(doc.pulses.empty()); // taking money in is no reason to open the drawer
        // Each copy gets its own cut only when cutting is on. For example, the second case (two
        // copies, no cut) expects 0.
        EXPECT_EQ(doc.cuts.size(), c.cut ? std::size_t(c.copies) : 0u);
        for (int copy = 0; copy < c.copies; ++copy) {
            const std::vector<EscposLine> lines = doc.linesOfCopy(copy);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0].text, QStringLiteral("嘉穗五金店"));
            EXPECT_TRUE(lines[0].doubleSize && lines[0].centred);
            QString all;
            for (const EscposLine &line : lines) {
                EXPECT_LE(line.columns, columns) << line.text.toStdString();
                all += line.text + QLatin1Char('\n');
            }
            // The first 8 characters of the name stand beside the label. With the line breaks
            // removed, the whole name reads on without a break, so a long name wraps onto further
            // lines and loses none of its characters.
            EXPECT_TRUE(all.contains(QStringLiteral("客户：") + c.customer.left(8))) << all.toStdString();
            EXPECT_TRUE(all.remove(QLatin1Char('\n')).contains(QStringLiteral("客户：") + c.customer));
            // The figure goes on the first line that starts with the label. That line must end in
            // the value and fill every column, which puts the amount against the paper's right
            // edge. If no line has the label, the test fails.
            const auto figure = [&](const QString &label, const QString &value) {
                for (const EscposLine &line : lines)
                    if (line.text.startsWith(label)) {
                        EXPECT_TRUE(line.text.endsWith(value)) << line.text.toStdString();
                        EXPECT_EQ(line.columns, columns) << line.text.toStdString();
                        return;
                    }
                ADD_FAILURE() << "no line " << label.toStdString();
            };
            figure(QStringLiteral("收款前欠款："), QStringLiteral("300.50元"));
            figure(QStringLiteral("本次收款："), QStringLiteral("120.00元"));
            figure(QStringLiteral("收款后欠款："), QStringLiteral("180.50元"));
            // The receipt number is the repaymentId of 12 padded to six digits after SK.
            for (const char *text : {"收款单号：SK000012", "收款方式：微信", "收款时间：2014-08-12 10:30:05",
                                     "备注：八月货款", "收款人：超级管理员", "客户签字："})
                EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << text;
        }
    }
}

TEST(RepaymentReceiptPrintTest, TheSystemPrinterAndARawPrinterEachGetTheWholeReceipt) {
    TestEnv env;
    // The system path, into a PDF.
    const QString pdf = env.file(QStringLiteral("repayment.pdf"));
    // The system print path is sent into a PDF file instead of a real printer. The empty function
    // afterwards takes the redirect away so that later prints are unaffected.
    receipt::setRedirect([&pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    QString error;
    EscposSettings system;
    EXPECT_TRUE(ledger::repaymentreceipt::print(sample(), system, &error)) << error.toStdString();
    receipt::setRedirect({});
    const std::vector<PdfWord> words = pdfWords(pdf);
    // Spaces are removed because the words taken out of a PDF can come back split apart.
    const QString text = pdfPageText(words, 1).remove(QLatin1Char(' '));
    for (const char *expected : {"嘉穗五金店", "收款单", "客户：张三", "收款单号：SK000012", "收款前欠款：300.50元",
                                 "本次收款：120.00元", "收款后欠款：180.50元", "收款人：超级管理员"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    const auto sizes = pdfPageSizes(pdf);
    ASSERT_EQ(sizes.size(), 1u);
    // Every word must end within the page's width, allowing half a point.
    for (const PdfWord &word : words)
        EXPECT_LE(word.xMax, sizes[0].first + 0.5) << word.text.toStdString();

    // A network printer: the same receipt's bytes, whole.
    PrinterStandIn printer(StandInScript{{{1, 0x12}, {2, 0x12}, {4, 0x12}}});
    EscposSettings raw;
    raw.kind = EscposSettings::Kind::Network;
    raw.host = QStringLiteral("127.0.0.1");
    raw.port = printer.listen();
    raw.copies = 2;
    // The expected bytes are built from the same settings the print path uses, so the two can be
    // compared byte for byte. With 2 copies they contain two cuts.
    const QByteArray expected = ledger::repaymentreceipt::bytes(sample(), raw.options(false));
    EXPECT_TRUE(ledger::repaymentreceipt::print(sample(), raw, &error)) << error.toStdString();
    EXPECT_TRUE(printer.waitFor(expected.size()));
    printer.stop();
    EXPECT_EQ(printer.receipt().toHex(), expected.toHex());
    EXPECT_EQ(readEscpos(printer.receipt()).cuts.size(), 2u);
}

} // namespace

// "重打小票" in the ticket view of the assembled main window: the receipt once more with "重打" on the
// line under its title, on the system printer (read back from the PDF) and on a roll printer (read
// back from the bytes); the ticket stays where it is and no drawer opens.
#include "tests/printing/shopescposfixture.h"

namespace {

TEST_F(ShopPrintTest, AReprintOnTheSystemPrinterIsMarkedUnderTheTitleAndTheTicketStays) {
    start();
    receiptsToPdf();
    sell(pen, "1", u("王五"));
    const QString number = shop->salePanel()->saleNumber();
    child(shop->printing()->settings(), "Edit1")->setText(u("青岚文具店小票"));
    ticket()->cash()->setText(QStringLiteral("50"));
    ticket()->reprintButton()->click();
    EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
    ASSERT_EQ(receipts, 1);
    EXPECT_EQ(shop->salePanel()->saleNumber(), number);
    EXPECT_EQ(ticket()->saleNumber(), number);
    EXPECT_EQ(ticket()->cash()->text(), QStringLiteral("50"));

    const auto words = receiptWords(1);
    const PdfWord *title = findWord(words, u("青岚文具店小票"));
    const PdfWord *mark = findWord(words, u("重打"));
    const PdfWord *numberLine = findWord(words, u("销售单号：") + number);
    ASSERT_TRUE(title && mark && numberLine);
    EXPECT_EQ(lineOf(words, u("重打")), QStringList{u("重打")});
    EXPECT_GT(mark->yMin, title->yMax);
    EXPECT_LT(mark->yMax, numberLine->yMin);
    EXPECT_EQ(lineOf(words, u("现金:50.00元")), (QStringList{u("现金:50.00元"), u("找零:14.00元")}));

    // The receipt of the sale itself carries no mark, and the next ticket follows it.
    ticket()->receiptButton()->click();
    ASSERT_EQ(receipts, 2);
    EXPECT_EQ(findWord(receiptWords(2), u("重打")), nullptr);
    EXPECT_NE(shop->salePanel()->saleNumber(), number);
}

// An empty ticket has nothing to print again.
TEST_F(ShopPrintTest, AnEmptyTicketIsNotReprinted) {
    start();
    receiptsToPdf();
    sell(pen, "1");
    ticket()->cash()->setText(QStringLiteral("50"));
    ticket()->receiptButton()->click();
    ASSERT_EQ(receipts, 1);
    const QString next = shop->salePanel()->saleNumber();
    ticket()->reprintButton()->click();
    EXPECT_EQ(receipts, 1);
    EXPECT_EQ(env.dialogs().lastText(), u("先进行销售"));
    EXPECT_EQ(shop->salePanel()->saleNumber(), next);
}

// On a roll printer set to open the drawer for cash sales: the mark centred under the title, no pulse,
// nothing logged. Cash that no longer pays the ticket (the view was reset) prints as the total.
TEST_F(ShopEscposTest, AReprintOnARollPrinterIsMarkedAndOpensNoDrawer) {
    start();
    const StandInScript ready{{{1, 0x12}, {2, 0x12}, {4, 0x12}}};
    PrinterStandIn printer(ready);
    EscposSettings settings = standIn(StandInKind::Network, printer);
    settings.drawerOnCashSale = true;
    settings.drawerPin = 2;
    savePrinter(settings);
    child(settingsWindow(), "Edit1")->setText(u("青岚文具店"));
    const QString number = sellTicket(u("0"));
    ticket()->reprintButton()->click();
    EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().texts().join(u("\n")).toStdString();
    printer.stop();

    const EscposDocument doc = readEscpos(printer.receipt());
    EXPECT_TRUE(doc.faults.isEmpty()) << doc.faults.join(u("; ")).toStdString();
    EXPECT_TRUE(doc.pulses.empty());
    ASSERT_GE(doc.lines.size(), 3u);
    EXPECT_EQ(doc.lines[0].text.trimmed(), u("青岚文具店"));
    EXPECT_EQ(doc.lines[1].text.trimmed(), u("重打"));
    EXPECT_TRUE(doc.lines[1].centred);
    EXPECT_EQ(wordsOf(doc, u("现金：")), (QStringList{u("现金："), u("48.50元")}));
    EXPECT_EQ(wordsOf(doc, u("找零：")), (QStringList{u("找零："), u("0.00元")}));
    ASSERT_EQ(doc.barcodes.size(), 1u);
    EXPECT_EQ(doc.barcodes[0].data, number.toLatin1());
    EXPECT_TRUE(drawerLog().isEmpty());
    EXPECT_EQ(shop->salePanel()->saleNumber(), number);
}
} // namespace

// A receipt's bar code scanned into the sale panel's sale number field of the assembled main window:
// the scanned number replaces the one in the field and lists its ticket; a number without records is
// said and changes nothing; typing that is no whole sale number stays typing.
#include "tests/printing/shopprintfixture.h"

#include "app/shopreceiptscan.h"

namespace {

class ShopReceiptScanTest : public ShopPrintTest {
  protected:
    QLineEdit *numberField() { return child(shop->salePanel(), "Edit34"); }
    // The scanner's keys into the field with the cursor after what it holds (a click, say).
    void scan(const QString &number) {
        QLineEdit *field = numberField();
        field->setFocus(Qt::MouseFocusReason);
        field->deselect();
        field->end(false);
        QTest::keyClicks(field, number);
        QTest::keyClick(field, Qt::Key_Return);
    }
    QString customer() { return child<QComboBox>(shop->salePanel(), "ComboBox7")->currentText(); }
    QStringList ticketNames() {
        QStringList names;
        const Dataset &lines = ticket()->lines();
        for (int row = 0; row < lines.rowCount(); ++row)
            names << lines.text(row, lines.fieldIndex(QStringLiteral("a")));
        return names;
    }
};

TEST(ReceiptScanNumber, OnlyAWholeSaleNumberCounts) {
    const struct {
        const char *text;
        bool whole;
    } cases[] = {
        {"20140812001", true},   {"201408121234", true}, {"2014081200", false}, {"20141312001", false},
        {"20140230001", false},  {"2014081200a", false}, {"", false},           {" 20140812001", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(receiptscan::isSaleNumber(QString::fromLatin1(c.text)), c.whole) << c.text;
}

TEST_F(ShopReceiptScanTest, AScannedNumberReplacesTheFieldAndListsItsTicket) {
    start();
    sell(pen, "1", u("王五"));
    const QString first = shop->salePanel()->saleNumber();
    shop->salePanel()->nextTicket();
    sell(notebook, "2", u("李四"));
    const QString second = shop->salePanel()->saleNumber();
    ASSERT_NE(first, second);
    ASSERT_EQ(ticketNames(), QStringList{u("笔记本")});
    env.dialogs().clear();

    scan(first);
    EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
    EXPECT_EQ(numberField()->text(), first);
    EXPECT_EQ(ticket()->saleNumber(), first);
    EXPECT_EQ(ticketNames(), QStringList{u("钢笔")});
    EXPECT_EQ(ticket()->total()->text(), QStringLiteral("36"));
    EXPECT_EQ(customer(), u("王五"));
    EXPECT_EQ(shop->salePanel()->focusWidget(), numberField()) << "ready for the next scan";
    EXPECT_EQ(numberField()->selectedText(), first);

    // Scanned again over the selected number: the other ticket.
    QTest::keyClicks(numberField(), second);
    QTest::keyClick(numberField(), Qt::Key_Return);
    EXPECT_EQ(numberField()->text(), second);
    EXPECT_EQ(ticketNames(), QStringList{u("笔记本")});
    EXPECT_EQ(customer(), u("李四"));
}

TEST_F(ShopReceiptScanTest, ANumberWithoutRecordsIsSaidAndChangesNothing) {
    start();
    sell(pen, "1", u("王五"));
    const QString number = shop->salePanel()->saleNumber();
    const QString address = child(shop->salePanel(), "Edit13")->text();
    env.dialogs().clear();

    scan(u("20140812099"));
    ASSERT_EQ(env.dialogs().shown().size(), 1u);
    EXPECT_TRUE(env.dialogs().lastText().contains(u("20140812099"))) << env.dialogs().lastText().toStdString();
    EXPECT_EQ(numberField()->text(), number);
    EXPECT_EQ(customer(), u("王五"));
    EXPECT_EQ(child(shop->salePanel(), "Edit13")->text(), address);
    EXPECT_EQ(ticket()->saleNumber(), number);
    EXPECT_EQ(ticketNames(), QStringList{u("钢笔")});
}

// Digits and Enter that do not make a whole sale number are typing: no message, nothing put back.
TEST_F(ShopReceiptScanTest, TypingThatIsNoWholeNumberStaysTyping) {
    start();
    sell(pen, "1");
    const QString number = shop->salePanel()->saleNumber();
    env.dialogs().clear();
    scan(QStringLiteral("12"));
    EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
    EXPECT_EQ(numberField()->text(), number + QStringLiteral("12"));
    EXPECT_EQ(ticket()->saleNumber(), number + QStringLiteral("12"));
}
} // namespace

// The customer's statement printed on A4 and read back from the PDF: every figure whole and on the
// page, the running balance of each row following from the one above, the closing balance in figures
// and in capitals; and the range dialog's refusals.
#include "ledger/statement.h"
#include "ledger/statementrange.h"
#include "printing/capitalamount.h"
#include "store/numbers.h"
#include "tests/ledger/ledgerfixture.h"
#include "tests/printing/pdftext.h"
#include "widgets/datefield.h"

#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace {
// There are 72 points to the inch and 25.4 mm to the inch, about 2.835 points per mm. PDF
// positions are in points, so A4's 210 mm width is about 595.3 points.
constexpr double PointsPerMm = 72 / 25.4;

// The balance is kept as text so it can be compared exactly with num::fixed2. The y value is page
// × 10000 + yMin, so rows from later pages sort after earlier ones.
struct PrintedRow {
    QString first; // the date, or 上期结欠
    double amount = 0, repayment = 0;
    QString balance;
    double y = 0;
};

// The table's rows as printed: the words of each line below the column header, the figures taken to
// the column whose header stands nearest above them.
std::vector<PrintedRow> printedRows(const std::vector<PdfWord> &words, int pages) {
    // A figure is an optional minus, digits and exactly two decimals. This keeps dates and receipt
    // numbers out of the amount columns.
    static const QRegularExpression figure(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    std::vector<PrintedRow> rows;
    for (int page = 1; page <= pages; ++page) {
        // The headers are looked up on each page because each page prints its own. The closing
        // line may be missing on a page, so that bound is optional.
        const PdfWord *owed = findWord(words, QStringLiteral("欠款金额"), page);
        const PdfWord *paid = findWord(words, QStringLiteral("收款金额"), page);
        const PdfWord *left = findWord(words, QStringLiteral("单号/摘要"), page);
        const PdfWord *end = findWord(words, QStringLiteral("本期结欠"), page);
        if (!owed || !paid || !left) {
            ADD_FAILURE() << "page " << page << " has no column header";
            continue;
        }
        // A figure that is not the balance goes to whichever of the two column headers has its
        // centre nearer to the figure's centre.
        const double centres[] = {(owed->xMin + owed->xMax) / 2, (paid->xMin + paid->xMax) / 2};
        const auto middle = [](const PdfWord &word) { return (word.yMin + word.yMax) / 2; };
        // A row is the words beside its date (or 上期结欠), whatever size each column was printed in.
        for (const PdfWord &anchor : words) {
            // Anchors are taken only from below the header and, where the closing line is on the
            // page, from above it.
            if (anchor.page != page || anchor.yMin < owed->yMax || (end && anchor.yMax > end->yMin)) continue;
            const bool opening = anchor.text == QStringLiteral("上期结欠");
            // Besides the opening line, an anchor must be a date that ends left of the summary
            // column, so that dates inside the summary text are not taken for rows.
            if (!opening && !(anchor.xMax < left->xMin && date.match(anchor.text).hasMatch())) continue;
            PrintedRow row;
            row.first = anchor.text;
            // For example, a row at yMin 120 on page 2 gets 20120, which sorts after any row on
            // page 1, provided a page is under 10000 points tall.
            row.y = page * 10000 + anchor.yMin;
            for (const PdfWord &word : words) {
                // A word belongs to the row when its middle is within 6 points of the anchor's
                // middle. A figure printed smaller, and so placed a little higher or lower, still
                // counts.
                if (word.page != page || std::abs(middle(word) - middle(anchor)) > 6) continue;
                if (word.xMax <= owed->xMin || !figure.match(word.text).hasMatch()) continue;
                const double centre = (word.xMin + word.xMax) / 2;
                // A figure more than 10 points to the right of the repayment header is the balance
                // column.
                if (centre > paid->xMax + 10)
                    row.balance = word.text;
                else if (std::abs(centre - centres[0]) < std::abs(centre - centres[1]))
                    row.amount = word.text.toDouble();
                else
                    row.repayment = word.text.toDouble();
            }
            rows.push_back(row);
        }
    }
    // A stable sort keeps anchors with the same y in the order they were found.
    std::stable_sort(rows.begin(), rows.end(), [](const PrintedRow &a, const PrintedRow &b) { return a.y < b.y; });
    return rows;
}

class StatementTest : public LedgerFixture {
  protected:
    // The statement of 张三 for 5 to 31 August printed to a PDF; its pages.
    int print(const QDate &from, const QDate &to) {
        const auto customer = ledger::customerNamed(db, u("张三"));
        EXPECT_TRUE(customer.has_value());
        if (!customer) return 0;
        history = ledger::historyOf(db, customer->id, from, to);
        content = ledger::statement::fill(history, *customer, u("嘉穗五金店"), u("电话：0571-88886666"), from, to,
                                          QDate(2014, 8, 31), u("超级管理员"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(env.file(QStringLiteral("statement.pdf")));
        ledger::statement::setUpPage(printer);
        return ledger::statement::render(printer, content);
    }

    ledger::History history;
    ledger::statement::Content content;

    // Before the range: two sales; in it: forty more, maybe one of `bigDebt`, repayments and a
    // correction; then the statement of 5 to 31 August read back.
    void expectWholeAndRunning(double bigDebt) {
        sell("a", u("张三"), 120.5, 1);
        sell("b", u("张三"), 80, 3);
        qint64 corrected = 0;
        for (int i = 0; i < 40; ++i) {
            const qint64 id = sell("s", u("张三"), 15.25 * (i % 7 + 1), 5 + i % 20);
            // The eleventh sale's id is kept so that a correction can be made to it later.
            if (i == 10) corrected = id;
        }
        if (bigDebt > 0) sell("big", u("张三"), bigDebt, 6);
        // The 999 sold to another customer must not appear in the statement; page 1 is checked for
        // 999.00 at the end.
        sell("other", u("李四"), 999, 7); // another customer's debt stays off the statement
        ASSERT_NE(repay(u("张三"), 100), 0);
        ASSERT_NE(repay(u("张三"), 55.5, false, 5), 0);
        QString error;
        ASSERT_TRUE(ledger::correctDebt(db, corrected, 20, u("超级管理员"), moment(9), &error)) << error.toStdString();

        const int pages = print(QDate(2014, 8, 5), QDate(2014, 8, 31));
        // At least two pages are needed so that the running balance is checked across a page
        // break.
        ASSERT_GE(pages, 2);
        const QString pdf = env.file(QStringLiteral("statement.pdf"));
        const std::vector<PdfWord> words = pdfWords(pdf);
        const auto sizes = pdfPageSizes(pdf);
        ASSERT_EQ(int(sizes.size()), pages);

        // Inside the page and its margins.
        for (const PdfWord &word : words) {
            const auto [width, height] = sizes[std::size_t(word.page - 1)];
            EXPECT_NEAR(width, 210 * PointsPerMm, 1);
            EXPECT_NEAR(height, 297 * PointsPerMm, 1);
            // The margins are 15 mm at the sides and 10 mm at the top and bottom, each with 1
            // point of slack. For example, xMin must be at least 15 × 2.835 − 1 ≈ 41.5 points.
            EXPECT_GE(word.xMin, 15 * PointsPerMm - 1) << word.text.toStdString();
            EXPECT_LE(word.xMax, width - 15 * PointsPerMm + 1) << word.text.toStdString();
            EXPECT_GE(word.yMin, 10 * PointsPerMm - 1) << word.text.toStdString();
            EXPECT_LE(word.yMax, height - 10 * PointsPerMm + 1) << word.text.toStdString();
        }

        // The rows: the opening balance, then one per entry, each balance following from the one above
        // and being the ledger's.
        const std::vector<PrintedRow> rows = printedRows(words, pages);
        // There is one printed row for the opening balance plus one for each ledger entry.
        ASSERT_EQ(rows.size(), std::size_t(history.entries.size()) + 1);
        EXPECT_EQ(rows[0].first, u("上期结欠"));
        EXPECT_EQ(rows[0].balance, num::fixed2(history.openingBalance));
        EXPECT_EQ(history.openingBalance, 200.5);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const ledger::Entry &entry = history.entries[qsizetype(i - 1)];
            EXPECT_EQ(rows[i].first, entry.when.date().toString(Qt::ISODate)) << i;
            EXPECT_EQ(rows[i].balance, num::fixed2(entry.balanceAfter)) << i;
            // Each balance must equal the previous balance plus this row's amount minus its
            // repayment, to two decimals. For example, 200.50 + 15.25 − 0 gives 215.75.
            EXPECT_EQ(num::fixed2(rows[i - 1].balance.toDouble() + rows[i].amount - rows[i].repayment).toStdString(),
                      rows[i].balance.toStdString())
                << i;
        }
        EXPECT_EQ(rows.back().balance, num::fixed2(history.closingBalance));

        // The closing balance in figures and in capitals on the last page.
        const QString last = pdfPageText(words, pages).remove(QLatin1Char(' '));
        EXPECT_TRUE(last.contains(QStringLiteral("￥") + num::fixed2(history.closingBalance))) << last.toStdString();
        // The capitals are made from the same two-decimal text that is printed in figures; an
        // empty result would make the check that follows meaningless.
        const QString capital = capital::convert(num::fixed2(history.closingBalance)).text;
        ASSERT_FALSE(capital.isEmpty());
        EXPECT_TRUE(last.contains(QStringLiteral("人民币（大写）") + capital)) << last.toStdString();
        // Both %1 are filled with the page count, so the last page reads as page N of N.
        EXPECT_TRUE(last.contains(QStringLiteral("第%1页共%1页").arg(pages))) << last.toStdString();
        const QString first = pdfPageText(words, 1).remove(QLatin1Char(' '));
        EXPECT_TRUE(first.contains(u("嘉穗五金店"))) << first.toStdString();
        EXPECT_TRUE(first.contains(u("客户名称：张三"))) << first.toStdString();
        EXPECT_TRUE(first.contains(u("对账期间：2014-08-05至2014-08-31"))) << first.toStdString();
        EXPECT_FALSE(pdfPageText(words, 1).contains(u("999.00")));
    }
};

TEST_F(StatementTest, EveryFigureIsWholeOnThePageAndEachBalanceFollowsFromTheRowAbove) {
    expectWholeAndRunning(0);
}

TEST_F(StatementTest, FiguresTooWideForTheirColumnsAreMadeSmallerNeverCut) {
    // A debt of 98765432101.25 is wider than its column. It must still print whole, match the
    // figure pattern, stay within the margins and chain correctly.
    expectWholeAndRunning(98765432101.25);
}

TEST_F(StatementTest, AStatementWithNothingInItsRangeStillShowsTheBalanceInCapitals) {
    // The only sale is dated before the range, so the range has no entries. Its 36 becomes both
    // the opening and the closing balance, giving a single row.
    sell("a", u("张三"), 36, 1);
    ASSERT_EQ(print(QDate(2014, 8, 10), QDate(2014, 8, 20)), 1);
    EXPECT_TRUE(history.entries.isEmpty());
    const std::vector<PdfWord> words = pdfWords(env.file(QStringLiteral("statement.pdf")));
    const std::vector<PrintedRow> rows = printedRows(words, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].balance, u("36.00"));
    EXPECT_TRUE(pdfPageText(words, 1).remove(QLatin1Char(' ')).contains(u("人民币（大写）叁拾陆元整")));
}

TEST(StatementRangeTest, ARangeThatIsNotOneIsRefusedAndTheDialogStaysOpen) {
    TestEnv env;
    struct Typed {
        const char *from, *to, *message;
    };
    // The cases are: a start after the end; an empty start; an end on a day that does not exist;
    // and equal dates, which are accepted.
    const Typed cases[] = {
        {"2014-08-31", "2014-08-01", "起始日期不能晚于截止日期！"},
        {"", "2014-08-01", "起始日期不是有效的日期！"},
        {"2014-08-01", "2014-02-30", "截止日期不是有效的日期！"},
        {"2014-08-01", "2014-08-01", nullptr},
    };
    for (const Typed &c : cases) {
        SCOPED_TRACE(c.from + std::string(" / ") + c.to);
        ledger::statement::RangeDialog dialog(QDate(2014, 8, 1), QDate(2014, 8, 12));
        dialog.fromField()->setText(QString::fromLatin1(c.from));
        dialog.toField()->setText(QString::fromLatin1(c.to));
        // The dialogs shown are counted beforehand, so that a refusal can be checked to show
        // exactly one message.
        const std::size_t before = env.dialogs().shown().size();
        // Accepting runs the check. A refused range leaves the result as Rejected, and the dialog
        // stays open.
        dialog.accept();
        if (c.message) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            ASSERT_EQ(env.dialogs().shown().size(), before + 1);
            EXPECT_EQ(env.dialogs().lastText(), QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.range().from, QDate(2014, 8, 1));
            EXPECT_EQ(dialog.range().to, QDate(2014, 8, 1));
        }
    }
}

} // namespace

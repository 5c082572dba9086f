/*
 * Turns a customer's ledger history into the ready-formatted strings of a statement, and shows
 * that statement in a print preview set up for A4. fill converts each history entry into one Row
 * with its running balance, and adds the opening and closing balances, the capitals and the range
 * text. preview hands the page setup and the rendering to the shared preview window, together with
 * whichever runner is currently set.
 */
#include "ledger/statement.h"

#include "printing/capitalamount.h"
#include "printing/previewwindow.h"
#include "store/numbers.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace ledger::statement {

namespace {
PreviewRunner &runner() {
    // A single runner for the whole process: setPreviewRunner replaces it, and every preview
    // passes it on.
    static PreviewRunner instance;
    return instance;
}

QString day(const QDate &date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

Row rowOf(const Entry &entry) {
    Row row;
    row.date = day(entry.when.date());
    row.balance = num::fixed2(entry.balanceAfter);
    switch (entry.kind) {
    case EntryKind::Sale:
        row.reference = entry.saleNumber;
        row.goods = entry.goods;
        row.amount = num::fixed2(entry.amount);
        break;
    case EntryKind::Repayment:
        // A repayment shows its method in brackets when one is set. Its stored amount is negative,
        // so it is negated into the repayment column.
        row.reference = entry.method.isEmpty() ? QStringLiteral("收款")
                                               : QStringLiteral("收款（%1）").arg(entry.method);
        row.goods = entry.remark;
        row.repayment = num::fixed2(-entry.amount);
        break;
    case EntryKind::Correction:
        row.reference = QStringLiteral("更正 ") + entry.saleNumber;
        // A correction's remark, when present, is appended to the goods after a full-width colon.
        row.goods = entry.remark.isEmpty() ? entry.goods : entry.goods + QStringLiteral("：") + entry.remark;
        row.amount = num::fixed2(entry.amount);
        break;
    }
    return row;
}
} // namespace

Content fill(const History &history, const Customer &customer, const QString &shopName,
             const QString &contact, const QDate &from, const QDate &to, const QDate &today,
             const QString &maker) {
    Content content;
    content.shopName = shopName;
    content.contact = contact;
    content.customer = customer.name;
    content.phone = customer.phone;
    content.address = customer.address;
    // An open end of the range is where the history starts or ends.
    const QDate first = from.isValid() ? from
                        : history.entries.isEmpty() ? to.isValid() ? to : today
                                                    : history.entries.first().when.date();
    const QDate last = to.isValid() ? to : today;
    content.range = day(first) + QStringLiteral(" 至 ") + day(last);
    content.opening = num::fixed2(history.openingBalance);
    content.closing = num::fixed2(history.closingBalance);
    const capital::Conversion capital = capital::convert(content.closing);
    // Falls back to the capitals for zero yuan when the conversion yields no text.
    content.closingCapital = capital.text.isEmpty() ? QStringLiteral("零元整") : capital.text;
    content.rows.reserve(static_cast<std::size_t>(history.entries.size()));
    for (const Entry &entry : history.entries)
        content.rows.push_back(rowOf(entry));
    content.printedOn = day(today);
    content.maker = maker;
    return content;
}

void setUpPage(QPrinter &printer) {
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 10, 15, 10), QPageLayout::Millimeter));
}

void preview(const Content &content, QWidget *parent) {
    // The render lambda captures the content by reference, so the caller's Content must stay alive
    // while the preview uses it.
    previewwindow::showPages(
        parent, QStringLiteral("statementPreview"), QStringLiteral("对账单预览"),
        QStringLiteral("对账单 ") + content.customer, [](QPrinter &printer) { setUpPage(printer); },
        [&content](QPrinter &printer) { render(printer, content); }, runner());
}

void setPreviewRunner(PreviewRunner runner) {
    // The qualification is needed because the parameter named runner hides the function of the
    // same name.
    statement::runner() = std::move(runner);
}

} // namespace ledger::statement

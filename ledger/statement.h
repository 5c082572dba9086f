#pragma once
// A customer's statement (对账单) for a range of dates on A4, as a banded report in the style of the
// sales slip: the shop's name and title on the first page, the customer and the range, the opening
// balance, the column header at the top of every page, a row per sale, repayment and correction with
// its running balance, and the closing balance in figures and in capitals.
#include "ledger/ledger.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace ledger::statement {

struct Row {
    QString date;      // yyyy-MM-dd
    QString reference; // the sale number, "收款（现金）", "更正 <sale number>"
    QString goods;     // a sale's or a corrected record's goods; a repayment's remark
    QString amount;    // what a sale or a correction adds ("0.00"); empty for a repayment
    QString repayment; // what a repayment takes off ("0.00"); empty otherwise
    QString balance;   // the balance after the row ("0.00")
};

struct Content {
    QString shopName;
    QString contact; // the slip's contact line under the title
    QString customer, phone, address;
    QString range; // "2014-08-01 至 2014-08-31"
    QString opening, closing; // "0.00"
    QString closingCapital;   // the closing balance in capitals ("零元整" for none)
    std::vector<Row> rows;
    QString printedOn; // yyyy-MM-dd
    QString maker;
};

// The statement of a history read for `from`..`to` (an invalid date: from the first or up to the
// last entry).
Content fill(const History &history, const Customer &customer, const QString &shopName,
             const QString &contact, const QDate &from, const QDate &to, const QDate &today,
             const QString &maker);

// A4 portrait, margins 15 mm left and right and 10 mm top and bottom, as the sales slip.
void setUpPage(QPrinter &printer);
// Paints the statement on the printer (begun here and ended); the number of pages, 0 when the
// printer could not be begun.
int render(QPrinter &printer, const Content &content);

// The statement in a print preview (modal), from which the user prints it.
void preview(const Content &content, QWidget *parent);
// What is done with the preview once it is set up; the program shows it. Tests print the previewed
// document to a file instead. An empty runner restores the program's.
using PreviewRunner = std::function<void(QPrintPreviewDialog &)>;
void setPreviewRunner(PreviewRunner runner);

} // namespace ledger::statement

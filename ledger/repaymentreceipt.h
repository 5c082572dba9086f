#pragma once
// The receipt of a repayment on the roll printer: the shop, the customer, what was paid and how, the
// balance before and after, who took it and a line for the customer's signature. Printed through the
// system printer as the POS receipt is, or as ESC/POS bytes when the roll printer is set up raw.
#include "ledger/ledger.h"
#include "printing/escposreceipt.h"
#include "printing/receipt.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct EscposSettings;

namespace ledger::repaymentreceipt {

struct Content {
    QString shopName; // the receipt's title
    QString closing;  // the receipt's closing line
    QString customer;
    qint64 repaymentId = 0;
    QDateTime when;
    QString method;
    double amount = 0; // > 0
    double before = 0, after = 0;
    QString remark;
    QString cashier; // who took the money
};

// The repayment's content from its customer's history; nothing when the history does not hold it
// (a deleted or unknown repayment).
std::optional<Content> fromHistory(const History &history, qint64 repaymentId, const QString &customer);

// "SK" and the repayment's number in six digits: what the customer quotes.
QString number(qint64 repaymentId);

// The lines as the system printer prints them (dots from the top, as receipt::render takes them).
std::vector<receipt::TextLine> layout(const Content &content);
// The ESC/POS bytes for a roll of the options' width; the drawer is never pulsed.
QByteArray bytes(const Content &content, const escpos::Options &options);

// Prints on the roll printer the settings name: the system's default printer for the System kind,
// otherwise the raw link. False with the reason in *error.
bool print(const Content &content, const EscposSettings &settings, QString *error = nullptr);

// The system path prints through receipt::printLines, so tests send it elsewhere with
// receipt::setRedirect.

} // namespace ledger::repaymentreceipt

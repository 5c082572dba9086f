#pragma once
// The credit limit asked about at a sale: whether a sale's debt takes its customer past the limit
// kept with them, and the question the cashier answers before it is written.
#include <QString>
#include <optional>

class Database;

namespace ledger {

struct CreditExcess {
    QString customer;    // as the customers list spells it
    double limit = 0;    // > 0
    double balance = 0;  // what they owe now
    double after = 0;    // what they would owe after the sale
};

// The excess when `debt` (> 0) added to what the customer owes now passes their limit (compared to
// the cent); nothing for a customer without a limit, one not in the list, an empty name or no debt.
std::optional<CreditExcess> creditExcess(Database &database, const QString &customerName, double debt);

// "超出赊账额度：张三的额度为 1000.00，本单后欠款 1200.00，是否继续？"
QString creditQuestion(const CreditExcess &excess);

} // namespace ledger

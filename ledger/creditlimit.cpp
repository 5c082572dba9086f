/*
 * Decides at a sale whether a debt would take a named customer over their credit limit, and words
 * the question put to the cashier. creditExcess reads the customer and their balance, rounding
 * both sides to the cent before comparing; creditQuestion only formats what it returns.
 */
#include "ledger/creditlimit.h"

#include "ledger/ledger.h"
#include "store/numbers.h"
#include "store/texts.h"

namespace ledger {

std::optional<CreditExcess> creditExcess(Database &database, const QString &customerName, double debt) {
    const QString name = trimBlanksAndControls(customerName);
    // Writing the test as `!(debt > 0)` also turns away NaN, as the limit test below does; a limit
    // of 0 means no limit.
    if (name.isEmpty() || !(debt > 0)) return std::nullopt;
    const auto customer = customerNamed(database, name);
    if (!customer || !(customer->creditLimit > 0)) return std::nullopt;
    const double balance = balanceOf(database, name);
    // In cents: a balance carried as 999.9999999 is the 1000.00 the customer sees.
    const double after = num::round(balance + debt, 2);
    if (after <= num::round(customer->creditLimit, 2)) return std::nullopt;
    return CreditExcess{customer->name, customer->creditLimit, num::round(balance, 2), after};
}

QString creditQuestion(const CreditExcess &excess) {
    return QStringLiteral("超出赊账额度：%1的额度为 %2，本单后欠款 %3，是否继续？")
        .arg(excess.customer, num::fixed2(excess.limit), num::fixed2(excess.after));
}

} // namespace ledger

#pragma once
// The list of the ledger window: its statement (one row per customer with the balance, the oldest
// unpaid sale and the last repayment) and the filter typed over it (a part of the name, or the
// pinyin initials of the name).
#include <QString>

namespace ledger {

// Columns ID, name, balance, oldest, last_repayment, credit_limit, by name. Only the customers with a
// balance unless `everyone`.
QString outstandingStatement(bool everyone);

// Whether a customer name is shown for the typed filter: an empty filter shows every name; otherwise
// the name holds the text (letters in either case), or its pinyin initials begin with it (张三: zs).
bool nameMatches(const QString &name, const QString &typed);

} // namespace ledger

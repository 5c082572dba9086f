// What each customer owes, read from the sales records, and the check of it against the ledger.
#include "ledger/ledger.h"
#include "ledger/ledgerlist.h"
#include "ledger/ledgerwrite.h"

#include "store/dataset.h"
#include "store/numbers.h"
#include "store/pinyin.h"
#include "store/texts.h"

#include <map>

namespace ledger {

namespace {
// What live repayments left over, by customer.
const char *const CreditByCustomer =
    "select p.customer_id, sum(a.amount) as credit from allocations a join repayments p on p.ID=a.repayment_id"
    " where a.record_id is null and p.deleted_time is null group by p.customer_id";
} // namespace

// Builds the list's statement: each customer's balance is the sum of [6] over records whose g
// matches the name case-insensitively, less the credit their live repayments left over; oldest is
// the earliest day1 of a positive [6], and last_repayment keeps the first ten characters of the
// latest live repayment's time. Passing true keeps every customer, settled ones too.
QString outstandingStatement(bool everyone) {
    QString statement = QStringLiteral(
        "select c.ID, c.name, coalesce(r.owed,0)-coalesce(k.credit,0) as balance, r.oldest,"
        " p.last_repayment, c.credit_limit from customers c"
        " left join (select lower(g) as owner, sum([6]) as owed, min(case when [6]>0 then day1 end) as oldest"
        "  from data1 where [6]<>0 group by lower(g)) r on r.owner=lower(c.name)"
        " left join (") + QLatin1String(CreditByCustomer) + QStringLiteral(") k on k.customer_id=c.ID"
        " left join (select customer_id, substr(max(time),1,10) as last_repayment from repayments"
        "  where deleted_time is null group by customer_id) p on p.customer_id=c.ID");
    // Drops balances under half a fen either way: 0.004 is left out, while -0.01 (credit left
    // over) stays listed.
    if (!everyone) statement += QStringLiteral(" where abs(coalesce(r.owed,0)-coalesce(k.credit,0))>=0.005");
    return statement + QStringLiteral(" order by c.name");
}

// An empty or blank filter matches every name; otherwise the typed text must appear in the name,
// or begin its pinyin initials, ignoring case.
bool nameMatches(const QString &name, const QString &typed) {
    const QString wanted = trimBlanksAndControls(typed);
    if (wanted.isEmpty()) return true;
    return name.contains(wanted, Qt::CaseInsensitive) ||
           pinyinInitials(name).startsWith(wanted, Qt::CaseInsensitive);
}

// Reads one customer's balance the way outstandingStatement reads the whole list. A name with no
// customers row has no credit taken off, so its balance is the records' sum alone.
double balanceOf(Database &database, const QString &customerName) {
    const QString name = trimBlanksAndControls(customerName);
    const double owed =
        database.scalar(QStringLiteral("select sum([6]) from data1 where lower(g)=lower(?) and [6]<>0"), {name})
            .toDouble();
    const QVariant customer =
        database.scalar(QStringLiteral("select ID from customers where lower(name)=lower(?)"), {name});
    const double credit = customer.isValid() ? detail::creditOf(database, customer.toLongLong()).value_or(0) : 0;
    return num::stored(owed - credit);
}

// A failed read gives an empty list, the same as nobody owing. A customer owing nothing but
// holding credit has no oldest date, so oldestUnpaid is an invalid QDate.
QList<Outstanding> outstanding(Database &database) {
    Dataset rows;
    QList<Outstanding> list;
    if (!rows.load(database, outstandingStatement(false))) return list;
    for (int row = 0; row < rows.rowCount(); ++row) {
        Outstanding line;
        line.customerId = rows.id(row);
        line.name = rows.text(row, 1);
        line.balance = num::stored(rows.number(row, 2));
        line.oldestUnpaid = QDate::fromString(rows.text(row, 3), QStringLiteral("yyyy-MM-dd"));
        line.lastRepayment = QDate::fromString(rows.text(row, 4), QStringLiteral("yyyy-MM-dd"));
        line.creditLimit = rows.number(row, 5);
        list.append(line);
    }
    return list;
}

// Compares, per customer, the records' balance (as in the list) with the ledger's own: credit-sale
// debts less live repayments plus each correction's change. If this read fails, a single line
// carrying the error text is returned instead.
QList<Mismatch> check(Database &database) {
    QList<Mismatch> found;
    Dataset rows;
    if (!rows.load(database,
                   QStringLiteral(
                       "select c.ID, c.name,"
                       " coalesce((select sum([6]) from data1 where lower(g)=lower(c.name) and [6]<>0),0)"
                       "  - coalesce(k.credit,0) as records,"
                       " coalesce((select sum(debt) from credit_sales where customer_id=c.ID),0)"
                       "  - coalesce((select sum(amount) from repayments where customer_id=c.ID and deleted_time is null),0)"
                       "  + coalesce((select sum(new_debt-old_debt) from debt_corrections where customer_id=c.ID),0)"
                       "  as ledger"
                       " from customers c left join (") +
                       QLatin1String(CreditByCustomer) + QStringLiteral(") k on k.customer_id=c.ID order by c.name")))
        return {{QStringLiteral("（核对失败：%1）").arg(database.errorText()), 0, 0}};
    for (int row = 0; row < rows.rowCount(); ++row) {
        const double records = rows.number(row, 2), inLedger = rows.number(row, 3);
        if (!detail::sameMoney(records, inLedger))
            found.append({rows.text(row, 1), num::stored(records), num::stored(inLedger)});
    }
    // Debts under a name the customers table does not know: the ledger has nothing for them.
    Dataset strays;
    // A failure here returns the mismatches already found without any notice. Names differing only
    // in case form one group shown under its smallest spelling, with a ledger value of 0.
    if (!strays.load(database,
                     QStringLiteral("select min(g), sum([6]) from data1 d where [6]<>0 and trim(coalesce(g,''))<>''"
                                    " and not exists (select 1 from customers c where lower(c.name)=lower(d.g))"
                                    " group by lower(g) order by min(g)")))
        return found;
    for (int row = 0; row < strays.rowCount(); ++row)
        if (!detail::sameMoney(strays.number(row, 1), 0))
            found.append({strays.text(row, 0), num::stored(strays.number(row, 1)), 0});
    return found;
}

} // namespace ledger

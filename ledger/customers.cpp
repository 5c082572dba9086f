// The customers table: looked up by name whatever the letters' case, added at a sale.
#include "ledger/ledger.h"
#include "ledger/ledgerwrite.h"

#include "store/dataset.h"
#include "store/numbers.h"
#include "store/texts.h"

#include <cmath>

namespace ledger {

using detail::Writing;

// Finds a customer by trimmed name, ignoring case. It returns nullopt for an empty name, a failed
// query or no match; only the first row returned is read.
std::optional<Customer> customerNamed(Database &database, const QString &name) {
    const QString trimmed = trimBlanksAndControls(name);
    if (trimmed.isEmpty()) return std::nullopt;
    Dataset rows;
    if (!rows.load(database,
                   QStringLiteral("select ID,name,phone,address,credit_limit,remark from customers "
                                  "where lower(name)=lower(?)"),
                   {trimmed}) ||
        rows.rowCount() == 0)
        return std::nullopt;
    Customer customer;
    customer.id = rows.id(0);
    customer.name = rows.text(0, 1);
    customer.phone = rows.text(0, 2);
    customer.address = rows.text(0, 3);
    customer.creditLimit = rows.number(0, 4);
    customer.remark = rows.text(0, 5);
    return customer;
}

// Adds a customer unless the insert conflicts, in which case the existing row keeps its own phone
// and address. Note that contact goes to phone and address to address, though the parameters come
// in the other order.
bool ensureCustomer(Database &database, const QString &name, const QString &address, const QString &contact,
                    QString *error) {
    const QString trimmed = trimBlanksAndControls(name);
    if (trimmed.isEmpty()) {
        Writing::say(error, QStringLiteral("客户名称不能为空！"));
        return false;
    }
    // Two tills naming the same new customer at once: the second finds the first's row and adds none.
    if (database.execute(QStringLiteral("insert into customers (name,phone,address) values (?,?,?) "
                                        "on conflict do nothing"),
                         {trimmed, trimBlanksAndControls(contact), trimBlanksAndControls(address)}))
        return true;
    Writing::say(error, database.errorText());
    return false;
}

bool saveCustomerDetails(Database &database, const Customer &customer, QString *error) {
    // The limit must be finite and not below 0; the message tells the user that 0 stands for no
    // limit.
    if (!std::isfinite(customer.creditLimit) || customer.creditLimit < 0) {
        Writing::say(error, QStringLiteral("赊账额度不能小于0（0表示不限额度）！"));
        return false;
    }
    // Checks the row by ID first, so a customer removed since the dialog opened gets a message
    // naming them instead of an update that changes no rows.
    const QVariant found = database.scalar(QStringLiteral("select count(*) from customers where ID=?"), {customer.id});
    if (!found.isValid()) {
        Writing::say(error, database.errorText());
        return false;
    }
    if (found.toInt() == 0) {
        Writing::say(error, QStringLiteral("客户“%1”已不在客户表中。").arg(customer.name));
        return false;
    }
    // Name and ID are not written; only the four details change.
    if (database.execute(QStringLiteral("update customers set phone=?, address=?, credit_limit=?, remark=? where ID=?"),
                         {trimBlanksAndControls(customer.phone), trimBlanksAndControls(customer.address),
                          customer.creditLimit, trimBlanksAndControls(customer.remark), customer.id}))
        return true;
    Writing::say(error, database.errorText());
    return false;
}

// Records a sale after its data1 row exists. It makes sure the named customer is in the list, with
// the record's h and i as address and contact, then adds a credit_sales row when the record
// carries debt. A missing record is no error.
bool noteSale(Database &database, qint64 recordId, QString *error) {
    Dataset record;
    if (!record.load(database, QStringLiteral("select g,h,i,day1,z,a,[6] from data1 where ID=?"), {recordId})) {
        Writing::say(error, database.errorText());
        return false;
    }
    if (record.rowCount() == 0) return true;
    const QString name = trimBlanksAndControls(record.text(0, 0));
    if (!name.isEmpty() && !ensureCustomer(database, name, record.text(0, 1), record.text(0, 2), error))
        return false;
    const double debt = record.number(0, 6);
    // A sale without debt adds no credit_sales row, so it never appears in a customer's history.
    if (debt == 0) return true;
    // An unnamed record's debt is kept with a NULL customer.
    const QVariant customer =
        name.isEmpty() ? QVariant()
                       : database.scalar(QStringLiteral("select ID from customers where lower(name)=lower(?)"), {name});
    if (database.execute(QStringLiteral("insert into credit_sales (record_id,customer_id,day1,z,a,debt) "
                                        "values (?,?,?,?,?,?)"),
                         {recordId, customer,
                          record.value(0, 3), record.value(0, 4), record.value(0, 5), debt}))
        return true;
    Writing::say(error, database.errorText());
    return false;
}

namespace detail {

// Returns -1 when the query fails, 0 when no customer has the name, otherwise the ID, with the
// stored spelling in storedName when asked. The for update holds the row for the rest of the
// caller's transaction.
qint64 lockCustomer(Database &database, const QString &name, QString *storedName) {
    Dataset row;
    if (!row.load(database, QStringLiteral("select ID,name from customers where lower(name)=lower(?) for update"),
                  {trimBlanksAndControls(name)}))
        return -1;
    if (row.rowCount() == 0) return 0;
    if (storedName) *storedName = row.text(0, 1);
    return row.id(0);
}

// The customer's credit is what their live repayments allocated to no record, including what
// forgetRecord freed by clearing record_id.
std::optional<double> creditOf(Database &database, qint64 customerId) {
    Dataset sum;
    if (!sum.load(database,
                  QStringLiteral("select sum(a.amount) from allocations a join repayments p on p.ID=a.repayment_id "
                                 "where p.customer_id=? and a.record_id is null and p.deleted_time is null"),
                  {customerId}))
        return std::nullopt;
    return sum.number(0, 0);
}

} // namespace detail
} // namespace ledger

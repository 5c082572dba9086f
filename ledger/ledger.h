#pragma once
// The customers' credit: who owes what, repayments spread over the oldest debts first, corrections
// of a record's debt, and the check that the balance kept in the sales records agrees with the
// ledger's history. The sales records' debt column (`6`) stays the one figure every other window
// shows; the ledger only ever writes it inside the transaction that records why it changed.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace ledger {

struct Customer {
    qint64 id = 0;
    QString name;
    QString phone;
    QString address;
    double creditLimit = 0; // 0: no limit
    QString remark;
};

// The customer of that name, compared regardless of letter case; none when there is no such customer.
std::optional<Customer> customerNamed(Database &database, const QString &name);
// Adds a customer of that name (trimmed) unless one exists; the address and contact are kept for a
// new one only. Used by the sale panel when a new name is typed at a sale. False with the reason.
bool ensureCustomer(Database &database, const QString &name, const QString &address, const QString &contact,
                    QString *error = nullptr);

// Keeps a customer's telephone, address, credit limit (0: none) and remark; the name stays, as the sales
// records spell it. A limit that is negative or not a figure, or a customer no longer there, is refused
// with the reason and nothing is written.
bool saveCustomerDetails(Database &database, const Customer &customer, QString *error = nullptr);

// Inside the transaction of a sale that has just stored the sales record: the customer of a new name is
// added, and a debt the record was written with is kept as the record's original debt. False with the
// reason (the caller rolls the sale back).
bool noteSale(Database &database, qint64 recordId, QString *error = nullptr);

// What the customer owes now: the sum of the debts of their sales records less any credit a repayment
// left over. Negative when the shop owes the customer.
double balanceOf(Database &database, const QString &customerName);

// One line of the ledger list: a customer with something outstanding.
struct Outstanding {
    qint64 customerId = 0;
    QString name;
    double balance = 0;
    QDate oldestUnpaid;    // the sale date of the oldest record with debt left
    QDate lastRepayment;   // invalid when none
    double creditLimit = 0;
};
// Every customer whose balance is not zero, by name.
QList<Outstanding> outstanding(Database &database);

enum class EntryKind { Sale, Repayment, Correction };
// One line of a customer's history, oldest first.
struct Entry {
    EntryKind kind = EntryKind::Sale;
    qint64 id = 0;          // the sales record (0 once deleted), the repayment or the correction
    QDateTime when;         // a sale: its date at 00:00; others: when they were written
    QString saleNumber;     // sales and corrections
    QString goods;          // sales: the goods name; corrections: the goods of the corrected record
    double amount = 0;      // what it adds to the balance: + owed by a sale, - a repayment, +/- a correction
    QString method;         // repayments: 现金/微信/支付宝/银行转账/其他
    QString user;
    QString remark;         // repayments; corrections: the reason or the old and new figure
    double balanceAfter = 0;
};
struct History {
    double openingBalance = 0; // the balance before `from`
    QList<Entry> entries;      // from..to inclusive
    double closingBalance = 0;
};
// A customer's history; invalid dates stand for the first and the last entry.
History historyOf(Database &database, qint64 customerId, const QDate &from = {}, const QDate &to = {});

inline const QStringList &methods() {
    static const QStringList list{QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("支付宝"),
                                  QStringLiteral("银行转账"), QStringLiteral("其他")};
    return list;
}

struct Repayment {
    QString customerName;
    double amount = 0; // > 0
    QString method;
    QString remark;
    QString user;
};
// Writes the repayment, its allocations to the oldest debts first and the lowered debts of those
// records, in one transaction from the rows as stored. More than the balance is refused with a
// message unless `allowCredit` (the rest is kept as the customer's credit). The new repayment's id.
std::optional<qint64> takeRepayment(Database &database, const Repayment &repayment, bool allowCredit,
                                    const QDateTime &now, QString *error = nullptr);
// Reverses exactly the allocations of that repayment and marks it deleted with the reason and user.
bool deleteRepayment(Database &database, qint64 repaymentId, const QString &reason, const QString &user,
                     const QDateTime &now, QString *error = nullptr);
// Sets a sales record's debt to `newDebt` and writes the correction (old figure, new figure, user,
// time, reason) in the same transaction. The same figure writes nothing. Joins the caller's
// transaction when one is open.
bool correctDebt(Database &database, qint64 salesRecordId, double newDebt, const QString &user,
                 const QDateTime &now, QString *error = nullptr, const QString &reason = {});
// Before a sales record is deleted, inside the deletion's transaction: what repayments paid on it
// becomes the customer's credit, and the record's whole debt (still owed and paid) is written off by a
// correction; the ledger keeps the original debt and the corrections, no row names the record any more.
bool forgetRecord(Database &database, qint64 salesRecordId, const QString &user, const QDateTime &now,
                  QString *error = nullptr);
// Before a sales record is given another customer name, inside the change's transaction: its original
// debt goes with it to that customer (added when new). Refused while repayments or corrections name
// the record: they belong to the customer it had.
bool moveRecord(Database &database, qint64 salesRecordId, const QString &newCustomer, QString *error = nullptr);

// A customer where the debts kept in the sales records and the ledger's history disagree.
struct Mismatch {
    QString name;
    double inRecords = 0; // sum of the records' debts less credit
    double inLedger = 0;  // original debts - repayments +/- corrections
};
QList<Mismatch> check(Database &database);

} // namespace ledger

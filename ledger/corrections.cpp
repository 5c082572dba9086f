// The changes of a sales record's debt that are not repayments: a correction typed by the user, the
// deletion of the record and its move to another customer, each written with the reason in the ledger.
#include "ledger/ledger.h"
#include "ledger/ledgerwrite.h"

#include "store/dataset.h"
#include "store/numbers.h"
#include "store/texts.h"

namespace ledger {

using detail::Writing;

namespace {
// The customer a record's name stands for (added when new); a NULL value for a record without a name.
bool customerOfName(Database &database, const QString &name, QVariant *id, QString *error) {
    // The name is trimmed of blanks and control characters first, so a record naming " Wang "
    // finds the same customer row as "Wang".
    const QString trimmed = trimBlanksAndControls(name);
    *id = QVariant();
    // A record without a name is not a failure. It returns true with the id left as the NULL
    // QVariant set above, so the correction row gets a NULL customer_id.
    if (trimmed.isEmpty()) return true;
    // Adds the customer when no row matches. An existing row is left as it is, so the lookup below
    // finds either one.
    if (!ensureCustomer(database, trimmed, {}, {}, error)) return false;
    *id = database.scalar(QStringLiteral("select ID from customers where lower(name)=lower(?)"), {trimmed});
    // An invalid QVariant means the query failed or found no row; either way the database's error
    // text is what gets reported.
    if (id->isValid()) return true;
    Writing::say(error, database.errorText());
    return false;
}

// Appends one debt_corrections row, with the user and reason trimmed. The record's z and a are
// copied in, and historyOf reads them from this row, so they show even after the record is gone.
bool writeCorrection(Database &database, qint64 recordId, const QVariant &customer, double oldDebt, double newDebt,
                     const QString &user, const QDateTime &now, const QString &reason, const QVariant &saleNumber,
                     const QVariant &goods) {
    return database.execute(
        QStringLiteral("insert into debt_corrections (record_id,customer_id,old_debt,new_debt,username,time,reason,z,a) "
                       "values (?,?,?,?,?,?,?,?,?)"),
        {recordId, customer, oldDebt, newDebt, trimBlanksAndControls(user), detail::timeText(now),
         trimBlanksAndControls(reason), saleNumber, goods});
}
} // namespace

// Works in one transaction: begin, read and lock the record, write the new debt with its
// correction, commit. Once begin has succeeded, every exit goes through the Writing object rather
// than a bare return.
bool correctDebt(Database &database, qint64 salesRecordId, double newDebt, const QString &user,
                 const QDateTime &now, QString *error, const QString &reason) {
    Writing writing(database);
    if (!writing.begin(error)) return false;
    Dataset record;
    // The for update keeps another till from changing the same record between this read and the
    // update below. The columns are the name g, the debt [6], and the z and a copied into the
    // correction.
    if (!record.load(database, QStringLiteral("select g,[6],z,a from data1 where ID=? for update"), {salesRecordId}))
        return writing.failed(error);
    // A record deleted meanwhile is refused with a message, unlike forgetRecord, which commits
    // quietly.
    if (record.rowCount() == 0) return writing.refused(error, QStringLiteral("该销售记录已经不存在！"));
    const double oldDebt = record.number(0, 1);
    // Compared after num::stored, so the equality test sees the figure as it would be written, not
    // as it was typed.
    const double debt = num::stored(newDebt);
    // No change writes nothing, neither the update nor a correction row, but the transaction is
    // still committed.
    if (debt == oldDebt) return writing.commit(error);
    QVariant customer;
    QString why;
    // The customer is looked up, and added when missing, before anything is written, so a failure
    // here leaves the debt untouched.
    if (!customerOfName(database, record.text(0, 0), &customer, &why)) return writing.refused(error, why);
    // The debt and its correction are written in the same transaction; if either fails, the
    // Writing object's failed path is taken and commit is never reached.
    if (!database.execute(QStringLiteral("update data1 set [6]=? where ID=?"), {debt, salesRecordId}) ||
        !writeCorrection(database, salesRecordId, customer, oldDebt, debt, user, now, reason, record.value(0, 2),
                         record.value(0, 3)))
        return writing.failed(error);
    return writing.commit(error);
}

bool forgetRecord(Database &database, qint64 salesRecordId, const QString &user, const QDateTime &now,
                  QString *error) {
    Writing writing(database);
    if (!writing.begin(error)) return false;
    Dataset record;
    if (!record.load(database, QStringLiteral("select g,[6],z,a from data1 where ID=? for update"), {salesRecordId}))
        return writing.failed(error);
    // A record already gone counts as forgotten: the transaction commits with nothing written.
    if (record.rowCount() == 0) return writing.commit(error);
    Dataset paid;
    // Only allocations of repayments that are not deleted count toward what was paid on this
    // record.
    if (!paid.load(database,
                   QStringLiteral("select sum(a.amount) from allocations a join repayments p on p.ID=a.repayment_id "
                                  "where a.record_id=? and p.deleted_time is null"),
                   {salesRecordId}))
        return writing.failed(error);
    const double repaid = paid.number(0, 0);
    // The whole debt the record stood for goes: what is still owed, and what repayments paid on it,
    // which becomes the customer's credit (the goods came back; the money stays the customer's).
    const double written = num::stored(record.number(0, 1) + repaid);
    // A record with nothing owed and nothing repaid leaves no correction row.
    if (written != 0) {
        QVariant customer;
        QString why;
        if (!customerOfName(database, record.text(0, 0), &customer, &why)) return writing.refused(error, why);
        QString reason = QStringLiteral("删除销售记录");
        if (repaid != 0) reason += QStringLiteral("，已收的 %1 转为客户预存").arg(num::fixed2(repaid));
        if (!writeCorrection(database, salesRecordId, customer, written, 0, user, now, reason, record.value(0, 2),
                             record.value(0, 3)))
            return writing.failed(error);
    }
    // Nothing keeps naming the record: on data.mdb a new record may take its ID again.
    for (const char *table : {"allocations", "credit_sales", "debt_corrections"})
        if (!database.execute(QStringLiteral("update %1 set record_id=NULL where record_id=?").arg(QLatin1String(table)),
                              {salesRecordId}))
            return writing.failed(error);
    return writing.commit(error);
}

bool moveRecord(Database &database, qint64 salesRecordId, const QString &newCustomer, QString *error) {
    Writing writing(database);
    if (!writing.begin(error)) return false;
    // One query tells both whether the record exists and whether it already names the new
    // customer, case aside; a NULL name compares as empty.
    const QVariant same = database.scalar(
        QStringLiteral("select case when lower(coalesce(g,''))=lower(?) then 1 else 0 end from data1 where ID=?"),
        {trimBlanksAndControls(newCustomer), salesRecordId});
    // An invalid result (no such record, or the query failing) and the same name both commit with
    // nothing changed.
    if (!same.isValid() || same.toInt() == 1) return writing.commit(error);
    const QVariant history = database.scalar(
        QStringLiteral("select (select count(*) from allocations where record_id=?)"
                       " + (select count(*) from debt_corrections where record_id=?)"),
        {salesRecordId, salesRecordId});
    if (!history.isValid()) return writing.failed(error);
    // A record with any allocation or correction keeps its customer, because those rows carry the
    // old customer's id.
    if (history.toLongLong() > 0)
        return writing.refused(error, QStringLiteral("这条销售记录已有收款或欠款更正，不能改到别的客户名下！"));
    QVariant customer;
    QString why;
    if (!customerOfName(database, newCustomer, &customer, &why)) return writing.refused(error, why);
    // Only the credit_sales row's customer changes here, and an empty new name sets it to NULL;
    // data1's own name column is not written by this function.
    if (!database.execute(QStringLiteral("update credit_sales set customer_id=? where record_id=?"),
                          {customer, salesRecordId}))
        return writing.failed(error);
    return writing.commit(error);
}

} // namespace ledger

// Repayments: spread over the customer's oldest debts, and taken back exactly as they were spread.
#include "ledger/ledger.h"
#include "ledger/ledgerwrite.h"

#include "store/dataset.h"
#include "store/numbers.h"
#include "store/texts.h"
#include "users/restrictions.h"

namespace ledger {

using detail::Writing;

std::optional<qint64> takeRepayment(Database &database, const Repayment &repayment, bool allowCredit,
                                    const QDateTime &now, QString *error) {
    const double amount = num::stored(repayment.amount);
    if (!(amount > 0)) {
        Writing::say(error, QStringLiteral("收款金额必须大于0！"));
        return std::nullopt;
    }
    if (!methods().contains(repayment.method)) {
        Writing::say(error, QStringLiteral("请选择收款方式！"));
        return std::nullopt;
    }
    Writing writing(database);
    if (!writing.begin(error)) return std::nullopt;
    const auto engineFailed = [&] {
        writing.failed(error);
        return std::optional<qint64>();
    };
    const auto refused = [&](const QString &why) {
        writing.refused(error, why);
        return std::optional<qint64>();
    };
    QString name;
    const qint64 customer = detail::lockCustomer(database, repayment.customerName, &name);
    if (customer < 0) return engineFailed();
    if (customer == 0)
        return refused(QStringLiteral("没有客户“%1”！").arg(trimBlanksAndControls(repayment.customerName)));

    // The debts as stored now, oldest first, held until the commit: a second till repaying the same
    // customer waits here and then sees what this one left.
    Dataset debts;
    if (!debts.load(database,
                    QStringLiteral("select ID,[6] from data1 where lower(g)=lower(?) and [6]<>0 "
                                   "order by day1, ID for update"),
                    {name}))
        return engineFailed();
    const std::optional<double> credit = detail::creditOf(database, customer);
    if (!credit) return engineFailed();
    double owed = 0;
    for (int row = 0; row < debts.rowCount(); ++row)
        owed += debts.number(row, 1);
    const double balance = num::stored(owed - *credit);
    if (!allowCredit && amount > balance && !detail::sameMoney(amount, balance))
        return refused(QStringLiteral("收款金额 %1 超过客户“%2”的欠款余额 %3！")
                           .arg(num::fixed2(amount), name, num::fixed2(balance)));

    if (!database.execute(QStringLiteral("insert into repayments (time,customer_id,amount,method,username,remark) "
                                         "values (?,?,?,?,?,?)"),
                          {detail::timeText(now), customer, amount, repayment.method,
                           trimBlanksAndControls(repayment.user), trimBlanksAndControls(repayment.remark)}))
        return engineFailed();
    const qint64 id = database.lastInsertId();
    const auto allocate = [&](const QVariant &record, double share) {
        return database.execute(
            QStringLiteral("insert into allocations (repayment_id,record_id,amount) values (?,?,?)"),
            {id, record, share});
    };
    double left = amount;
    for (int row = 0; row < debts.rowCount() && left > 0; ++row) {
        const double debt = debts.number(row, 1);
        if (debt <= 0) continue; // a return's negative debt is no debt to pay
        const double share = std::min(left, debt);
        if (!database.execute(QStringLiteral("update data1 set [6]=? where ID=?"),
                              {num::stored(debt - share), debts.id(row)}) ||
            !allocate(debts.id(row), share))
            return engineFailed();
        left = num::stored(left - share);
    }
    if (left > 0 && !allocate(QVariant(), left)) return engineFailed();
    if (!writing.commit(error)) return std::nullopt;
    return id;
}

bool deleteRepayment(Database &database, qint64 repaymentId, const QString &reason, const QString &user,
                     const QDateTime &now, QString *error) {
    if (restrictions::appliesTo(user)) {
        Writing::say(error, QStringLiteral("只有超级管理员可以删除收款！"));
        return false;
    }
    const QString why = trimBlanksAndControls(reason);
    if (why.isEmpty()) {
        Writing::say(error, QStringLiteral("请输入删除收款的原因！"));
        return false;
    }
    Writing writing(database);
    if (!writing.begin(error)) return false;
    // The customer first, as every ledger write locks it, then the repayment itself.
    const QVariant customer =
        database.scalar(QStringLiteral("select customer_id from repayments where ID=?"), {repaymentId});
    if (!customer.isValid()) return writing.refused(error, QStringLiteral("这笔收款已经不存在！"));
    Dataset locked;
    if (!locked.load(database, QStringLiteral("select ID from customers where ID=? for update"), {customer}) ||
        !locked.load(database, QStringLiteral("select ID,deleted_time from repayments where ID=? for update"),
                     {repaymentId}))
        return writing.failed(error);
    if (locked.rowCount() == 0) return writing.refused(error, QStringLiteral("这笔收款已经不存在！"));
    if (!locked.text(0, 1).isEmpty()) return writing.refused(error, QStringLiteral("这笔收款已经删除过了！"));

    // Each record gets back what the repayment took from it, whatever its debt is now. A share whose
    // record was deleted since went to the customer's credit with the deletion (the allocation lost its
    // record), so taking the repayment back takes that credit back: the balance rises by exactly the
    // repayment either way.
    Dataset shares;
    if (!shares.load(database, QStringLiteral("select record_id,amount from allocations where repayment_id=? "
                                              "and record_id is not null order by record_id"),
                     {repaymentId}))
        return writing.failed(error);
    for (int row = 0; row < shares.rowCount(); ++row) {
        Dataset record;
        if (!record.load(database, QStringLiteral("select ID,[6] from data1 where ID=? for update"),
                         {shares.value(row, 0)}))
            return writing.failed(error);
        if (record.rowCount() == 0) continue; // gone some other way: the check shows the difference
        if (!database.execute(QStringLiteral("update data1 set [6]=? where ID=?"),
                              {num::stored(record.number(0, 1) + shares.number(row, 1)), record.id(0)}))
            return writing.failed(error);
    }
    if (!database.execute(QStringLiteral("update repayments set deleted_time=?,deleted_user=?,deleted_reason=? "
                                         "where ID=?"),
                          {detail::timeText(now), trimBlanksAndControls(user), why, repaymentId}))
        return writing.failed(error);
    return writing.commit(error);
}

} // namespace ledger

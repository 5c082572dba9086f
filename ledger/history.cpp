// A customer's history: the debts of the credit sales, the repayments and the corrections in the order
// they happened, each with the balance after it.
#include "ledger/ledger.h"

#include "store/dataset.h"
#include "store/numbers.h"

#include <algorithm>

namespace ledger {

namespace {
struct Sortable {
    QString key; // "yyyy-MM-dd hh:mm:ss"
    Entry entry;
};

// The stored dates and times are written in one fixed form, and read here digit by digit: parsing
// them by their format string, which is read anew for every text, cost more than the rest of reading
// a long history. Any text of another shape, or figures out of range, are left to the format parser,
// so the result is always the one it gives.
int digitsAt(const QString &text, qsizetype at, int count) {
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t digit = text.at(i).unicode();
        if (digit < u'0' || digit > u'9') return -1;
        value = value * 10 + (digit - u'0');
    }
    return value;
}

// "yyyy-MM-dd"
QDate fixedDay(const QString &text) {
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-') return {};
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    return year < 0 || month < 0 || day < 0 ? QDate() : QDate(year, month, day);
}

QDate dayOf(const QString &text) {
    if (text.size() == 10) {
        const QDate day = fixedDay(text);
        if (day.isValid()) return day;
    }
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// "yyyy-MM-dd hh:mm:ss"
QDateTime timeOf(const QString &text) {
    if (text.size() == 19 && text.at(10) == u' ' && text.at(13) == u':' && text.at(16) == u':') {
        const QDate day = fixedDay(text);
        const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
        if (day.isValid() && hour >= 0 && minute >= 0 && second >= 0 && QTime::isValid(hour, minute, second)) {
            const QTime time(hour, minute, second);
            const QDateTime moment(day, time);
            // A local time that does not exist (a clock put forward) is left to the format parser too.
            if (moment.isValid() && moment.date() == day && moment.time() == time) return moment;
        }
    }
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
} // namespace

History historyOf(Database &database, qint64 customerId, const QDate &from, const QDate &to) {
    std::vector<Sortable> all;
    Dataset rows;
    if (rows.load(database,
                  QStringLiteral("select s.ID, s.record_id, s.day1, coalesce(d.z, s.z), s.a, s.debt from credit_sales s"
                                 " left join data1 d on d.ID=s.record_id where s.customer_id=?"),
                  {customerId})) {
        for (int row = 0; row < rows.rowCount(); ++row) {
            Entry entry;
            entry.kind = EntryKind::Sale;
            entry.id = qint64(rows.number(row, 1));
            const QString day = rows.text(row, 2);
            entry.when = QDateTime(dayOf(day), QTime(0, 0));
            entry.saleNumber = rows.text(row, 3);
            entry.goods = rows.text(row, 4);
            entry.amount = rows.number(row, 5);
            all.push_back({day.isEmpty() ? QString() : day + QStringLiteral(" 00:00:00"), entry});
        }
    }
    if (rows.load(database,
                  QStringLiteral("select ID, time, amount, method, username, remark from repayments"
                                 " where customer_id=? and deleted_time is null"),
                  {customerId})) {
        for (int row = 0; row < rows.rowCount(); ++row) {
            Entry entry;
            entry.kind = EntryKind::Repayment;
            entry.id = rows.id(row);
            entry.when = timeOf(rows.text(row, 1));
            entry.amount = -rows.number(row, 2);
            entry.method = rows.text(row, 3);
            entry.user = rows.text(row, 4);
            entry.remark = rows.text(row, 5);
            all.push_back({rows.text(row, 1), entry});
        }
    }
    if (rows.load(database,
                  QStringLiteral("select ID, time, z, a, old_debt, new_debt, username, reason from debt_corrections"
                                 " where customer_id=?"),
                  {customerId})) {
        for (int row = 0; row < rows.rowCount(); ++row) {
            Entry entry;
            entry.kind = EntryKind::Correction;
            entry.id = rows.id(row);
            entry.when = timeOf(rows.text(row, 1));
            entry.saleNumber = rows.text(row, 2);
            entry.goods = rows.text(row, 3);
            const double oldDebt = rows.number(row, 4), newDebt = rows.number(row, 5);
            entry.amount = num::stored(newDebt - oldDebt);
            entry.user = rows.text(row, 6);
            const QString figures =
                QStringLiteral("欠款 %1 改为 %2").arg(num::display2(oldDebt), num::display2(newDebt));
            const QString reason = rows.text(row, 7);
            entry.remark = reason.isEmpty() ? figures : reason + QStringLiteral("（") + figures + QStringLiteral("）");
            all.push_back({rows.text(row, 1), entry});
        }
    }
    // Same moment: the sale, then its repayment, then a correction; each kind in the order written.
    std::stable_sort(all.begin(), all.end(), [](const Sortable &a, const Sortable &b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.entry.kind != b.entry.kind) return int(a.entry.kind) < int(b.entry.kind);
        return a.entry.id < b.entry.id;
    });

    History history;
    double balance = 0;
    for (Sortable &item : all) {
        const QDate day = item.entry.when.date();
        balance = num::stored(balance + item.entry.amount);
        if (from.isValid() && (!day.isValid() || day < from)) {
            history.openingBalance = balance;
            continue;
        }
        if (to.isValid() && day.isValid() && day > to) continue;
        item.entry.balanceAfter = balance;
        history.entries.append(item.entry);
    }
    history.closingBalance = history.entries.isEmpty() ? history.openingBalance : history.entries.last().balanceAfter;
    return history;
}

} // namespace ledger

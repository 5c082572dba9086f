#pragma once
// What the ledger's writes share (ledger/ only): a transaction of their own, or the caller's when one
// is open (a sale, a deletion of a sales record), and the messages of a refused write.
#include "store/database.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace ledger::detail {

// Begins a transaction unless the caller holds one; commits or rolls back only its own. A write that
// joined the caller's leaves the rollback to the caller, who must not commit after a failure.
class Writing {
  public:
    explicit Writing(Database &database) : m_database(database), m_own(!database.inTransaction()) {}
    ~Writing() {
        if (m_own && m_open) m_database.rollback();
    }
    Writing(const Writing &) = delete;
    Writing &operator=(const Writing &) = delete;

    bool begin(QString *error) {
        if (!m_own) return true;
        m_open = m_database.begin();
        if (!m_open) say(error, m_database.errorText());
        return m_open;
    }
    bool commit(QString *error) {
        if (!m_own) return true;
        m_open = false;
        if (m_database.commit()) return true;
        say(error, m_database.errorText());
        return false;
    }
    // The engine's reason for the step that failed.
    bool failed(QString *error) { return refused(error, m_database.errorText()); }
    // A reason of the ledger's own.
    bool refused(QString *error, const QString &why) {
        say(error, why);
        if (m_own && m_open) m_database.rollback();
        m_open = false;
        return false;
    }

    static void say(QString *error, const QString &why) {
        if (error) *error = why;
    }

  private:
    Database &m_database;
    bool m_own;
    bool m_open = false;
};

inline QString timeText(const QDateTime &when) {
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Two money figures are the same when they differ by less than half a fen.
inline bool sameMoney(double a, double b) {
    return a - b < 0.005 && b - a < 0.005;
}

// The customer's ID locked for the rest of the transaction (every ledger write of one customer waits
// for the one before it on the server); 0 when there is none of that name; -1 on an engine failure.
qint64 lockCustomer(Database &database, const QString &name, QString *storedName = nullptr);

// The customer's credit left over: what live repayments could not allocate to any record.
std::optional<double> creditOf(Database &database, qint64 customerId);

} // namespace ledger::detail

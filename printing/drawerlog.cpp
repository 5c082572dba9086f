/*
 * Stores and lists cash drawer openings in drawer_log through Database: record advances the id
 * counter and inserts one row, and newest reads the latest rows back as Entry values.
 */
#include "printing/drawerlog.h"

#include "store/database.h"
#include "store/dataset.h"
#include "store/identitycounters.h"

namespace drawerlog {

bool record(Database &database, const QString &user, const QString &saleNumber, const QString &reason,
            const QDateTime &when, QString *error) {
    // Rows copied from data.mdb keep their IDs; the server's counter must be past them first.
    const bool ok = identitycounters::catchUp(database, "drawer_log", "id") &&
                    database.execute(QStringLiteral("insert into drawer_log (opened,username,sale_number,reason)"
                                                    " values (?,?,?,?)"),
                                     {when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), user, saleNumber, reason});
    // The && stops at the first false step, so errorText comes from whichever step failed; a null
    // error pointer skips it.
    if (!ok && error) *error = database.errorText();
    return ok;
}

std::optional<QList<Entry>> newest(Database &database, int limit, QString *error) {
    Dataset rows;
    // A negative limit becomes 0 and so lists nothing.
    if (!rows.load(database,
                   QStringLiteral("select opened,username,sale_number,reason from drawer_log"
                                  " order by opened desc, ID desc limit %1")
                       .arg(qMax(0, limit)))) {
        if (error) *error = database.errorText();
        return std::nullopt;
    }
    QList<Entry> entries;
    entries.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row)
        entries.append({rows.text(row, 0), rows.text(row, 1), rows.text(row, 2), rows.text(row, 3)});
    return entries;
}

} // namespace drawerlog

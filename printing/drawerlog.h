#pragma once
// The cash drawer log (table drawer_log): every opening of the drawer, with who opened it, the sale it
// was opened for, or the reason given when it was opened without a sale.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

namespace drawerlog {

struct Entry {
    QString time; // "yyyy-MM-dd hh:mm:ss"
    QString user;
    QString saleNumber; // empty for an opening without a sale
    QString reason;
};

// Stores one opening. False with the engine's reason in *error; nothing is stored then.
bool record(Database &database, const QString &user, const QString &saleNumber, const QString &reason,
            const QDateTime &when, QString *error = nullptr);

// The newest `limit` openings, newest first (openings of one second in the order they were stored,
// the last first). std::nullopt with the reason in *error when the table cannot be read.
std::optional<QList<Entry>> newest(Database &database, int limit, QString *error = nullptr);

} // namespace drawerlog

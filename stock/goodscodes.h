#pragma once
// The codes a goods row has beside its own (column c): a case's code with the units it holds, a second
// supplier's code for the same units. They are stored with their row (table goods_codes), written in
// the stock-in's transaction, and found by an index on the code, as a scan looks them up. A code names
// one goods: the same goods stocked twice (the same name and model) shares its codes; other goods may
// not take them.
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class Database;

namespace goodscodes {

struct ExtraCode {
    QString code;
    double pack = 1; // the units one scan of the code sells; 1 for a unit's code
    bool operator==(const ExtraCode &) const = default;
};
using ExtraCodes = QList<ExtraCode>;

// The row's extra codes, in the order of their codes; nothing when they could not be read (the
// engine's message in database.errorText()).
std::optional<ExtraCodes> ofRow(Database &database, qint64 goodsId);
// Puts `codes` in place of the row's extra codes. Meant for the caller's transaction.
bool replace(Database &database, qint64 goodsId, const ExtraCodes &codes);

// The rows holding `code` as an extra code, with the units it sells there (an index look-up).
std::optional<QHash<qint64, double>> packsOf(Database &database, const QString &code);

// The IDs of those rows, in order; none when the look-up failed.
QList<qint64> holdersOf(Database &database, const QString &code);

// Other goods (another name or model than `name` / `model`, another row than `exceptId`) that hold
// `code` as an extra code, or (Codes::All) as their own code too.
enum class Codes { Extra, All };
struct Owner {
    QString name;
    QString model;
};
struct OwnerLookup {
    bool failed = false; // the engine's message in database.errorText()
    std::optional<Owner> other;
};
OwnerLookup otherOwner(Database &database, const QString &code, const QString &name, const QString &model,
                       Codes among, qint64 exceptId = -1);
// "编码“…”已是商品“name（model）”的编码，不能再用于别的商品！"
QString takenMessage(const QString &code, const Owner &owner);

// The first code other goods hold, as the message that refuses it: the row's own code `mainCode` when
// it is an extra code of other goods, or one of `codes` held by other goods in any way. Empty when
// none; *failed when the look-up failed. The row being changed is `exceptId` (-1 for a new one).
QString firstTaken(Database &database, const QString &mainCode, const ExtraCodes &codes, const QString &name,
                   const QString &model, qint64 exceptId, bool *failed);

// What the pack-quantity field of an extra code holds: a number above 0, or nothing.
std::optional<double> parsePack(const QString &text);

// One row of the goods list as a scan weighs it.
struct ListedRow {
    qint64 id = -1;
    QString name;  // a
    QString model; // b
    QString stockInDate; // day1
    double stock = 0;    // 7
};
// The row a scanned code sells from, and the units it sells.
struct ScanChoice {
    int row = -1; // none: the rows must be chosen from by hand
    double pack = 1;
};
// `rows` are the rows the code lists, `packs` the rows holding it as an extra code (packsOf). One
// listed row is sold from. Rows of one goods (its batches) sell from the oldest stock-in (then the
// lowest ID) whose stock covers the units the code sells, else the oldest with any stock, else the
// newest; a row `chosenId` picked beforehand among them wins. Rows of different goods are sold from
// only when one was picked.
ScanChoice choose(const QList<ListedRow> &rows, const QHash<qint64, double> &packs, qint64 chosenId);

} // namespace goodscodes

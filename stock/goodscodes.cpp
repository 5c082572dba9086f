/*
 * Reads, writes and checks the extra codes of goods rows kept in goods_codes, and picks the row a
 * scanned code sells from. ofRow and packsOf read the codes, and replace deletes and reinserts all
 * of a row's codes. otherOwner queries data for other goods holding a code, and firstTaken turns
 * the first such hit into a refusal message. choose weighs the listed rows with the packs from
 * packsOf, where a row missing from packs sells one unit.
 */
#include "stock/goodscodes.h"

#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"
#include "store/texts.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace goodscodes {

// A failed query gives nullopt; a row without extra codes gives an empty list.
std::optional<ExtraCodes> ofRow(Database &database, qint64 goodsId) {
    Dataset rows;
    if (!rows.load(database, QStringLiteral("select code,pack from goods_codes where goods_id=? order by code"),
                   {goodsId}))
        return std::nullopt;
    ExtraCodes codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes.append({rows.text(r, QStringLiteral("code")), rows.number(r, QStringLiteral("pack"))});
    return codes;
}

// Deletes the row's codes, then inserts each given one; it returns false at the first failed
// statement and leaves rolling back to the caller's transaction.
bool replace(Database &database, qint64 goodsId, const ExtraCodes &codes) {
    if (!database.execute(QStringLiteral("delete from goods_codes where goods_id=?"), {goodsId})) return false;
    for (const ExtraCode &code : codes)
        if (!database.execute(QStringLiteral("insert into goods_codes (goods_id,code,pack) values (?,?,?)"),
                              {goodsId, code.code, num::stored(code.pack)}))
            return false;
    return true;
}

// The goods ID is read as text and converted; if an ID appeared twice, the later row's pack would
// replace the earlier one in the hash.
std::optional<QHash<qint64, double>> packsOf(Database &database, const QString &code) {
    Dataset rows;
    if (!rows.load(database, QStringLiteral("select goods_id,pack from goods_codes where code=?"), {code}))
        return std::nullopt;
    QHash<qint64, double> packs;
    const int id = rows.fieldIndex(QStringLiteral("goods_id"));
    const int pack = rows.fieldIndex(QStringLiteral("pack"));
    for (int r = 0; r < rows.rowCount(); ++r)
        packs.insert(rows.text(r, id).toLongLong(), rows.number(r, pack));
    return packs;
}

// A failed look-up and a code nobody holds both give an empty list; the IDs are sorted ascending.
QList<qint64> holdersOf(Database &database, const QString &code) {
    const auto packs = packsOf(database, code);
    if (!packs) return {};
    QList<qint64> ids = packs->keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

OwnerLookup otherOwner(Database &database, const QString &code, const QString &name, const QString &model,
                       Codes among, qint64 exceptId) {
    OwnerLookup result;
    // With Codes::All the code is matched against column c and goods_codes, so it is bound twice.
    const QString held = among == Codes::All
                             ? QStringLiteral("(c=? or ID in (select goods_id from goods_codes where code=?))")
                             : QStringLiteral("ID in (select goods_id from goods_codes where code=?)");
    QVariantList binds{code};
    if (among == Codes::All) binds << code;
    // The rows are stored trimmed; a goods row without a model has NULL or "" there.
    binds << trimBlanksAndControls(name) << trimBlanksAndControls(model) << exceptId;
    Dataset rows;
    // coalesce makes a NULL name or model equal "", so the trimmed empty model of the row being
    // checked matches either form.
    if (!rows.load(database,
                   QStringLiteral("select a,b from data where ") + held +
                       QStringLiteral(" and not (coalesce(a,'')=? and coalesce(b,'')=?) and ID<>? order by ID"),
                   binds)) {
        result.failed = true;
        return result;
    }
    // Only the first owner by ID is reported.
    if (rows.rowCount() > 0) result.other = Owner{rows.text(0, 0), rows.text(0, 1)};
    return result;
}

QString takenMessage(const QString &code, const Owner &owner) {
    // With no model the message names the goods by name alone.
    const QString goods =
        owner.model.isEmpty() ? owner.name : owner.name + QStringLiteral("（") + owner.model + QStringLiteral("）");
    return QStringLiteral("编码“%1”已是商品“%2”的编码，不能再用于别的商品！").arg(code, goods);
}

QString firstTaken(Database &database, const QString &mainCode, const ExtraCodes &codes, const QString &name,
                   const QString &model, qint64 exceptId, bool *failed) {
    *failed = false;
    // Other goods may share the row's own code as they always could (a choice is asked then); only
    // their extra codes, which a scan sells by, are kept apart.
    QList<std::pair<QString, Codes>> all{{trimBlanksAndControls(mainCode), Codes::Extra}};
    // The extra codes are checked in the given order, after the main code.
    for (const ExtraCode &code : codes)
        all.append({code.code, Codes::All});
    // Stops at the first failed look-up or the first taken code.
    for (const auto &[code, among] : all) {
        const OwnerLookup lookup = otherOwner(database, code, name, model, among, exceptId);
        if (lookup.failed) {
            *failed = true;
            return {};
        }
        if (lookup.other) return takenMessage(code, *lookup.other);
    }
    return {};
}

// Text that is not a number, NaN, infinity, 0 and negatives all give nothing.
std::optional<double> parsePack(const QString &text) {
    const auto value = num::parse(text);
    if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
    return value;
}

ScanChoice choose(const QList<ListedRow> &rows, const QHash<qint64, double> &packs, qint64 chosenId) {
    // A row that does not hold the code as an extra code sells one unit, as its own code does.
    const auto packOf = [&](const ListedRow &row) { return packs.value(row.id, 1.0); };
    if (rows.isEmpty()) return {};
    for (int r = 0; r < rows.size(); ++r)
        if (chosenId >= 0 && rows[r].id == chosenId) return {r, packOf(rows[r])};
    const auto sameGoods = [&](const ListedRow &row) {
        return row.name == rows.front().name && row.model == rows.front().model;
    };
    // Rows of different goods with no chosen row among them give row -1, a choice by hand.
    if (!std::all_of(rows.begin(), rows.end(), sameGoods)) return {};
    QList<int> byAge;
    for (int r = 0; r < rows.size(); ++r)
        byAge << r;
    // Oldest first by the stock-in date text, then by the lowest ID.
    std::sort(byAge.begin(), byAge.end(), [&](int x, int y) {
        return std::tie(rows[x].stockInDate, rows[x].id) < std::tie(rows[y].stockInDate, rows[y].id);
    });
    // Example with a pack of 6: the oldest row with stock 2 is skipped and a later row with stock
    // 10 is chosen; if no row reaches 6, the oldest row with stock 2 is chosen.
    for (int r : byAge)
        if (rows[r].stock >= packOf(rows[r])) return {r, packOf(rows[r])};
    for (int r : byAge)
        if (rows[r].stock > 0) return {r, packOf(rows[r])};
    // No row has stock above 0, so the newest batch is sold from.
    const int newest = byAge.last();
    return {newest, packOf(rows[newest])};
}

} // namespace goodscodes

/*
 * Turns a stock-in form into a goods row and writes it. makeRow reads the descriptions and figures
 * into a GoodsRow, or names the first figure that does not read. insertRow adds the row, and
 * updateRow rewrites an existing row while keeping what sales have recorded. columnList and
 * valuesOf must list the same columns in the same order, since both statements bind by position.
 * When extra codes are given, the row and its codes are written in one transaction that a taken
 * code cancels.
 */
#include "stock/stockin.h"

#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"
#include "store/pinyin.h"
#include "store/texts.h"

#include <QVariantList>

namespace stockin {

namespace {
using Field = StockInFigures::Field;

// Columns in the order a stock-in sets them.
const QString &columnList() {
    // 17 columns, matching the insert's 17 placeholders and the order of valuesOf.
    static const QString columns = QStringLiteral("a,b,c,d,[1],[2],[3],[4],[5],[6],[7],[8],z,day1,g,e,f");
    return columns;
}

QVariantList valuesOf(const GoodsRow &row) {
    return {row.a,      row.b,         row.c,    row.d,           row.price, row.quantity,
            row.amount, row.salePrice, row.sold, row.salesAmount, row.stock, row.stockAmount,
            row.z,      row.day1,      row.g,    row.e,           row.f};
}
} // namespace

QString fieldLabel(StockInFigures::Field field) {
    switch (field) {
    case Field::PurchasePrice:
        return QStringLiteral("进货单价");
    case Field::Quantity:
        return QStringLiteral("进货数量");
    case Field::SalePrice:
        return QStringLiteral("销售单价");
    case Field::PurchaseAmount:
        return QStringLiteral("进货金额");
    case Field::SoldQuantity:
        return QStringLiteral("销售数量");
    case Field::SalesAmount:
        return QStringLiteral("销售金额");
    case Field::StockQuantity:
        return QStringLiteral("库存数量");
    case Field::StockAmount:
        return QStringLiteral("库存金额");
    }
    return {};
}

QString notANumberMessage(StockInFigures::Field field) {
    return num::notANumberMessage(fieldLabel(field));
}

std::variant<GoodsRow, StockInFigures::Field> makeRow(const Descriptions &descriptions,
                                                      const StockInFigures &figures, Purpose purpose) {
    GoodsRow row;
    std::optional<Field> bad;
    // Untyped figures left empty count as 0, while typed ones always go through figures.number.
    // After the first failure every later figure gives 0, so the field reported is the first bad
    // one in the order below.
    const auto figure = [&](Field field, bool typed) {
        if (bad) return 0.0;
        if (!typed && figures.text(field).isEmpty()) return 0.0;
        const auto value = figures.number(field);
        if (!value) bad = field;
        return value.value_or(0.0);
    };
    row.a = trimBlanksAndControls(descriptions.name);
    row.b = trimBlanksAndControls(descriptions.model);
    row.c = trimBlanksAndControls(descriptions.code);
    row.d = trimBlanksAndControls(descriptions.category);
    row.price = figure(Field::PurchasePrice, true);
    row.quantity = figure(Field::Quantity, true);
    row.amount = figure(Field::PurchaseAmount, false);
    row.salePrice = figure(Field::SalePrice, true);
    row.sold = figure(Field::SoldQuantity, false);
    row.salesAmount = figure(Field::SalesAmount, false);
    row.stock = figure(Field::StockQuantity, false);
    // A new entry's stock amount is its purchase amount, not a read figure.
    row.stockAmount = purpose == Purpose::NewEntry ? row.amount : figure(Field::StockAmount, false);
    // The remaining fields are text and cannot fail, so they are only filled for a row that will
    // be returned.
    if (bad) return *bad;
    row.z = trimBlanksAndControls(descriptions.remark);
    row.day1 = descriptions.date.toString(QStringLiteral("yyyy-MM-dd"));
    row.g = trimBlanksAndControls(descriptions.supplier);
    row.e = pinyinInitials(row.a);
    row.f = pinyinInitials(row.b);
    return row;
}

bool insertRow(Database &database, const GoodsRow &row, qint64 *id, const goodscodes::ExtraCodes *codes,
               QString *refused) {
    const QString statement = QStringLiteral("insert into data (") + columnList() +
                              QStringLiteral(") values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Without extra codes the insert runs alone, outside any transaction.
    if (!codes) {
        const bool ok = database.execute(statement, valuesOf(row));
        if (ok && id) *id = database.lastInsertId();
        return ok;
    }
    if (!database.begin()) return false;
    bool failed = false;
    const QString taken = goodscodes::firstTaken(database, row.c, *codes, row.a, row.b, -1, &failed);
    // A failed check, a code already in use or a failed insert all roll back; only a taken code is
    // reported through `refused`.
    if (failed || !taken.isEmpty() || !database.execute(statement, valuesOf(row))) {
        if (!taken.isEmpty() && refused) *refused = taken;
        database.rollback();
        return false;
    }
    const qint64 inserted = database.lastInsertId();
    // The codes are written against the new ID in the same transaction, so a failure here also
    // undoes the insert.
    if (!goodscodes::replace(database, inserted, *codes) || !database.commit()) {
        database.rollback();
        return false;
    }
    if (id) *id = inserted;
    return true;
}

UpdateResult updateRow(Database &database, qint64 id, const GoodsRow &edited,
                       const goodscodes::ExtraCodes *codes, QString *refused) {
    if (!database.begin()) return UpdateResult::Failed;
    const auto fail = [&](UpdateResult result) {
        database.rollback();
        return result;
    };
    Dataset stored;
    // "for update" holds the row for the rest of the transaction, so the sales figures read here
    // stay as read until the update.
    if (!stored.load(database, QStringLiteral("select [4],[5],[6] from data where ID=? for update"), {id}))
        return fail(UpdateResult::Failed);
    if (stored.rowCount() == 0) return fail(UpdateResult::Missing);
    if (codes) {
        bool failed = false;
        const QString taken = goodscodes::firstTaken(database, edited.c, *codes, edited.a, edited.b, id, &failed);
        if (failed) return fail(UpdateResult::Failed);
        if (!taken.isEmpty()) {
            if (refused) *refused = taken;
            return fail(UpdateResult::CodeTaken);
        }
    }
    GoodsRow row = edited;
    // The sold quantity always comes from the stored row, whatever the form held.
    row.sold = stored.number(0, QStringLiteral("5"));
    // The sales amount is kept when the sale price is unchanged; otherwise it is recomputed, e.g.
    // 3 sold at a new price of 4 gives 12.
    row.salesAmount = row.salePrice == stored.number(0, QStringLiteral("4"))
                          ? stored.number(0, QStringLiteral("6"))
                          : num::stored(row.salePrice * row.sold);
    // Stock follows from the edited purchase: quantity 10, 3 sold and price 2.5 give stock 7 and a
    // stock amount of 17.5.
    row.stock = num::stored(row.quantity - row.sold);
    row.stockAmount = num::stored((row.quantity - row.sold) * row.price);

    QString statement = QStringLiteral("update data set ");
    const QStringList columns = columnList().split(QLatin1Char(','));
    for (qsizetype i = 0; i < columns.size(); ++i)
        statement += (i ? QStringLiteral(",") : QString()) + columns[i] + QStringLiteral("=?");
    statement += QStringLiteral(" where ID=?");
    QVariantList binds = valuesOf(row);
    binds << id;
    if (!database.execute(statement, binds)) return fail(UpdateResult::Failed);
    if (codes && !goodscodes::replace(database, id, *codes)) return fail(UpdateResult::Failed);
    return database.commit() ? UpdateResult::Updated : UpdateResult::Failed;
}

} // namespace stockin

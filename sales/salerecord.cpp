/*
 * Records one sale in a single transaction. It locks and reads the goods row and refuses the sale
 * when the row is gone or its stored stock is below the quantity. It then writes the figures from
 * compute() back to the row, inserts the sales record into data1 and, for a named customer or a
 * debt, notes the sale in the ledger before committing. Every refusal or failure after begin()
 * rolls back, so the goods update and the data1 row are stored together or not at all.
 */
#include "sales/salerecord.h"

#include "ledger/ledger.h"
#include "sales/salefigures.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"
#include "store/pinyin.h"
#include "store/texts.h"

#include <QVariantList>

namespace sale {

namespace {
// Builds the Failed result for a statement that failed mid-transaction; the engine's message is
// taken before rolling back.
Recorded failed(Database &database) {
    Recorded result;
    result.reason = database.errorText();
    database.rollback();
    return result;
}

// An empty date text becomes a null QVariant, so the column stores NULL rather than an empty
// string.
QVariant dateOrNull(const QString &text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

Recorded record(Database &database, const Entry &entry) {
    // Nothing has begun yet, so there is nothing to roll back; the message is returned as is.
    if (!database.begin()) return {Recorded::Status::Failed, database.errorText(), {}, -1};
    Dataset goods;
    // "for update" holds the goods row while the sale is written, so the stock figures used below
    // are those stored at this moment.
    if (!goods.load(database, QStringLiteral("select a,b,c,d,[1],[5],[6],[7],day1 from data where ID=? for update"),
                    {entry.goodsId}))
        return failed(database);
    // No row for the ID means the goods were deleted; this is reported apart from an engine
    // failure.
    if (goods.rowCount() == 0) {
        database.rollback();
        return {Recorded::Status::GoodsMissing, {}, {}, -1};
    }
    // Both helpers read row 0, the only row an ID can select; text() also trims blanks and control
    // characters.
    const auto number = [&](const char *field) { return goods.number(0, QString::fromLatin1(field)); };
    const auto text = [&](const char *field) {
        return trimBlanksAndControls(goods.text(0, QString::fromLatin1(field)));
    };
    Base base;
    base.price = entry.price;
    base.quantity = entry.quantity;
    base.stock = number("7");
    base.sold = number("5");
    base.salesAmount = number("6");
    base.purchasePrice = number("1");
    base.amount = entry.amount;
    // Example: stored stock 3 and quantity 5 give StockShort with storedStock "3". A return
    // (negative quantity) never exceeds a non-negative stock.
    if (entry.quantity > base.stock) {
        database.rollback();
        return {Recorded::Status::StockShort, {}, goods.text(0, QStringLiteral("7")), -1};
    }
    // compute() derives the new sold, sales amount, stock and stock amount, the sale amount and
    // the profit from the stored figures and the entry.
    const Figures figures = compute(base);

    if (!database.execute(QStringLiteral("update data set [5]=?,[6]=?,[7]=?,[8]=? where ID=?"),
                          {figures.newSold, figures.newSalesAmount, figures.newStock, figures.newStockAmount,
                           entry.goodsId}))
        return failed(database);

    const QString name = text("a");
    const QString model = text("b");
    // The 20 values follow the column list of the insert below one for one, so an added column
    // needs its value at the same position.
    const QVariantList values{name,
                              model,
                              text("c"),
                              text("d"),
                              pinyinInitials(name),
                              pinyinInitials(model),
                              trimBlanksAndControls(entry.customer),
                              trimBlanksAndControls(entry.address),
                              trimBlanksAndControls(entry.contact),
                              trimBlanksAndControls(entry.remark),
                              trimBlanksAndControls(entry.saleNumber),
                              base.purchasePrice,
                              num::stored(entry.price),
                              num::stored(entry.quantity),
                              figures.saleAmount,
                              figures.profit,
                              num::stored(entry.debt),
                              entry.saleDate.toString(QStringLiteral("yyyy-MM-dd")),
                              dateOrNull(text("day1")),
                              entry.goodsId};
    if (!database.execute(
            QStringLiteral("insert into data1 (a,b,c,d,e,f,g,h,i,j,z,[1],[2],[3],[4],a5,[6],day1,day2,data_id) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            values))
        return failed(database);
    // Read right after the insert, before the ledger writes anything, so it names the new data1
    // row.
    const qint64 recordId = database.lastInsertId();
    // The customer of a new name, and a debt's original figure for the ledger, with the sale or not at all.
    // A cash sale to nobody in particular, most of a till's, has nothing for the ledger.
    QString ledgerError;
    // Example: a customer of only spaces trims to empty, and with a debt of 0 the ledger is
    // skipped.
    const bool forLedger = !trimBlanksAndControls(entry.customer).isEmpty() || num::stored(entry.debt) != 0;
    if (forLedger && !ledger::noteSale(database, recordId, &ledgerError)) {
        database.rollback();
        return {Recorded::Status::Failed, ledgerError, {}, -1};
    }
    // A failed commit returns Failed with recordId -1.
    if (!database.commit()) return {Recorded::Status::Failed, database.errorText(), {}, -1};
    return {Recorded::Status::Saved, {}, {}, recordId};
}

} // namespace sale

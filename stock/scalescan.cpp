/*
 * Sells from a scanned scale label. enter() reads the stored patterns, matches the code and loads
 * the goods rows whose code is the label's PLU. goodscodes::choose then picks a batch as a plain
 * scan would, and that batch is opened with the quantity and amount scalelabel::sale derives.
 * Every outcome but NotALabel has either opened a sale or shown a message.
 */
#include "stock/scalescan.h"

#include "stock/goodscodes.h"
#include "stock/goodslist.h"
#include "store/database.h"
#include "store/dataset.h"
#include "store/numbers.h"
#include "store/settingsstore.h"
#include "widgets/dialogs.h"

#include <QHash>

namespace scalescan {

namespace {
// Shows the warning over the list's grid and yields Refused, so each refusal is a single return.
Outcome refuse(GoodsList &list, const QString &message) {
    Dialogs::instance().warning(list.grid(), message);
    return Outcome::Refused;
}
} // namespace

QList<scalelabel::Pattern> storedPatterns() {
    QList<scalelabel::Pattern> patterns;
    const QString setting = SettingsStore::instance().read(scalelabel::settingName());
    // Patterns that do not parse are dropped here without a message.
    for (const QString &text : scalelabel::splitPatterns(setting))
        if (const auto parsed = scalelabel::parsePattern(text); parsed.pattern)
            patterns.append(*parsed.pattern);
    return patterns;
}

QString pluStatement() {
    return QStringLiteral("select ID,a,b,[4],[7],day1 from data where ltrim(trim(c),'0')=? order by ID");
}

Outcome enter(GoodsList &list, const QString &code) {
    const QList<scalelabel::Pattern> patterns = storedPatterns();
    if (patterns.isEmpty()) return Outcome::NotALabel;
    const scalelabel::Match match = scalelabel::match(patterns, code);
    if (match.status == scalelabel::Match::Status::NoMatch) return Outcome::NotALabel;
    const QString shown = code.trimmed();
    if (match.status == scalelabel::Match::Status::BadCheck)
        return refuse(list, QStringLiteral("条码校验错误：%1，请重新扫描").arg(shown));

    // The goods code may be stored with leading zeros the label leaves out, or the other way round.
    QString key = match.label.plu;
    // An all-zero PLU reads as "0", but ltrim of an all-zero stored code leaves empty text, so the
    // key is emptied to match it.
    if (key == QLatin1String("0")) key.clear();
    Database &database = list.database();
    Dataset rows;
    if (!rows.load(database, pluStatement(), {key})) {
        Dialogs::instance().error(list.grid(), database.errorText());
        return Outcome::Refused;
    }
    if (rows.rowCount() == 0)
        return refuse(list,
                      QStringLiteral("没有找到秤码%1对应的商品（商品编码%2）").arg(shown, match.label.plu));

    // Batches of one goods sell as a scan of its code does: the weighed quantity is what must be in stock.
    QList<goodscodes::ListedRow> listed;
    QHash<qint64, double> packs;
    // Only a weight or a count fixes the quantity in advance; for an amount-only label `packs`
    // stays empty.
    const std::optional<qint64> known = match.label.grams ? match.label.grams : match.label.count;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint64 id = rows.id(r);
        listed.append({id, rows.text(r, QStringLiteral("a")), rows.text(r, QStringLiteral("b")),
                       rows.text(r, QStringLiteral("day1")), rows.number(r, QStringLiteral("7"))});
        if (known && *known > 0)
            packs.insert(id, match.label.grams ? static_cast<double>(*known) / 1000
                                               : static_cast<double>(*known));
    }
    // -1: a label scan has no row picked by hand.
    const goodscodes::ScanChoice choice = goodscodes::choose(listed, packs, -1);
    if (choice.row < 0)
        return refuse(list, QStringLiteral("秤码%1的商品编码%2属于多个不同的商品，请在列表中选择")
                                .arg(shown, match.label.plu));

    // `listed` was filled in row order, so choice.row also indexes `rows`.
    const QString name = rows.text(choice.row, QStringLiteral("a"));
    const auto price = num::parse(rows.text(choice.row, QStringLiteral("4")));
    const auto sale = scalelabel::sale(match.label, price);
    if (!sale)
        return refuse(list,
                      QStringLiteral("商品“%1”没有销售价，不能由秤码%2的金额算出数量").arg(name, shown));
    // A label whose weight, count or derived quantity is 0 sells nothing.
    if (sale->quantity == 0) return refuse(list, QStringLiteral("秤码%1的数量为0，不能销售").arg(shown));
    list.openScanned(ScannedGoods{listed[choice.row].id, sale->quantity, sale->amount});
    return Outcome::Opened;
}

} // namespace scalescan

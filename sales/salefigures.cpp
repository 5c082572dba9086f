/*
 * Turns the texts of the sale panel's fields into the figures of one sale line, and gives the
 * helper texts shown while the cashier types. compute(BaseTexts) parses each text, with the copied
 * goods figures counting as zero when empty, and names the first field that is not a number.
 * Otherwise it hands the numbers to compute(Base), and texts() formats those figures for the
 * panel's working fields. Every figure goes through num::stored, so the shown value is the one
 * that would be stored.
 */
#include "sales/salefigures.h"

#include "store/numbers.h"

#include <limits>

namespace sale {

QString fieldLabel(Field field) {
    switch (field) {
    case Field::Price:
        return QStringLiteral("实际销售价");
    case Field::Discount:
        return QStringLiteral("折扣");
    case Field::Quantity:
        return QStringLiteral("销售数量");
    case Field::Debt:
        return QStringLiteral("欠款金额");
    case Field::Stock:
        return QStringLiteral("库存数量");
    case Field::Sold:
        return QStringLiteral("已销售数量");
    case Field::SalesAmount:
        return QStringLiteral("已销售金额");
    case Field::PurchasePrice:
        return QStringLiteral("进货单价");
    }
    // Reached only for a value outside the enum; the caller then gets an empty label.
    return {};
}

QString notANumberMessage(Field field) {
    return num::notANumberMessage(fieldLabel(field));
}

Figures compute(const Base &b) {
    Figures f;
    // The charged amount is the scan's fixed amount when one is set, otherwise price × quantity;
    // for example, price 2.5 and quantity 4 give 10.
    const double charged = b.amount.value_or(b.price * b.quantity);
    f.saleAmount = num::stored(charged);
    f.newSalesAmount = num::stored(charged + b.salesAmount);
    // For a return the quantity is negative, so the stock rises: stock 5 and quantity −2 give 7.
    f.newStock =
        num::stored(b.stock - b.quantity); // shown as "0.00", stored whole: sold + stock stays the purchase
    f.newStockAmount = num::stored((b.stock - b.quantity) * b.purchasePrice);
    f.newSold = num::stored(b.sold + b.quantity);
    // With a fixed amount of 9.8 for quantity 4 at purchase price 2, the profit is 9.8 − 8 = 1.8;
    // without one it is (p − purchase price) × q, rounded to two places.
    f.profit = b.amount ? num::round(*b.amount - b.purchasePrice * b.quantity, 2)
                        : num::round((b.price - b.purchasePrice) * b.quantity, 2);
    return f;
}

FigureTexts texts(const Figures &f) {
    return {num::general(f.saleAmount),     num::general(f.newSalesAmount), num::fixed2(f.newStock),
            num::general(f.newStockAmount), num::general(f.newSold),        num::fixed2(f.profit)};
}

std::variant<std::monostate, Figures, Field> compute(const BaseTexts &t) {
    // The emptiness test is on the raw text, so a price of only blanks is not "nothing to
    // compute": it goes on and fails to parse as Price.
    if (t.price.isEmpty() || t.quantity.isEmpty()) return std::monostate{};
    std::optional<Field> bad;
    // Once one field has failed, the later ones are skipped and give 0, so the field named is the
    // first bad one in the order price, quantity, stock, sold, sales amount, purchase price.
    // emptyIsZero is set only for the copied goods figures.
    const auto number = [&](const QString &text, Field field, bool emptyIsZero) {
        if (bad) return 0.0;
        if (emptyIsZero && text.trimmed().isEmpty()) return 0.0;
        const auto value = num::parse(text);
        if (!value) bad = field;
        return value.value_or(0.0);
    };
    Base base;
    base.price = number(t.price, Field::Price, false);
    base.quantity = number(t.quantity, Field::Quantity, false);
    base.stock = number(t.stock, Field::Stock, true);
    base.sold = number(t.sold, Field::Sold, true);
    base.salesAmount = number(t.salesAmount, Field::SalesAmount, true);
    base.purchasePrice = number(t.purchasePrice, Field::PurchasePrice, true);
    base.amount = t.amount;
    if (bad) return *bad;
    return compute(base);
}

std::optional<QString> saleAmountText(const QString &price, const QString &quantity) {
    if (price.isEmpty() || quantity.isEmpty()) return std::nullopt;
    const auto p = num::parse(price);
    const auto q = num::parse(quantity);
    if (!p || !q) return std::nullopt;
    return num::general(*p * *q);
}

std::optional<QString> discountedPriceText(const QString &discount, const QString &suggestedPrice) {
    if (discount.isEmpty() || suggestedPrice.isEmpty()) return std::nullopt;
    const auto d = num::parse(discount);
    const auto s = num::parse(suggestedPrice);
    if (!d || !s) return std::nullopt;
    // The discount is a percentage: discount 80 of suggested price 25 gives 20.
    return num::general(*d * *s / 100);
}

std::optional<QString> toggledReturnText(const QString &quantity) {
    const QString trimmed = quantity.trimmed();
    bool whole = false;
    const qlonglong value = trimmed.toLongLong(&whole);
    // "2.5" and blank text fail toLongLong; the lowest qlonglong is refused because its negation
    // overflows.
    if (!whole || value == std::numeric_limits<qlonglong>::min()) return std::nullopt;
    return QString::number(-value);
}

} // namespace sale

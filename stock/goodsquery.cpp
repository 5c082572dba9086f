/*
 * Holds the list statement and the base condition, both set from the zero-stock choice through
 * either setter (the login's version ends with a blank), and builds the "查询" statement from a
 * GoodsFilter. search appends one condition per non-empty field in a fixed order, binds every
 * typed value as a parameter, and widens the code condition to the rows that hold the code as an
 * extra code.
 */
#include "stock/goodsquery.h"

#include <QStringList>

void GoodsQuery::setZeroStockHidden(bool hidden) {
    m_zeroStockHidden = hidden;
    m_listStatement = hidden ? stockedGoodsStatement() : allGoodsStatement();
    m_baseCondition = hidden ? QStringLiteral("where [7]<>0") : QStringLiteral("where [2]>0");
}

void GoodsQuery::applyLoginPreference(bool hidden) {
    m_zeroStockHidden = hidden;
    m_listStatement = hidden ? stockedGoodsStatement() : allGoodsStatement();
    m_baseCondition = hidden ? QStringLiteral("where [7]<>0 ") : QStringLiteral("where [2]>0 ");
}

std::optional<GoodsStatement> GoodsQuery::search(const GoodsFilter &filter, Problem *problem) const {
    GoodsStatement statement{QStringLiteral("select * from data ") + m_baseCondition, {}};
    statement.addLikes({{filter.category, "d"}, {filter.nameInitials, "e"}, {filter.modelInitials, "f"}},
                       FilterStatement::Join::AndBefore);
    // Holders found for an empty code add no code condition at all. For code "123" with holders
    // {4, 9}, this adds " and (c like ? or ID in (?,?))" with the binds "%123%", 4, 9.
    if (filter.codeHolders.isEmpty()) {
        statement.addLikes({{filter.code, "c"}}, FilterStatement::Join::AndBefore);
    } else if (!filter.code.isEmpty()) {
        // The rows are named by their IDs: an index finds them on either engine, where a look into the
        // codes' table inside the condition would have the server test it row by row.
        QStringList marks(filter.codeHolders.size(), QStringLiteral("?"));
        statement.text += QStringLiteral(" and (c like ? or ID in (") + marks.join(QLatin1Char(',')) +
                          QStringLiteral("))");
        statement.binds << QVariant(QStringLiteral("%") + filter.code + QStringLiteral("%"));
        for (const qint64 id : filter.codeHolders)
            statement.binds << id;
    }
    statement.addLikes({{filter.remark, "z"}, {filter.supplier, "g"}}, FilterStatement::Join::AndBefore);
    // A false return means a date could not be read; *problem says which one, and no statement is
    // returned.
    if (!statement.addDateRange(filter.dateRange, filter.fromDate, filter.toDate, problem))
        return std::nullopt;
    return statement;
}

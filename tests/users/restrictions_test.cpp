// The reduced rights of ordinary users, applied to stand-ins of the windows they reach.
#include "tests/users/restrictionsfixture.h"
#include "users/restrictions.h"

#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

// The match is exact: a leading or trailing space, or an empty name, still counts as restricted.
TEST(Restrictions, EveryoneButTheSuperAdministratorIsRestricted) {
    struct Case {
        const char *name;
        bool restricted;
    } cases[] = {
        {"超级管理员", false}, {"张三", true}, {"超级管理员 ", true}, {" 超级管理员", true}, {"", true}};
    for (const Case &c : cases)
        EXPECT_EQ(restrictions::appliesTo(QString::fromUtf8(c.name)), c.restricted) << c.name;
}

// apply returns the names it could not find, so an empty list means every listed control and grid
// exists in the window.
TEST(Restrictions, MainWindowLosesEditingStockInUserAdministrationAndCostColumns) {
    FakeMainWindow main;
    // The detail window is a separate window inside the main window's tree, so the search must not
    // reach its same-named items.
    const FakeSalesDetail *detail = main.detail;
    EXPECT_TRUE(restrictions::apply(&main, QString::fromLatin1(restrictions::MainWindow)).isEmpty());

    // N5 and N6 sit in a submenu, which the search still reaches.
    for (const char *name : {"N2", "N3", "N20", "N15", "N13", "scaleFormats", "N5", "N6"})
        EXPECT_FALSE(main.action(name)->isVisible()) << name;
    for (const char *name : {"N8", "N27", "N31", "N9", "N39", "N33"})
        EXPECT_TRUE(main.action(name)->isVisible()) << name;
    // The tool button is judged through its tool bar action, which is how it is hidden.
    EXPECT_FALSE(main.toolShown("ToolButton7"));
    EXPECT_TRUE(main.toolShown("ToolButton19"));
    EXPECT_TRUE(main.saleDate->isReadOnly());
    // Being read-only keeps the field enabled, so its date stays readable; only the calendar
    // button is disabled.
    EXPECT_TRUE(main.saleDate->isEnabled());
    EXPECT_FALSE(main.saleDate->calendarButton()->isEnabled());
    EXPECT_FALSE(main.stockInDate->isReadOnly());
    EXPECT_TRUE(main.stockInDate->calendarButton()->isEnabled());
    // Purchase unit price, purchase amount and stock amount.
    EXPECT_EQ(hiddenColumns(main.grid), QList<int>({5, 6, 11}));

    // The sales-detail window inside the tree keeps its own items of the same names.
    for (const char *name : {"N2", "N3", "N5", "N6"})
        EXPECT_TRUE(detail->action(name)->isVisible()) << name;
    // The detail grid has no fields "1", "3" or "8" hidden.
    EXPECT_TRUE(hiddenColumns(detail->grid).isEmpty());
}

// The owner makes the detail window a child window, as it would be in the program, while apply
// starts from the detail window itself.
TEST(Restrictions, SalesDetailLosesCorrectionsDeletionAndProfit) {
    QWidget owner;
    FakeSalesDetail detail(&owner);
    EXPECT_TRUE(restrictions::apply(&detail, QString::fromLatin1(restrictions::SalesDetailWindow)).isEmpty());
    for (const char *name : {"N2", "N7", "N3", "N11"})
        EXPECT_FALSE(detail.action(name)->isVisible()) << name;
    for (const char *name : {"N5", "N6"})
        EXPECT_TRUE(detail.action(name)->isVisible()) << name;
    EXPECT_TRUE(detail.chart("DBChart1")->isHidden());
    EXPECT_TRUE(detail.chart("DBChart3")->isHidden());
    // DBChart2 is not in the restriction table, so it stays visible.
    EXPECT_FALSE(detail.chart("DBChart2")->isHidden());
    // Field "a5" is at index 9 of the sales-detail fields.
    EXPECT_EQ(hiddenColumns(detail.grid), QList<int>({9}));
}

// The amount fields sit at indexes 5, 7 and 9.
TEST(Restrictions, GoodsSummaryShowsQuantitiesButNoAmounts) {
    QWidget summary;
    summary.setObjectName(QStringLiteral("TForm1"));
    DataGrid *grid = fieldGrid(&summary, summaryFields());
    EXPECT_TRUE(
        restrictions::apply(&summary, QString::fromLatin1(restrictions::GoodsSummaryWindow)).isEmpty());
    EXPECT_EQ(hiddenColumns(grid), QList<int>({5, 7, 9}));
}

// Reversing the ten fields moves index i to 9 - i, so 5, 7 and 9 become 4, 2 and 0.
TEST(Restrictions, ColumnsAreFoundByFieldWhereverALayoutMovedThem) {
    QWidget summary;
    QStringList fields = summaryFields();
    std::reverse(fields.begin(), fields.end());
    DataGrid *grid = fieldGrid(&summary, fields);
    restrictions::apply(&summary, QString::fromLatin1(restrictions::GoodsSummaryWindow));
    EXPECT_EQ(hiddenColumns(grid), QList<int>({0, 2, 4}));
}

// A custom hider replaces the grid's own column withholding and receives the fields in table
// order.
TEST(Restrictions, AnotherGridCanBeGivenItsOwnWayOfHidingFields) {
    QWidget summary;
    fieldGrid(&summary, summaryFields());
    QStringList asked;
    restrictions::apply(&summary, QString::fromLatin1(restrictions::GoodsSummaryWindow),
                        [&](QObject *grid, const QStringList &fields) {
                            EXPECT_EQ(grid->objectName(), QStringLiteral("DBGrid1"));
                            asked += fields;
                        });
    EXPECT_EQ(asked, QString::fromUtf8("进货金额 销售金额 库存金额").split(u' '));
}

// The names missing from an empty widget are listed as the controls in table order, followed by
// the grid.
TEST(Restrictions, NamesAWindowLacksAreReported) {
    QWidget empty;
    const QStringList missing =
        restrictions::apply(&empty, QString::fromLatin1(restrictions::SalesDetailWindow));
    EXPECT_EQ(missing, QStringList({QStringLiteral("N2"), QStringLiteral("N7"), QStringLiteral("N3"),
                                    QStringLiteral("N11"), QStringLiteral("DBChart1"),
                                    QStringLiteral("DBChart3"), QStringLiteral("DBGrid1")}));
    // A window name with no entries in either table has nothing to report.
    EXPECT_TRUE(restrictions::apply(&empty, QStringLiteral("Tpos")).isEmpty());
}

// A goods row's other codes: stored with the row in the stock-in's transaction, kept apart from other
// goods, gone with their row, found by the code filter; and the batch a scan sells from.
#include "stock/goodscodes.h"
#include "stock/goodscodeseditor.h"
#include "stock/stockin.h"
#include "tests/stock/stockfixture.h"

#include "widgets/numberfield.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
using goodscodes::ExtraCodes;

// Fills a stock-in row whose a, b and c take the given name, model and code; amount and stock
// amount are both price 2 times quantity, so the default 10 gives 20.
stockin::GoodsRow goodsRow(const QString &name, const QString &model, const QString &code,
                           const QString &date = QStringLiteral("2014-08-01"), double quantity = 10) {
    stockin::GoodsRow row;
    row.a = name;
    row.b = model;
    row.c = code;
    row.d = u("饮料");
    row.price = 2;
    row.quantity = quantity;
    row.amount = 2 * quantity;
    row.salePrice = 3;
    row.stock = quantity;
    row.stockAmount = 2 * quantity;
    row.day1 = date;
    return row;
}

class GoodsCodesStore : public ::testing::Test {
  protected:
    // A new row with its codes; -1 and the refusal in refused when it was not written.
    qint64 enter(const stockin::GoodsRow &row, const ExtraCodes &codes) {
        // refused is cleared first so a message from an earlier call is never read as this one's;
        // the id stays -1 when insertRow writes nothing.
        qint64 id = -1;
        refused.clear();
        if (!stockin::insertRow(db, row, &id, &codes, &refused)) return -1;
        return id;
    }
    ExtraCodes codesOf(qint64 id) {
        // A failed read is reported without stopping the test, and the empty list returned then
        // makes the following comparison fail as well.
        const auto codes = goodscodes::ofRow(db, id);
        EXPECT_TRUE(codes.has_value()) << db.errorText().toStdString();
        return codes.value_or(ExtraCodes{});
    }
    int count(const char *statement) { return db.scalar(QString::fromUtf8(statement)).toInt(); }

    TestEnv env;
    // Declared after env, so env exists when its database is bound here.
    Database &db = env.database();
    QString refused;
};

TEST_F(GoodsCodesStore, CodesAreWrittenAndChangedWithTheirRowAndFoundByTheirCode) {
    const qint64 cola = enter(goodsRow(u("可乐"), u("330ml"), u("6901")), {{u("16901"), 24}, {u("7701"), 1}});
    ASSERT_GT(cola, 0) << refused.toStdString() << db.errorText().toStdString();
    EXPECT_EQ(codesOf(cola), (ExtraCodes{{u("16901"), 24}, {u("7701"), 1}}));
    // packsOf maps each row holding the code to its pack; only cola holds 16901, with 24.
    const auto packs = goodscodes::packsOf(db, u("16901"));
    ASSERT_TRUE(packs);
    EXPECT_EQ(*packs, (QHash<qint64, double>{{cola, 24}}));

    // A change writes the list it was given, in the same transaction as the row.
    stockin::GoodsRow changed = goodsRow(u("可乐"), u("330ml"), u("6901"));
    changed.salePrice = 3.5;
    const ExtraCodes fewer{{u("16901"), 12}};
    // A given list replaces the stored codes whole: 7701 goes and 16901 drops from 24 to 12.
    ASSERT_EQ(stockin::updateRow(db, cola, changed, &fewer), stockin::UpdateResult::Updated)
        << db.errorText().toStdString();
    EXPECT_EQ(codesOf(cola), (ExtraCodes{{u("16901"), 12}}));
    // A change that does not touch the codes (no list given) keeps them.
    ASSERT_EQ(stockin::updateRow(db, cola, changed), stockin::UpdateResult::Updated);
    EXPECT_EQ(codesOf(cola), (ExtraCodes{{u("16901"), 12}}));
}

TEST_F(GoodsCodesStore, ACodeOfOtherGoodsIsRefusedNamingThemAndNothingIsWritten) {
    const qint64 cola = enter(goodsRow(u("可乐"), u("330ml"), u("6901")), {{u("16901"), 24}});
    ASSERT_GT(cola, 0);
    const int rowsBefore = count("select count(*) from data");
    struct Case {
        const char *what;
        stockin::GoodsRow row;
        ExtraCodes codes;
        const char *taken; // empty: accepted
    };
    const Case cases[] = {
        {"another goods' case code as an extra code", goodsRow(u("雪碧"), u("330ml"), u("6902")),
         {{u("16901"), 24}}, "16901"},
        {"another goods' own code as an extra code", goodsRow(u("雪碧"), u("330ml"), u("6902")),
         {{u("6901"), 6}}, "6901"},
        {"another goods' case code as the own code", goodsRow(u("雪碧"), u("330ml"), u("16901")), {}, "16901"},
        {"the same name in another model is other goods", goodsRow(u("可乐"), u("2L"), u("6903")),
         {{u("16901"), 6}}, "16901"},
        {"a new batch of the same goods shares its codes", goodsRow(u("可乐"), u("330ml"), u("6901")),
         {{u("16901"), 24}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = count("select count(*) from data");
        const qint64 id = enter(c.row, c.codes);
        // An empty taken string marks the one case expected to be accepted; only its first
        // character is tested.
        if (*c.taken == 0) {
            EXPECT_GT(id, 0) << refused.toStdString();
            continue;
        }
        EXPECT_EQ(id, -1);
        // The message names the goods that hold the code, cola in 330ml, whichever of its codes
        // was hit.
        EXPECT_EQ(refused, goodscodes::takenMessage(QString::fromLatin1(c.taken), {u("可乐"), u("330ml")}));
        EXPECT_TRUE(refused.contains(u("可乐（330ml）"))) << refused.toStdString();
        EXPECT_EQ(count("select count(*) from data"), before) << "no row without its codes";
    }
    // Of the five cases only the new cola batch was written, so one row more.
    EXPECT_EQ(count("select count(*) from data"), rowsBefore + 1);
    // 16901 is now held by both cola batches, the first row and the accepted one.
    EXPECT_EQ(count("select count(*) from goods_codes where code='16901'"), 2);

    // Renamed to other goods, a row may not keep a code the first goods' other batch still has.
    const qint64 batch = db.scalar(u("select max(ID) from data")).toLongLong();
    QString why;
    ExtraCodes codes{{u("16901"), 24}};
    // Renamed to other goods, the batch asks to keep 16901 while the first cola row still holds
    // it, so the update is refused and why names cola.
    EXPECT_EQ(stockin::updateRow(db, batch, goodsRow(u("雪碧"), u("330ml"), u("6901")), &codes, &why),
              stockin::UpdateResult::CodeTaken);
    EXPECT_TRUE(why.contains(u("可乐"))) << why.toStdString();
    // Its own codes do not stand in the way of a change of the row itself.
    EXPECT_EQ(stockin::updateRow(db, cola, goodsRow(u("可乐"), u("330ml"), u("6901")), &codes, &why),
              stockin::UpdateResult::Updated);
}

TEST_F(GoodsCodesStore, CodesGoWithTheirRowAndNeverNameARowThatIsNotThere) {
    const qint64 cola = enter(goodsRow(u("可乐"), u("330ml"), u("6901")), {{u("16901"), 24}, {u("7701"), 1}});
    const qint64 tea = enter(goodsRow(u("绿茶"), u("500ml"), u("6905")), {{u("16905"), 15}});
    ASSERT_GT(cola, 0);
    ASSERT_GT(tea, 0);
    Dataset list;
    ASSERT_TRUE(list.load(db, u("select * from data order by ID")));
    ASSERT_TRUE(list.remove(db, u("data"), cola)) << db.errorText().toStdString();
    // Cola's two codes and tea's one made three; removing the cola row through Dataset leaves only
    // tea's.
    EXPECT_EQ(count("select count(*) from goods_codes"), 1);
    EXPECT_EQ(codesOf(tea), (ExtraCodes{{u("16905"), 15}}));
    // A code for a row that is not there is refused by the database itself.
    EXPECT_FALSE(db.execute(u("insert into goods_codes (goods_id,code,pack) values (?,?,?)"), {cola, u("x"), 1}));
    EXPECT_EQ(count("select count(*) from goods_codes"), 1);
}

// ListedRow is used as id, name, model, date and stock; packs maps a row id to the pack its code
// sells, and a row without an entry sells a pack of 1.
TEST(GoodsCodesChoice, AScanSellsFromTheBatchAShopSellsFirst) {
    using goodscodes::ListedRow;
    const ListedRow newer{7, u("可乐"), u("330ml"), u("2014-08-05"), 30};
    const ListedRow older{9, u("可乐"), u("330ml"), u("2014-08-01"), 10};
    const ListedRow sameDayLowerId{3, u("可乐"), u("330ml"), u("2014-08-05"), 30};
    const ListedRow emptyOlder{8, u("可乐"), u("330ml"), u("2014-07-01"), 0};
    const ListedRow otherGoods{4, u("可乐"), u("2L"), u("2014-07-01"), 10};
    struct Case {
        const char *what;
        QList<ListedRow> rows;
        QHash<qint64, double> packs;
        qint64 chosen;
        qint64 soldFrom; // -1: a choice is needed
        double pack;
    };
    // Worked choices: emptyOlder is oldest but holds no stock, so older (9) wins; with packs of
    // 24, older's 10 cannot hold a case but newer's 30 can, so 7; with 48 neither can, so the
    // oldest with stock, 9; with no stock anywhere the latest date, 2014-08-09, gives 10; two
    // models need a choice unless one is picked.
    const Case cases[] = {
        {"one row", {newer}, {}, -1, 7, 1},
        {"one row without stock still opens", {{7, u("可乐"), u("330ml"), u("2014-08-05"), 0}}, {}, -1, 7, 1},
        {"the oldest batch with stock", {newer, older, emptyOlder}, {}, -1, 9, 1},
        {"a tie on the date goes to the lower ID", {newer, sameDayLowerId}, {}, -1, 3, 1},
        {"a case needs a batch that holds it", {newer, older}, {{7, 24}, {9, 24}}, -1, 7, 24},
        {"else the oldest with any stock", {newer, older}, {{7, 48}, {9, 48}}, -1, 9, 48},
        {"no stock anywhere: the newest", {emptyOlder, {10, u("可乐"), u("330ml"), u("2014-08-09"), 0}}, {}, -1, 10, 1},
        {"a row picked beforehand", {newer, older}, {{7, 24}}, 7, 7, 24},
        {"different goods need a choice", {older, otherGoods}, {}, -1, -1, 1},
        {"different goods, one picked", {older, otherGoods}, {}, 4, 4, 1},
        {"nothing listed", {}, {}, -1, -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // c.chosen is a row id picked beforehand, or -1 for none.
        const goodscodes::ScanChoice choice = goodscodes::choose(c.rows, c.packs, c.chosen);
        // choice.row is an index into rows, not an id, so it is mapped to that row's id; a
        // negative index means a choice is needed.
        EXPECT_EQ(choice.row < 0 ? -1 : c.rows[choice.row].id, c.soldFrom);
        if (choice.row >= 0) {
            EXPECT_EQ(choice.pack, c.pack);
        }
    }
}

class GoodsCodesList : public ::testing::Test {
  protected:
    // Inserts a goods row with only its name and code set and returns its id.
    qint64 goods(const char *name, const char *code) {
        TestGoods g;
        g.name = u(name);
        g.code = QString::fromLatin1(code);
        return insertGoods(w.db, g);
    }
    StockWindow w;
};

// CASE-1 finds only cola; 6901 also finds tea, whose own code 56901 contains it, but not 6902; the
// part CASE and the lower-case case-1 find nothing, so an other code must match whole and in the
// same case.
TEST_F(GoodsCodesList, TheCodeFilterFindsAnOtherCodeWholeAndTheOwnCodeAnywhere) {
    const qint64 cola = goods("可乐", "6901");
    const qint64 tea = goods("绿茶", "56901");
    goods("雪碧", "6902");
    ASSERT_TRUE(goodscodes::replace(w.db, cola, {{u("CASE-1"), 24}}));
    // Each setText below is read back at once, so the filter has to follow the text change itself.
    w.list->showAll();
    QLineEdit *code = w.list->queryBox()->code();
    const auto listedIds = [&] {
        QList<qint64> ids;
        for (int r = 0; r < w.list->goods().rowCount(); ++r)
            ids << w.list->goods().id(r);
        // Sorted so the comparison ignores the list's row order.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    code->setText(u("CASE-1"));
    EXPECT_EQ(listedIds(), (QList<qint64>{cola}));
    code->setText(u("6901"));
    EXPECT_EQ(listedIds(), (QList<qint64>{cola, tea})) << "the own code is still matched anywhere";
    code->setText(u("CASE"));
    EXPECT_EQ(listedIds(), QList<qint64>{}) << "an other code is matched whole";
    code->setText(u("case-1"));
    EXPECT_EQ(listedIds(), QList<qint64>{});
}

TEST_F(GoodsCodesList, TheStockInPanelRefusesAnotherGoodsCodeAsItIsAdded) {
    const qint64 cola = goods("可乐", "6901");
    ASSERT_TRUE(goodscodes::replace(w.db, cola, {{u("16901"), 24}}));
    GoodsCodesEditor *editor = w.panel->codesEditor();
    w.panel->openForNewEntry();
    w.panel->name()->setEditText(u("雪碧"));
    w.panel->code()->setEditText(u("6902"));
    // Each add clears the dialogs before pressing Enter, so texts and lastText hold only what that
    // add showed.
    const auto add = [&](const char *code, const char *pack) {
        editor->codeField()->setText(QString::fromLatin1(code));
        editor->packField()->setText(QString::fromLatin1(pack));
        w.env.dialogs().clear();
        QTest::keyClick(editor->codeField(), Qt::Key_Return);
    };
    add("16901", "12");
    // 16901 is cola's case code, so the message is takenMessage's for cola under the model 标准.
    EXPECT_EQ(w.env.dialogs().lastText(), goodscodes::takenMessage(u("16901"), {u("可乐"), u("标准")}));
    EXPECT_EQ(editor->codeField()->text(), u("16901")) << "what was typed stays";
    add("6901", "1");
    EXPECT_TRUE(w.env.dialogs().lastText().contains(u("可乐"))) << w.env.dialogs().lastText().toStdString();
    // 6902 is the code typed for this new goods itself, which cannot also be one of its other
    // codes.
    add("6902", "1");
    EXPECT_TRUE(w.env.dialogs().lastText().contains(u("就是这个商品的商品编码")));
    // A pack of 0 is refused with a message about the pack.
    add("26902", "0");
    EXPECT_TRUE(w.env.dialogs().lastText().contains(u("包装数量")));
    add("26902", "6");
    EXPECT_TRUE(w.env.dialogs().texts().isEmpty()) << w.env.dialogs().lastText().toStdString();
    // The surrounding blanks are trimmed, so this is 26902 again and refused as already listed;
    // pack 3 does not replace the 6 kept.
    add(" 26902 ", "3");
    EXPECT_TRUE(w.env.dialogs().lastText().contains(u("已经在列表里"))) << "the blanks a scanner adds are dropped";
    EXPECT_EQ(editor->codes(), (ExtraCodes{{u("26902"), 6}}));
    EXPECT_EQ(editor->table()->rowCount(), 1);
    // Column 1 of the table shows the pack.
    EXPECT_EQ(editor->table()->item(0, 1)->text(), u("6"));

    // Written with the new row; a click on the row shows them again, as the template of its next batch.
    w.panel->category()->setEditText(u("饮料"));
    w.panel->field(StockInFigures::Field::PurchasePrice)->setText(u("2"));
    w.panel->field(StockInFigures::Field::Quantity)->setText(u("12"));
    w.panel->field(StockInFigures::Field::SalePrice)->setText(u("3"));
    // The new-entry click writes the row together with the editor's codes.
    w.panel->newEntryButton()->click();
    const qint64 sprite = w.db.scalar(u("select ID from data where a=?"), {u("雪碧")}).toLongLong();
    ASSERT_GT(sprite, 0) << w.env.dialogs().lastText().toStdString();
    EXPECT_EQ(goodscodes::ofRow(w.db, sprite), (ExtraCodes{{u("26902"), 6}}));
    // Clearing the editor first shows that the codes seen next come from activating each row.
    editor->setCodes({});
    w.list->activateRow(w.list->goods().rowOfId(cola));
    EXPECT_EQ(editor->codes(), (ExtraCodes{{u("16901"), 24}}));
    w.list->activateRow(w.list->goods().rowOfId(sprite));
    EXPECT_EQ(editor->codes(), (ExtraCodes{{u("26902"), 6}}));
}

} // namespace

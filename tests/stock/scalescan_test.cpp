// Enter in the goods list's code field with a label-scale code: the goods whose code is the label's
// PLU is found in the stored rows (listed or not, leading zeros aside, on either engine) and asked to
// be sold with the label's quantity and amount; a label that sells nothing says why.
#include "stock/scalelabel.h"
#include "stock/scalescan.h"
#include "store/dataset.h"
#include "store/settingsstore.h"
#include "tests/stock/stockfixture.h"
#include "widgets/scansound.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct SoundRecorder {
    std::vector<scansound::Sound> played;
    SoundRecorder() {
        scansound::setPlayer([this](scansound::Sound s) { played.push_back(s); });
    }
    ~SoundRecorder() { scansound::setPlayer({}); }
};

class ScaleScanTest : public ::testing::Test {
  protected:
    ScaleScanTest() {
        apple = insertGoods(w.db, goods(u("苹果"), QStringLiteral("123"), 6.8, 20));
        pear = insertGoods(w.db, goods(u("雪梨"), QStringLiteral("00456"), 5, 20));
        insertGoods(w.db, goods(u("香蕉"), QStringLiteral("1230"), 4, 20));
        setPatterns(QStringLiteral("21:FFPPPPPWWWWWC;22:FFPPPPPAAAAAC"));
        w.list->showAll();
    }
    static TestGoods goods(const QString &name, const QString &code, double salePrice, double stock,
                           const QString &date = QStringLiteral("2014-08-01")) {
        TestGoods g;
        g.name = name;
        g.code = code;
        g.salePrice = salePrice;
        g.stock = stock;
        g.date = date;
        return g;
    }
    void setPatterns(const QString &setting) {
        ASSERT_TRUE(SettingsStore::instance().write(scalelabel::settingName(), setting));
    }
    // The code typed into the code field and Enter pressed there.
    std::vector<ScannedGoods> scan(const QString &code) {
        std::vector<ScannedGoods> asked;
        const auto connection = QObject::connect(w.list, &GoodsList::goodsScanned,
                                                 [&](const ScannedGoods &s) { asked.push_back(s); });
        QLineEdit *field = w.list->queryBox()->code();
        field->setText(code);
        QTest::keyClick(field, Qt::Key_Return);
        QObject::disconnect(connection);
        return asked;
    }

    StockWindow w;
    SoundRecorder sounds;
    qint64 apple = -1;
    qint64 pear = -1;
};
} // namespace

TEST_F(ScaleScanTest, TheLabelsPluFindsItsGoodsWhateverLeadingZerosEitherSideHas) {
    struct Case {
        const char *code;
        bool isApple;
        std::optional<double> quantity;
        std::optional<double> amount;
    };
    const Case cases[] = {
        {"2100123012503", true, 1.25, {}},    // 1250 g of PLU 00123, goods "123"
        {"2200123010001", true, 1.471, 10.0}, // 10.00 yuan at 6.8
        {"2200456005002", false, 1.0, 5.0},   // PLU 00456, goods "00456"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const auto asked = scan(QString::fromLatin1(c.code));
        ASSERT_EQ(asked.size(), 1u) << w.env.dialogs().lastText().toStdString();
        EXPECT_EQ(asked[0].goodsId, c.isApple ? apple : pear);
        ASSERT_TRUE(asked[0].quantity.has_value());
        EXPECT_DOUBLE_EQ(*asked[0].quantity, *c.quantity);
        EXPECT_EQ(asked[0].amount, c.amount);
        EXPECT_TRUE(w.env.dialogs().shown().empty());
    }
    EXPECT_EQ(sounds.played, std::vector<scansound::Sound>(3, scansound::Sound::Sold));
}

TEST_F(ScaleScanTest, ALabelThatSellsNothingSaysWhyAndSoundsTheError) {
    w.db.execute(QStringLiteral("update data set [4]=0 where ID=?"), {pear});
    struct Case {
        const char *code;
        const char *message;
    };
    const Case cases[] = {
        {"2100123012504", "条码校验错误：2100123012504，请重新扫描"},
        {"2100999012508", "没有找到秤码2100999012508对应的商品（商品编码999）"},
        {"2100123000005", "秤码2100123000005的数量为0，不能销售"},
        {"2200456005002", "商品“雪梨”没有销售价，不能由秤码2200456005002的金额算出数量"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        w.env.dialogs().clear();
        sounds.played.clear();
        EXPECT_TRUE(scan(QString::fromLatin1(c.code)).empty());
        EXPECT_EQ(w.env.dialogs().texts().join(u'|').toStdString(), std::string(c.message));
        EXPECT_EQ(sounds.played, std::vector<scansound::Sound>{scansound::Sound::NotFound});
    }
}

TEST_F(ScaleScanTest, BatchesOfTheGoodsSellFromTheOldestWhoseStockCoversTheWeight) {
    // The apple's older batch holds 20; a newer one 5; and an even older one only 1.
    const qint64 oldest =
        insertGoods(w.db, goods(u("苹果"), QStringLiteral("0123"), 6.8, 1, QStringLiteral("2014-07-01")));
    const auto asked = scan(QStringLiteral("2100123012503"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].goodsId, apple);
    const auto small = scan(QStringLiteral("2100123005000")); // 500 g: the oldest batch has it
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].goodsId, oldest);
}

TEST_F(ScaleScanTest, CodesOfNoPatternGoTheUsualWayAndNoPatternsMeansNoLabels) {
    // An 18-digit label under 13-digit patterns is a code like any other: it lists nothing here.
    EXPECT_TRUE(scan(QStringLiteral("210012301250012508")).empty());
    EXPECT_TRUE(w.env.dialogs().shown().empty());
    EXPECT_EQ(sounds.played, std::vector<scansound::Sound>{scansound::Sound::NotFound});

    // Without patterns a code starting with 21 is looked up as typed: goods "2100123012503" sells.
    setPatterns(QString());
    TestGoods own = goods(u("自编码商品"), QStringLiteral("2100123012503"), 3, 10);
    insertGoods(w.db, own);
    QSignalSpy opened(w.list, &GoodsList::rowDoubleClicked);
    EXPECT_TRUE(scan(QStringLiteral("2100123012503")).empty());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(w.env.dialogs().shown().empty());
}

TEST_F(ScaleScanTest, ThePluLookUpSearchesItsIndexInsteadOfReadingEveryGoodsRow) {
    const bool server = w.db.engine() == Database::Engine::Server;
    // Over three rows the server would rather read them all; kept from that, it shows whether the index
    // serves the statement at all (a shop's 100k rows make it the cheaper plan by itself).
    if (server)
        ASSERT_TRUE(w.db.execute(QStringLiteral("set enable_seqscan = off")))
            << w.db.errorText().toStdString();
    Dataset plan;
    const QString explain = server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ");
    ASSERT_TRUE(plan.load(w.db, explain + scalescan::pluStatement(), {QStringLiteral("123")}))
        << w.db.errorText().toStdString();
    const int column = server ? 0 : plan.fieldIndex(QStringLiteral("detail"));
    QStringList steps;
    for (int r = 0; r < plan.rowCount(); ++r)
        steps << plan.text(r, column);
    EXPECT_TRUE(steps.join(u'\n').contains(QStringLiteral("data_plu"))) << steps.join(u'\n').toStdString();
    if (server) EXPECT_TRUE(w.db.execute(QStringLiteral("reset enable_seqscan")));
}

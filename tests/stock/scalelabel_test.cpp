// Label-scale codes read through the shop's patterns: the patterns' own checks, the EAN check digit,
// and what a code yields (PLU, weight, amount, count) and sells.
#include "stock/scalelabel.h"
#include "tests/support/typing.h"

#include <gtest/gtest.h>

using namespace scalelabel;

namespace {
// A pattern that fails to parse records a non-fatal failure with its problem and yields a default
// Pattern, so the test goes on.
Pattern pattern(const char *text) {
    const Parsed parsed = parsePattern(QString::fromUtf8(text));
    if (!parsed.pattern) ADD_FAILURE() << text << ": " << parsed.problem.toStdString();
    return parsed.pattern.value_or(Pattern{});
}
} // namespace

TEST(ScaleLabelTest, PatternsAreReadWithTheirFlagsOrRefusedWithWhatIsWrong) {
    struct Case {
        const char *text;
        const char *problem; // nullptr: read
        QList<std::pair<int, int>> flags;
    };
    // Flags are inclusive ranges: a single value like 21 gives (21, 21); blanks and lower-case
    // letters are accepted; a lone F without a flag list gives (2, 2), and no F gives no ranges.
    const Case cases[] = {
        {"20-29:FFPPPPPAAAAAC", nullptr, {{20, 29}}},
        {" 21, 23,27-28 : ffpppppwwwwwc ", nullptr, {{21, 21}, {23, 23}, {27, 28}}},
        {"FFPPPPPAAAAAWWWWWC", nullptr, {{20, 29}}}, // without flags: those starting with 2
        {"FPPPPPPQQQQQC", nullptr, {{2, 2}}},
        {"PPPPPPAAAAAAX", nullptr, {}},
        {"", "格式不能为空", {}},
        {"FFPPPPPAAAAAB", "只能由字母", {}},
        {"FFPPAA", "格式应有8到24位", {}},
        {"FFPPPAAAAPPC", "字母 P 的各位必须连在一起", {}},
        {"FFAAAAAAAAAC", "必须有商品编码位 P", {}},
        {"FFPPPPPXXXXXC", "必须有金额 A、重量 W 或数量 Q", {}},
        {"FFPPPPWWWQQQC", "重量 W 和数量 Q 不能同时使用", {}},
        {"FFPPPPPAAAACX", "校验位 C 只能有一位，且在最后", {}},
        {"2-9:FFPPPPPAAAAAC", "标志值“2”应为2位数字", {}},
        {"29-20:FFPPPPPAAAAAC", "前大后小", {}},
        {"20:PPPPPPPAAAAAC", "没有标志位 F，不能指定标志值", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed parsed = parsePattern(QString::fromUtf8(c.text));
        if (!c.problem) {
            ASSERT_TRUE(parsed.pattern.has_value()) << parsed.problem.toStdString();
            QList<std::pair<int, int>> flags;
            for (const FlagRange &r : parsed.pattern->flags)
                flags.append({r.from, r.to});
            EXPECT_EQ(flags, c.flags);
        } else {
            EXPECT_FALSE(parsed.pattern.has_value());
            // Only a fragment of each problem is checked, so the message may carry more detail.
            EXPECT_TRUE(parsed.problem.contains(u(c.problem))) << parsed.problem.toStdString();
        }
    }
}

TEST(ScaleLabelTest, TheCheckDigitIsTheEanOneOverEveryDigitBeforeIt) {
    // The digits are weighted 3 and 1 alternately from the right. For 9638507: 7·3 + 0 + 5·3 + 8 +
    // 3·3 + 6 + 9·3 = 86, and 90 - 86 = 4.
    EXPECT_EQ(checkDigit(QStringLiteral("690123456789")), 2);
    EXPECT_EQ(checkDigit(QStringLiteral("400638133393")), 1);
    EXPECT_EQ(checkDigit(QStringLiteral("9638507")), 4); // EAN-8 96385074
    EXPECT_EQ(checkDigit(QStringLiteral("20001230125001250")), 8);
}

TEST(ScaleLabelTest, ACodeYieldsThePluAndFiguresOfTheFirstPatternItFits) {
    // Patterns are tried in order. 2100123012503 fits the first: flag 21, PLU 00123 read as 123,
    // weight 01250 as 1250 g, check 3. The 18-digit code flagged 22 fails the 13-digit 22-24
    // pattern by length and fits the third, giving 851 fen and 1250 g. 9000123000032 has flag 9,
    // PLU 123 and count 3.
    const QList<Pattern> patterns{pattern("21:FFPPPPPWWWWWC"), pattern("22-24:FFPPPPPAAAAAC"),
                                  pattern("20-29:FFPPPPPAAAAAWWWWWC"), pattern("9:FPPPPPPQQQQQC")};
    using S = Match::Status;
    struct Case {
        const char *code;
        S status;
        const char *plu;
        std::optional<qint64> fen, grams, count;
    };
    const Case cases[] = {
        {"2100123012503", S::Matched, "123", {}, 1250, {}},
        {" 2200123008503 ", S::Matched, "123", 850, {}, {}},
        {"220012300851012502", S::Matched, "123", 851, 1250, {}},
        {"9000123000032", S::Matched, "123", {}, {}, 3}, // a one-digit flag
        {"2100123012504", S::BadCheck, "", {}, {}, {}},
        {"2100000012503", S::Matched, "0", {}, 1250, {}},
        {"2500123012509", S::NoMatch, "", {}, {}, {}}, // 25 only in the 18-digit pattern
        {"200012301250012509", S::BadCheck, "", {}, {}, {}},
        {"6901234567892", S::NoMatch, "", {}, {}, {}}, // a maker's code
        {"21001230125", S::NoMatch, "", {}, {}, {}},   // too short
        {"21001230125a3", S::NoMatch, "", {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const Match found = match(patterns, QString::fromLatin1(c.code));
        EXPECT_EQ(found.status, c.status);
        if (c.status != S::Matched) continue;
        EXPECT_EQ(found.label.plu, QString::fromLatin1(c.plu));
        EXPECT_EQ(found.label.fen, c.fen);
        EXPECT_EQ(found.label.grams, c.grams);
        EXPECT_EQ(found.label.count, c.count);
    }
}

TEST(ScaleLabelTest, ALabelSellsItsWeightOrCountElseItsAmountOverThePrice) {
    struct Case {
        Label label;
        std::optional<double> price;
        std::optional<double> quantity; // nothing: cannot be told
        std::optional<double> amount;
    };
    // Worked sales: 1250 g sells 1.25 whatever the price; 1000 fen at 6.8 is 10.0 and 10 / 6.8 =
    // 1.470588..., kept as 1.471; a count of 3 sells 3 with its 9.90; an amount with a price of 0
    // or none sells nothing, while a weight of 0 still sells 0.
    const Case cases[] = {
        {{QStringLiteral("1"), {}, 1250, {}}, 6.8, 1.25, {}},
        {{QStringLiteral("1"), 1000, {}, {}}, 6.8, 1.471, 10.0}, // 1.470588... to three decimals
        {{QStringLiteral("1"), 851, 1250, {}}, 6.8, 1.25, 8.51}, // the weight wins; the amount as printed
        {{QStringLiteral("1"), 990, {}, 3}, 3.5, 3.0, 9.9},
        {{QStringLiteral("1"), 1000, {}, {}}, 0.0, {}, {}},
        {{QStringLiteral("1"), 1000, {}, {}}, std::nullopt, {}, {}},
        {{QStringLiteral("1"), {}, 0, {}}, 6.8, 0.0, {}},
    };
    for (const Case &c : cases) {
        const auto sold = sale(c.label, c.price);
        // Whether a sale comes out at all is compared first, and its figures only when it does.
        ASSERT_EQ(sold.has_value(), c.quantity.has_value());
        if (!sold) continue;
        EXPECT_DOUBLE_EQ(sold->quantity, *c.quantity);
        EXPECT_EQ(sold->amount.has_value(), c.amount.has_value());
        if (c.amount) {
            EXPECT_DOUBLE_EQ(*sold->amount, *c.amount);
        }
    }
}

TEST(ScaleLabelTest, TheSettingHoldsPatternsOnePerLineOrSeparatedBySemicolons) {
    // Blanks are trimmed, empty lines dropped, and semicolons, newlines and CRLF all separate
    // patterns.
    EXPECT_EQ(splitPatterns(QStringLiteral(" 21:FFPPPPPWWWWWC ;\n\n22:FFPPPPPAAAAAC\r\n")),
              (QStringList{QStringLiteral("21:FFPPPPPWWWWWC"), QStringLiteral("22:FFPPPPPAAAAAC")}));
    const QStringList presetList = presets();
    // The presets survive a join and split unchanged, and each of them parses.
    EXPECT_EQ(splitPatterns(joinPatterns(presetList)), presetList);
    for (const QString &preset : presetList)
        EXPECT_TRUE(parsePattern(preset).pattern.has_value());
}

#pragma once
// The codes a label scale prints (EAN-13 or longer): a flag, the goods' PLU and the weight, the price
// or a count, read through patterns the shop sets to match its scales ("条码秤格式").
//
// A pattern is a string of letters, one per digit: F flag, P PLU, A amount in fen, W weight in grams,
// Q count, X ignored, C check digit (last, over all digits before it, as EAN-13 computes it). The flag
// values it takes may stand in front, before a colon, as values and ranges written with as many digits
// as there are F letters: "20-29:FFPPPPPAAAAAC", "2:FPPPPPPWWWWWC", "21,23,27-29:FF...". Without them
// the flag must start with 2 (the numbers GS1 leaves to a shop's own use), so that a maker's code is
// never read as a label.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace scalelabel {

struct FlagRange {
    int from = 0;
    int to = 0;
};

struct Pattern {
    QString letters;        // "FFPPPPPAAAAAC"
    QList<FlagRange> flags; // the flag values it takes
    QString text;           // as written
};

// A pattern read from its text, or the message that says what is wrong with it.
struct Parsed {
    std::optional<Pattern> pattern;
    QString problem;
};
Parsed parsePattern(const QString &text);

// The patterns of the setting: one per line (";" also separates them), blanks ignored.
QStringList splitPatterns(const QString &setting);
QString joinPatterns(const QStringList &patterns);
// The name of the settings value that holds them.
QString settingName();

// The presets the window offers.
QStringList presets();

// What a pattern reads, for the settings window: "标志20-29，商品编码5位，金额5位（分），校验位".
QString describe(const Pattern &pattern);
// What a code reads under the patterns: the PLU and figures, a wrong check digit, or no pattern.
QString describe(const QList<Pattern> &patterns, const QString &code);

// The EAN check digit of `digits` (weights 3, 1, 3, ... from the right).
int checkDigit(const QString &digits);

struct Label {
    QString plu;                 // leading zeros taken off ("0" for all zeros)
    std::optional<qint64> fen;   // A
    std::optional<qint64> grams; // W
    std::optional<qint64> count; // Q
};

struct Match {
    enum class Status { NoMatch, BadCheck, Matched } status = Status::NoMatch;
    Label label;
    QString pattern; // the pattern's text
};
// The first pattern that `code` (blanks around it ignored) fits by length, digits and flag.
Match match(const QList<Pattern> &patterns, const QString &code);
Match match(const Pattern &pattern, const QString &code);

// The quantity and amount a label sells: a weight in kilograms (grams ÷ 1000), else a count, else
// the amount ÷ `salePrice` to three decimals; the amount in yuan as printed. Nothing when the
// quantity cannot be told (an amount alone and no sale price above 0).
struct Sale {
    double quantity = 0;
    std::optional<double> amount;
};
std::optional<Sale> sale(const Label &label, std::optional<double> salePrice);

} // namespace scalelabel

/*
 * Parses and applies label-scale patterns. parsePattern splits off the optional flag values,
 * checks the letters and fills in the default flag range. match() cuts a code into fields by the
 * letters' positions and checks its flag and check digit, and sale() turns the figures read into a
 * quantity and an amount. Reading a field by its first index and count relies on each letter's
 * digits forming one run, which lettersProblem enforces for every letter but X.
 */
#include "stock/scalelabel.h"

#include "store/numbers.h"

#include <QRegularExpression>
#include <algorithm>

namespace scalelabel {

namespace {
// The letters a pattern may use; lettersProblem refuses any other.
const QString kLetters = QStringLiteral("FPAWQXC");
constexpr int kShortest = 8;
constexpr int kLongest = 24;

// Empty text is not digits, so an empty code or flag value never passes.
bool allDigits(const QString &text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// 10 to the power n; parsePattern calls it with at most 2, since F may have at most 3 letters.
int power10(int n) {
    int value = 1;
    while (n-- > 0)
        value *= 10;
    return value;
}

// The flag values of `text` ("20-29,31"), each written with `width` digits.
std::optional<QList<FlagRange>> parseFlags(const QString &text, int width, QString *problem) {
    QList<FlagRange> ranges;
    // Reads one end of a range, which must have exactly `width` digits, so under FF the value 5
    // must be written 05.
    const auto value = [&](const QString &item) -> std::optional<int> {
        const QString digits = item.trimmed();
        if (digits.size() != width || !allDigits(digits)) {
            *problem = QStringLiteral("标志值“%1”应为%2位数字（标志位 F 有%2位）").arg(digits).arg(width);
            return std::nullopt;
        }
        return digits.toInt();
    };
    for (const QString &item : text.split(QLatin1Char(','))) {
        // A lone value has one end and stands for a range to itself: "21" gives {21, 21}, and
        // "20-29" gives {20, 29}.
        const QStringList ends = item.split(QLatin1Char('-'));
        if (ends.size() > 2) {
            *problem = QStringLiteral("标志值“%1”写法不对，应如 20-29 或 21,22").arg(item.trimmed());
            return std::nullopt;
        }
        const auto from = value(ends.front());
        if (!from) return std::nullopt;
        const auto to = ends.size() == 2 ? value(ends.back()) : from;
        if (!to) return std::nullopt;
        if (*to < *from) {
            *problem = QStringLiteral("标志值范围“%1”前大后小").arg(item.trimmed());
            return std::nullopt;
        }
        ranges.append({*from, *to});
    }
    return ranges;
}

// The problem with the letters, or nothing.
QString lettersProblem(const QString &letters) {
    if (letters.isEmpty()) return QStringLiteral("格式不能为空");
    for (const QChar c : letters)
        if (!kLetters.contains(c)) return QStringLiteral("格式只能由字母 F P A W Q X C 组成");
    if (letters.size() < kShortest || letters.size() > kLongest)
        return QStringLiteral("格式应有%1到%2位，现有%3位").arg(kShortest).arg(kLongest).arg(letters.size());
    // Every letter but X must form one run: in "FPPAFPC", F first at 0 and last at 4 spans 5
    // places but occurs twice, so it is refused.
    for (const QChar c : kLetters) {
        if (c == QLatin1Char('X')) continue;
        const qsizetype first = letters.indexOf(c);
        if (first >= 0 && letters.lastIndexOf(c) - first + 1 != letters.count(c))
            return QStringLiteral("字母 %1 的各位必须连在一起").arg(c);
    }
    const auto count = [&](char c) { return letters.count(QLatin1Char(c)); };
    if (count('P') == 0) return QStringLiteral("格式必须有商品编码位 P");
    if (count('P') > 10) return QStringLiteral("商品编码位 P 最多10位");
    if (count('A') + count('W') + count('Q') == 0) return QStringLiteral("格式必须有金额 A、重量 W 或数量 Q");
    if (count('W') > 0 && count('Q') > 0) return QStringLiteral("重量 W 和数量 Q 不能同时使用");
    for (const char c : {'A', 'W', 'Q'})
        if (count(c) > 9) return QStringLiteral("字母 %1 最多9位").arg(QLatin1Char(c));
    if (count('F') > 3) return QStringLiteral("标志位 F 最多3位");
    // C may occur once and only last, since match() checks it against all the digits before it.
    if (count('C') > 1 || (count('C') == 1 && !letters.endsWith(QLatin1Char('C'))))
        return QStringLiteral("校验位 C 只能有一位，且在最后");
    return {};
}

// The number in the run of digits for `letter`, or nothing when the pattern lacks that letter.
std::optional<qint64> field(const Pattern &pattern, const QString &code, char letter) {
    const qsizetype first = pattern.letters.indexOf(QLatin1Char(letter));
    if (first < 0) return std::nullopt;
    return code.mid(first, pattern.letters.count(QLatin1Char(letter))).toLongLong();
}
} // namespace

Parsed parsePattern(const QString &text) {
    Parsed result;
    const QString trimmed = text.trimmed();
    // Text before the first colon is the flag values, and everything after it is the letters,
    // upper-cased with all blanks removed: " 20-29 : ffppppp aaaaac" gives flags "20-29" and
    // letters "FFPPPPPAAAAAC".
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    const QString flagText = colon >= 0 ? trimmed.left(colon).trimmed() : QString();
    QString letters = (colon >= 0 ? trimmed.mid(colon + 1) : trimmed).toUpper();
    letters.remove(QRegularExpression(QStringLiteral("\\s")));
    result.problem = lettersProblem(letters);
    if (!result.problem.isEmpty()) return result;
    const int width = static_cast<int>(letters.count(QLatin1Char('F')));
    Pattern pattern;
    pattern.letters = letters;
    // The text is rebuilt from the cleaned parts, so patterns written differently but meaning the
    // same compare equal.
    pattern.text = colon >= 0 ? flagText + u':' + letters : letters;
    if (width == 0) {
        if (colon >= 0) {
            result.problem = QStringLiteral("没有标志位 F，不能指定标志值");
            return result;
        }
    } else if (colon < 0) {
        // With no flag values written, the flag must start with 2: width 2 gives 20–29, width 1
        // gives 2–2 and width 3 gives 200–299.
        pattern.flags = {{2 * power10(width - 1), 3 * power10(width - 1) - 1}};
    } else {
        const auto flags = parseFlags(flagText, width, &result.problem);
        if (!flags) return result;
        pattern.flags = *flags;
    }
    result.pattern = pattern;
    return result;
}

QStringList splitPatterns(const QString &setting) {
    QStringList patterns;
    // Lines and semicolons both separate; pieces that are empty after trimming are dropped.
    for (const QString &line : setting.split(QRegularExpression(QStringLiteral("[;\\n]")))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) patterns.append(trimmed);
    }
    return patterns;
}

QString joinPatterns(const QStringList &patterns) {
    return patterns.join(QLatin1Char(';'));
}

QString settingName() {
    return QStringLiteral("scale_formats");
}

QStringList presets() {
    return {QStringLiteral("20-29:FFPPPPPAAAAAC"), QStringLiteral("20-29:FFPPPPPWWWWWC"),
            QStringLiteral("20-29:FFPPPPPAAAAAWWWWWC")};
}

QString describe(const Pattern &pattern) {
    QStringList parts;
    const int width = static_cast<int>(pattern.letters.count(QLatin1Char('F')));
    if (width > 0) {
        QStringList values;
        for (const FlagRange &r : pattern.flags) {
            // Values are padded back to the flag's width, so the range {5, 9} under FF shows as
            // 05-09.
            const auto written = [width](int v) {
                return QString::number(v).rightJustified(width, QLatin1Char('0'));
            };
            values << (r.from == r.to ? written(r.from) : written(r.from) + u'-' + written(r.to));
        }
        parts << QStringLiteral("标志%1").arg(values.join(QLatin1Char(',')));
    }
    const std::pair<char, const char *> fields[] = {{'P', "商品编码%1位"},
                                                    {'A', "金额%1位（分）"},
                                                    {'W', "重量%1位（克）"},
                                                    {'Q', "数量%1位"},
                                                    {'X', "忽略%1位"}};
    for (const auto &[letter, text] : fields)
        if (const auto n = pattern.letters.count(QLatin1Char(letter)))
            parts << QString::fromUtf8(text).arg(n);
    if (pattern.letters.endsWith(QLatin1Char('C'))) parts << QStringLiteral("校验位");
    return QStringLiteral("共%1位：").arg(pattern.letters.size()) + parts.join(QStringLiteral("，"));
}

QString describe(const QList<Pattern> &patterns, const QString &code) {
    const Match found = match(patterns, code);
    switch (found.status) {
    case Match::Status::NoMatch:
        return QStringLiteral("不是条码秤的条码（没有相符的格式），按普通商品编码查找");
    case Match::Status::BadCheck:
        return QStringLiteral("条码校验错误（格式 %1）").arg(found.pattern);
    case Match::Status::Matched:
        break;
    }
    QStringList parts{QStringLiteral("商品编码 %1").arg(found.label.plu)};
    // Only the figures the pattern has are listed; fen are shown in yuan with two decimals, and
    // grams are divided by 1000 into kilograms.
    if (found.label.fen)
        parts << QStringLiteral("金额 %1 元").arg(num::fixed2(static_cast<double>(*found.label.fen) / 100));
    if (found.label.grams)
        parts << QStringLiteral("重量 %1 千克")
                     .arg(num::display3(static_cast<double>(*found.label.grams) / 1000));
    if (found.label.count) parts << QStringLiteral("数量 %1").arg(*found.label.count);
    return QStringLiteral("格式 %1：").arg(found.pattern) + parts.join(QStringLiteral("，"));
}

int checkDigit(const QString &digits) {
    int sum = 0;
    int weight = 3;
    // Weights alternate 3, 1, 3 from the rightmost digit. For "12" the sum is 2×3 + 1×1 = 7 and
    // the check digit is (10 − 7) % 10 = 3; a sum of 0 gives 0, not 10.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits[i].unicode() - '0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return (10 - sum % 10) % 10;
}

Match match(const Pattern &pattern, const QString &code) {
    Match result;
    const QString digits = code.trimmed();
    // A code is only compared when it has exactly one digit per letter; anything else is NoMatch.
    if (digits.size() != pattern.letters.size() || !allDigits(digits)) return result;
    if (const auto flag = field(pattern, digits, 'F')) {
        const bool allowed = std::any_of(pattern.flags.begin(), pattern.flags.end(), [&](const FlagRange &r) {
            return *flag >= r.from && *flag <= r.to;
        });
        // A flag outside every range is NoMatch rather than an error, so a code of the same length
        // that is not a label passes on to the next pattern.
        if (!allowed) return result;
    }
    result.pattern = pattern.text;
    if (pattern.letters.endsWith(QLatin1Char('C')) &&
        checkDigit(digits.chopped(1)) != digits.back().unicode() - '0') {
        result.status = Match::Status::BadCheck;
        return result;
    }
    result.status = Match::Status::Matched;
    const qsizetype first = pattern.letters.indexOf(QLatin1Char('P'));
    QString plu = digits.mid(first, pattern.letters.count(QLatin1Char('P')));
    // Leading zeros go but one digit stays, so "00042" gives "42" and "00000" gives "0".
    while (plu.size() > 1 && plu.front() == QLatin1Char('0'))
        plu.remove(0, 1);
    result.label.plu = plu;
    result.label.fen = field(pattern, digits, 'A');
    result.label.grams = field(pattern, digits, 'W');
    result.label.count = field(pattern, digits, 'Q');
    return result;
}

Match match(const QList<Pattern> &patterns, const QString &code) {
    for (const Pattern &pattern : patterns) {
        Match result = match(pattern, code);
        // The first pattern that fits by length and flag decides, even when its check digit fails;
        // later patterns are not tried.
        if (result.status != Match::Status::NoMatch) return result;
    }
    return {};
}

std::optional<Sale> sale(const Label &label, std::optional<double> salePrice) {
    Sale result;
    // Fen become yuan rounded to 2 places, e.g. 1999 gives 19.99.
    if (label.fen) result.amount = num::round(static_cast<double>(*label.fen) / 100, 2);
    if (label.grams) {
        result.quantity = num::round(static_cast<double>(*label.grams) / 1000, 3);
    } else if (label.count) {
        result.quantity = static_cast<double>(*label.count);
    } else if (result.amount && salePrice && *salePrice > 0) {
        result.quantity = num::round(*result.amount / *salePrice, 3);
    } else {
        return std::nullopt;
    }
    return result;
}

} // namespace scalelabel

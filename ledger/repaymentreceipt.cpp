/*
 * Builds the receipt of one repayment in two forms from the same Content: positioned text lines
 * for the system printer, and an ESC/POS byte stream for a raw roll printer. fromHistory fills a
 * Content from the customer's history entry. bodyOf, figuresOf and remarkOf give both renderers
 * the same texts, so the two paths cannot differ in wording. print picks the path from the
 * settings' kind. The byte path builds one page, then repeats it once per copy after a single
 * start sequence.
 */
#include "ledger/repaymentreceipt.h"

#include "printing/escposprint.h"
#include "printing/escpossettings.h"
#include "printing/escpostext.h"
#include "store/numbers.h"

#include <algorithm>

namespace ledger::repaymentreceipt {

namespace {
constexpr char ESC = 0x1B, GS = 0x1D, LF = 0x0A;

QString money(double value) {
    return num::fixed2(value) + QStringLiteral("元");
}

// The receipt's lines as label and figure (the figure empty for a line of text alone), shared by
// both paths so that they cannot say different things.
struct Item {
    QString label, figure;
};
// Every item here has an empty figure, so both renderers print these lines as wrapped text with
// nothing at the right edge.
std::vector<Item> bodyOf(const Content &content) {
    std::vector<Item> items{
        {QStringLiteral("客户：") + content.customer, {}},
        {QStringLiteral("收款单号：") + number(content.repaymentId), {}},
        {QStringLiteral("收款时间：") + content.when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), {}},
        {QStringLiteral("收款方式：") + content.method, {}},
    };
    return items;
}
std::vector<Item> figuresOf(const Content &content) {
    return {{QStringLiteral("收款前欠款："), money(content.before)},
            {QStringLiteral("本次收款："), money(content.amount)},
            {QStringLiteral("收款后欠款："), money(content.after)}};
}
QString remarkOf(const Content &content) {
    // A remark made only of blanks gives no line at all; otherwise the remark is printed trimmed,
    // after its label.
    return content.remark.trimmed().isEmpty() ? QString() : QStringLiteral("备注：") + content.remark.trimmed();
}

// Packs each integer into one char, so a command can be written inline as a short list of bytes.
QByteArray command(std::initializer_list<int> bytes) {
    QByteArray out;
    for (const int byte : bytes)
        out += static_cast<char>(byte);
    return out;
}
} // namespace

QString number(qint64 repaymentId) {
    // Zero-padded to at least six digits and never cut: id 42 gives "SK000042", and id 1234567
    // gives "SK1234567".
    return QStringLiteral("SK%1").arg(repaymentId, 6, 10, QLatin1Char('0'));
}

std::optional<Content> fromHistory(const History &history, qint64 repaymentId, const QString &customer) {
    for (const Entry &entry : history.entries) {
        // Only the first Repayment entry with this id is used; an entry of another kind with the
        // same id is skipped.
        if (entry.kind != EntryKind::Repayment || entry.id != repaymentId) continue;
        Content content;
        content.customer = customer;
        content.repaymentId = repaymentId;
        content.when = entry.when;
        content.method = entry.method;
        // The history holds a repayment as a negative amount. With amount -50 and balanceAfter 30,
        // this gives amount 50, after 30 and before 30 - (-50) = 80.
        content.amount = num::round(-entry.amount, 2);
        content.after = num::round(entry.balanceAfter, 2);
        content.before = num::round(entry.balanceAfter - entry.amount, 2);
        content.remark = entry.remark;
        content.cashier = entry.user;
        return content;
    }
    return std::nullopt;
}

std::vector<receipt::TextLine> layout(const Content &content) {
    const QString separator = QString::fromLatin1(receipt::Separator);
    std::vector<receipt::TextLine> lines{
        {0, QStringLiteral("   ") + content.shopName, true},
        {40, QStringLiteral("          收 款 单"), true},
        {80, separator},
    };
    // The title lines sit at 0, 40 and 80 dots, and every later line steps by 30. The four body
    // lines take 100 to 190, the separator 220 and the figures 250, 280 and 310. An optional
    // remark pushes every later line down by 30.
    int y = 100;
    const auto add = [&](const QString &text, int step = 30) {
        lines.emplace_back(y, text);
        y += step;
    };
    for (const Item &item : bodyOf(content))
        add(item.label);
    add(separator);
    for (const Item &item : figuresOf(content))
        add(item.label + item.figure);
    if (const QString remark = remarkOf(content); !remark.isEmpty()) add(remark);
    add(separator);
    add(QStringLiteral("收款人：") + content.cashier);
    // Twice the usual step leaves room below the label for the customer's signature.
    add(QStringLiteral("客户签字："), 60);
    add(separator);
    if (!content.closing.trimmed().isEmpty()) add(QStringLiteral("      ") + content.closing);
    add(separator);
    return lines;
}

QByteArray bytes(const Content &content, const escpos::Options &options) {
    using namespace escpos;
    const int columns = columnsOf(options.paper);
    QByteArray page;
    const auto line = [&](const QByteArray &encoded) { page += encoded + LF; };
    const auto text = [&](const QString &t, int width) {
        for (const QByteArray &piece : wrap(encode(t), width))
            line(piece);
    };
    const QByteArray rule(columns, '-');
    if (!content.shopName.trimmed().isEmpty()) {
        // ESC a 1 centres the text and GS ! 0x11 doubles the character size, which is why the shop
        // name wraps at half the columns. The next command resets the size and the left alignment
        // for the lines that follow.
        page += command({ESC, 'a', 1, GS, '!', 0x11});
        text(content.shopName.trimmed(), columns / 2);
        page += command({GS, '!', 0x00, ESC, 'a', 0});
    }
    page += command({ESC, 'a', 1});
    text(QStringLiteral("收 款 单"), columns);
    page += command({ESC, 'a', 0});
    line(rule);
    for (const Item &item : bodyOf(content))
        text(item.label, columns);
    line(rule);
    // A figure stands at the right edge, on the line below its label when the two do not fit.
    for (const Item &item : figuresOf(content)) {
        const QByteArray label = encode(item.label), figure = encode(item.figure);
        // The +1 keeps at least one space between label and figure. For example, a 14-byte label
        // and a 9-byte figure on 32 columns need 24, so they fit, and the figure is right-aligned
        // in the remaining 18 columns.
        if (label.size() + 1 + figure.size() <= columns) {
            line(label + alignRight(figure, columns - static_cast<int>(label.size())));
            continue;
        }
        line(label);
        for (const QByteArray &piece : wrap(figure, columns))
            line(alignRight(piece, columns));
    }
    if (const QString remark = remarkOf(content); !remark.isEmpty()) text(remark, columns);
    line(rule);
    text(QStringLiteral("收款人：") + content.cashier, columns);
    line({});
    text(QStringLiteral("客户签字："), columns);
    line({});
    line(rule);
    if (!content.closing.trimmed().isEmpty()) {
        page += command({ESC, 'a', 1});
        text(content.closing.trimmed(), columns);
        page += command({ESC, 'a', 0});
    }
    // Either a cut or only a feed of four lines. It is part of the page, so it ends every copy.
    page += options.cut ? command({GS, 'V', 66, 24}) : command({ESC, 'd', 4});

    QByteArray out = start();
    // start() is sent once, before all copies. Copies outside 1 to 3 are clamped, so 0 prints one
    // copy and 5 prints three.
    const int copies = std::clamp(options.copies, 1, 3);
    for (int copy = 0; copy < copies; ++copy)
        out += page;
    return out;
}

bool print(const Content &content, const EscposSettings &settings, QString *error) {
    // Any kind other than System sends the raw bytes to the settings' link. The System kind goes
    // through layout instead, with the receipt number in the job's name.
    if (settings.kind != EscposSettings::Kind::System)
        return escposprint::send(settings.link(), bytes(content, settings.options(false)), error);
    return receipt::printLines(layout(content), QStringLiteral("收款单 ") + number(content.repaymentId),
                               QStringLiteral("收款单"), error);
}

} // namespace ledger::repaymentreceipt

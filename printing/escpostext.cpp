/*
 * Turns text into the GB18030 bytes a roll printer prints, so that the byte count of the result is
 * its width in columns: ASCII keeps one byte, each two-byte character keeps two, and control
 * characters and four-byte sequences each become one '?'. wrap and the align helpers then cut and
 * pad by that count, and wrap reads lead bytes so that a two-byte character is never split between
 * lines.
 */
#include "printing/escpostext.h"

#include <QStringEncoder>

namespace escpos {

namespace {
constexpr char Unknown = '?';

// A byte in this range starts a multi-byte sequence; in encode's output every such sequence is two
// bytes, so wrap counts a lead byte as the first of two columns.
bool isLeadByte(uchar byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// A lone surrogate would vanish in the encoder and shift every column after it.
QString withoutLoneSurrogates(const QString &text) {
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += ch;
            clean += text.at(++i);
        } else if (ch.isSurrogate()) {
            clean += QLatin1Char(Unknown);
        } else {
            clean += ch;
        }
    }
    return clean;
}
} // namespace

QByteArray encode(const QString &text) {
    // Most texts of a receipt are figures and blanks: those need no converter at all.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *to = out.data();
    bool plain = true;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit >= 0x80) {
            plain = false;
            break;
        }
        *to++ = unit == '\t' ? ' ' : unit < 0x20 || unit == 0x7F ? Unknown : static_cast<char>(unit);
    }
    // ASCII-only text is finished in this one pass: a tab becomes one blank and other controls and
    // DEL become '?', each still one column, so "a\tb" gives "a b".
    if (plain) return out;

    // Opening the converter costs more than a receipt line's text: one per thread, kept.
    thread_local QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    bool surrogates = false;
    for (const QChar ch : text)
        surrogates = surrogates || ch.isSurrogate();
    const QByteArray raw = encoder(surrogates ? withoutLoneSurrogates(text) : text);
    out.resize(raw.size()); // never longer than the converter's bytes
    to = out.data();
    const char *from = raw.constData();
    for (qsizetype i = 0; i < raw.size();) {
        const auto byte = static_cast<uchar>(from[i]);
        if (isLeadByte(byte) && i + 1 < raw.size()) {
            const auto second = static_cast<uchar>(from[i + 1]);
            if (second >= 0x30 && second <= 0x39) { // a four-byte sequence: no glyph in the printer
                *to++ = Unknown;
                // The whole four-byte sequence is skipped but only one '?' is written, so the
                // character takes one column.
                i += 4;
            } else {
                *to++ = from[i];
                *to++ = from[i + 1];
                i += 2;
            }
            continue;
        }
        if (byte == '\t')
            *to++ = ' ';
        else if (byte < 0x20 || byte >= 0x7F)
            *to++ = Unknown;
        else
            *to++ = static_cast<char>(byte);
        ++i;
    }
    out.truncate(to - out.constData());
    return out;
}

QList<QByteArray> wrap(const QByteArray &encoded, int columns) {
    // At least two columns, so that a two-byte character at the start of a piece always fits and
    // no empty piece is emitted.
    columns = std::max(columns, 2);
    QList<QByteArray> pieces;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < encoded.size()) {
        const int width = isLeadByte(static_cast<uchar>(encoded.at(i))) ? 2 : 1;
        // At 4 columns, "ab" followed by two two-byte characters: the first fits (2+2-0 = 4), the
        // second gives 6 > 4, so "ab" plus the first goes out and the next piece starts at 4.
        if (i + width - start > columns) {
            pieces.append(encoded.mid(start, i - start));
            start = i;
        }
        i += width;
    }
    if (start < encoded.size()) pieces.append(encoded.mid(start));
    return pieces;
}

QByteArray alignRight(const QByteArray &encoded, int columns) {
    return QByteArray(std::max<qsizetype>(columns - encoded.size(), 0), ' ') + encoded;
}

QByteArray alignLeft(const QByteArray &encoded, int columns) {
    return encoded + QByteArray(std::max<qsizetype>(columns - encoded.size(), 0), ' ');
}

} // namespace escpos

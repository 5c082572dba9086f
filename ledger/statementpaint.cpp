// The statement's bands on the pages: laid out once without painting to count the pages (every band
// has a fixed height, whatever its texts), then painted with "第 n 页 共 N 页" under each page.
#include "ledger/statement.h"

#include "printing/songfont.h"

#include <QPainter>
#include <QPrinter>
#include <array>

namespace ledger::statement {

namespace {
// All band geometry is in millimetres from the paint rect's top-left corner. It is converted to
// device dots only when drawing, through mm().
constexpr double BandWidth = 180.2;
constexpr double TitleHeight = 22.0;
constexpr double InfoHeight = 6.4;
constexpr double HeaderHeight = 7.4;
constexpr double DetailHeight = 6.6;
constexpr double SummaryHeight = 10.5;
constexpr double SignatureHeight = 9.0;
constexpr double FooterHeight = 6.0; // kept free at the bottom of every page for its number
constexpr double LineWidth = 0.2;
// Gap kept inside each column rule, so cell text never touches a line.
constexpr double Clearance = 0.8;
// Fitting shrinks a font a quarter point at a time and stops at 3 points, so a 10-point font takes
// at most 28 steps.
constexpr double ShrinkStep = 0.25;
constexpr double SmallestPoints = 3.0;
constexpr double DetailPoints = 10.0;

// A column of the table: between two rules, its header, the row's text it shows, and whether it holds
// figures (one size for the whole column, right aligned, never wrapped or cut).
struct Column {
    double left, right;
    const char *title;
    // A pointer to a Row member, so one loop can draw any column's cell with row.*text.
    QString Row::*text;
    bool figure;
};
// Each column's right edge equals the next column's left edge, and the last ends at BandWidth. The
// rules drawn at every left edge from the second column on therefore split the table exactly.
constexpr std::array<Column, 6> Columns = {{
    {0.0, 22.0, "日 期", &Row::date, true},
    {22.0, 60.0, "单号/摘要", &Row::reference, false},
    {60.0, 106.0, "商品/备注", &Row::goods, false},
    {106.0, 130.5, "欠款金额", &Row::amount, true},
    {130.5, 155.0, "收款金额", &Row::repayment, true},
    {155.0, BandWidth, "余 额", &Row::balance, true},
}};

class BandPainter {
  public:
    BandPainter(QPrinter &printer, QPainter *painter, const Content &content, int totalPages)
        : m_printer(printer), m_painter(painter), m_content(content), m_totalPages(totalPages) {
        // Converts the printer's resolution into dots per millimetre; for example, 600 dpi gives
        // about 23.6.
        m_dotsPerMm = printer.resolution() / 25.4;
        // The usable height stops FooterHeight short of the paint rect, so no band runs into the
        // page number.
        m_pageHeight = printer.pageLayout().paintRect(QPageLayout::Millimeter).height() - FooterHeight;
        m_pen = QPen(Qt::black, mm(LineWidth));
    }

    int run() {
        // Only the painting pass computes the column fonts, because fitting measures text through
        // the painter. Band heights never depend on text, so the counting pass still finds the
        // same page breaks.
        if (m_painter) layOutColumns();
        titleBand();
        infoBand(QStringLiteral("客户名称："), m_content.customer, QStringLiteral("对账期间："), m_content.range);
        if (!m_content.phone.isEmpty() || !m_content.address.isEmpty())
            infoBand(QStringLiteral("联系电话："), m_content.phone, QStringLiteral("地　　址："),
                     m_content.address);
        headerBand();
        // The opening balance is drawn as the first detail row, which is why layOutColumns
        // measures it as well.
        detailBand(Row{QString(), QStringLiteral("上期结欠"), QString(), QString(), QString(), m_content.opening});
        for (const Row &row : m_content.rows)
            detailBand(row);
        summaryBand();
        signatureBand();
        // This closes the last page. Earlier pages get their footer from place, when it starts a
        // new page.
        footer();
        return m_pages;
    }

  private:
    double mm(double millimetres) const { return millimetres * m_dotsPerMm; }

    // The band's top; a band that does not fit below the last one starts a new page under the header.
    double place(double height) {
        // The check m_y > 0 stops a band taller than a page from breaking again and again at a
        // page's top. The 1e-6 absorbs rounding in the summed heights.
        if (m_y + height > m_pageHeight + 1e-6 && m_y > 0) {
            footer();
            if (m_painter) m_printer.newPage();
            ++m_pages;
            m_y = 0;
            // On a new page the header is laid at m_y directly, not through place, so it can never
            // trigger a break itself.
            headerBand();
        }
        const double top = m_y;
        m_y += height;
        return top;
    }

    QFont fitted(QFont font, const QRectF &box, const QString &text, bool wrap) {
        const int flags = wrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
        // Leaves the last tried font set on the painter. The loop ends at the first size that
        // fits, or at the smallest size, which may still overflow.
        while (font.pointSizeF() > SmallestPoints) {
            m_painter->setFont(font);
            const QRectF needed = m_painter->boundingRect(box, flags, text);
            if (needed.width() <= box.width() && needed.height() <= box.height()) break;
            font.setPointSizeF(font.pointSizeF() - ShrinkStep);
        }
        return font;
    }
    void boxed(double top, double height, double x, double width, Qt::Alignment alignment,
               const QString &text, const QFont &font, bool fit = true) {
        if (!m_painter) return;
        const QRectF box(mm(x), mm(top), mm(width), mm(height));
        // Text columns shrink cell by cell. Figure columns pass fit=false, so they keep the one
        // size layOutColumns chose for them.
        m_painter->setFont(fit ? fitted(font, box, text, true) : font);
        m_painter->drawText(box, int(alignment | Qt::AlignVCenter | Qt::TextWordWrap), text);
    }
    void hline(double y, double x, double length) {
        if (!m_painter) return;
        m_painter->setPen(m_pen);
        m_painter->drawLine(QPointF(mm(x), mm(y)), QPointF(mm(x + length), mm(y)));
    }
    void vline(double top, double x, double height) {
        if (!m_painter) return;
        m_painter->setPen(m_pen);
        m_painter->drawLine(QPointF(mm(x), mm(top)), QPointF(mm(x), mm(top + height)));
    }
    // Frame lines top, left and right, and the column rules; the next band's top line closes it, the
    // last one closes itself.
    void frame(double top, double height, bool rules, bool closeBottom = false) {
        hline(top, 0, BandWidth);
        vline(top, 0, height);
        vline(top, BandWidth, height);
        if (rules)
            for (std::size_t i = 1; i < Columns.size(); ++i)
                vline(top, Columns[i].left, height);
        if (closeBottom) hline(top + height, 0, BandWidth);
    }

    void titleBand() {
        const double top = place(TitleHeight);
        boxed(top, 7.0, 0, BandWidth, Qt::AlignHCenter, m_content.shopName, printing::songFont(16, true));
        // Two rules one millimetre apart, drawn under the shop name.
        hline(top + 7.2, 42.6, 96.8);
        hline(top + 8.2, 42.6, 96.8);
        boxed(top + 8.6, 4.8, 0, BandWidth, Qt::AlignHCenter, m_content.contact, printing::songFont(10));
        boxed(top + 13.6, 7.4, 0, BandWidth, Qt::AlignHCenter, QStringLiteral("客 户 对 账 单"),
              printing::songFont(14, true));
    }

    void infoBand(const QString &caption1, const QString &value1, const QString &caption2,
                  const QString &value2) {
        const double top = place(InfoHeight);
        const QFont font = printing::songFont(11);
        boxed(top, InfoHeight, 2.0, 106.0 - 2.0 - Clearance, Qt::AlignLeft, caption1 + value1, font);
        boxed(top, InfoHeight, 106.0, BandWidth - 106.0, Qt::AlignLeft, caption2 + value2, font);
    }

    void headerBand() {
        // Takes its place directly, because place itself calls headerBand after a page break.
        const double top = m_y;
        m_y += HeaderHeight;
        frame(top, HeaderHeight, true);
        const QFont bold = printing::songFont(10.5, true);
        for (const Column &column : Columns)
            boxed(top, HeaderHeight, column.left + Clearance, column.right - column.left - 2 * Clearance,
                  Qt::AlignHCenter, QString::fromUtf8(column.title), bold);
    }

    // A figure column takes one size for all its rows: the largest at which its widest text fits.
    void layOutColumns() {
        for (std::size_t i = 0; i < Columns.size(); ++i) {
            const Column &column = Columns[i];
            m_fonts[i] = printing::songFont(DetailPoints);
            if (!column.figure) continue;
            // Measured as a single line within the cell's inner width. Any text can only lower the
            // size, so the column ends at the size its widest text needs.
            const QRectF room(0, 0, mm(column.right - column.left - 2 * Clearance), mm(DetailHeight));
            const auto shrink = [&](const QString &text) {
                const QFont smaller = fitted(m_fonts[i], room, text, false);
                if (smaller.pointSizeF() < m_fonts[i].pointSizeF()) m_fonts[i] = smaller;
            };
            shrink(m_content.opening);
            for (const Row &row : m_content.rows)
                shrink(row.*column.text);
        }
    }

    void detailBand(const Row &row) {
        const double top = place(DetailHeight);
        frame(top, DetailHeight, true);
        for (std::size_t i = 0; i < Columns.size(); ++i) {
            const Column &column = Columns[i];
            const double x = column.left + Clearance, width = column.right - column.left - 2 * Clearance;
            if (column.figure)
                boxed(top, DetailHeight, x, width, Qt::AlignRight, row.*column.text, m_fonts[i], false);
            else
                boxed(top, DetailHeight, x, width, Qt::AlignLeft, row.*column.text, m_fonts[i]);
        }
    }

    void summaryBand() {
        const double top = place(SummaryHeight);
        // Has no column rules, only the two below, so it has three cells: the label over the date
        // column, the capitals across columns two to four, and the figure across the last two. It
        // closes its own bottom, because it is the last framed band.
        frame(top, SummaryHeight, false, true);
        vline(top, Columns[1].left, SummaryHeight);
        vline(top, Columns[4].left, SummaryHeight);
        const QFont bold = printing::songFont(10.5, true);
        boxed(top, SummaryHeight, 0.5, Columns[1].left - 1.0, Qt::AlignHCenter, QStringLiteral("本期结欠"), bold);
        boxed(top, SummaryHeight, Columns[1].left + Clearance, Columns[4].left - Columns[1].left - 2 * Clearance,
              Qt::AlignLeft, QStringLiteral("人民币（大写）") + m_content.closingCapital, bold);
        boxed(top, SummaryHeight, Columns[4].left + Clearance, BandWidth - Columns[4].left - 2 * Clearance,
              Qt::AlignRight, QStringLiteral("￥") + m_content.closing, bold);
    }

    void signatureBand() {
        const double top = place(SignatureHeight);
        const QFont font = printing::songFont(10.5);
        boxed(top, SignatureHeight, 2.0, 60, Qt::AlignLeft, QStringLiteral("客户确认（签字）："), font);
        boxed(top, SignatureHeight, 70.0, 50, Qt::AlignLeft, QStringLiteral("制单人：") + m_content.maker, font);
        boxed(top, SignatureHeight, 125.0, BandWidth - 125.0, Qt::AlignLeft,
              QStringLiteral("打印日期：") + m_content.printedOn, font);
    }

    void footer() {
        if (!m_painter) return;
        // Never reached in the counting pass, so a total of 0 is never printed. m_pages is the
        // page being closed.
        const QString text = QStringLiteral("第 %1 页 共 %2 页").arg(m_pages).arg(m_totalPages);
        boxed(m_pageHeight + 1.0, FooterHeight - 1.0, 0, BandWidth, Qt::AlignHCenter, text,
              printing::songFont(9));
    }

    QPrinter &m_printer;
    QPainter *m_painter; // none: only counting the pages
    const Content &m_content;
    int m_totalPages;
    // One font per column, indexed like Columns.
    std::array<QFont, Columns.size()> m_fonts;
    double m_dotsPerMm = 1;
    double m_pageHeight = 0;
    double m_y = 0;
    // Starts at 1, because the first page exists before any break.
    int m_pages = 1;
    QPen m_pen;
};
} // namespace

int render(QPrinter &printer, const Content &content) {
    // A first pass with no painter only counts pages, so each footer can show the total. Both
    // passes read the printer's current layout, so the page must be set up before render.
    const int pages = BandPainter(printer, nullptr, content, 0).run();
    QPainter painter;
    // When begin fails, this returns 0 without painting; the counting pass has drawn nothing.
    if (!painter.begin(&printer)) return 0;
    BandPainter(printer, &painter, content, pages).run();
    painter.end();
    return pages;
}

} // namespace ledger::statement

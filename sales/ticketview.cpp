/*
 * Builds and drives the floating ticket panel: a grid of the current sale number's lines, which
 * ticket::load puts into m_lines, with footer sums, then total, cash and change fields and the
 * print buttons. refresh() stores the number and customer, reloads the lines and redraws the
 * footers, the total and the balance. A changed total or cash recomputes the change through
 * ticket::changeFor. The print buttons first pass the ticket check functions through refused(),
 * which shows the reason, then emit the signals the sale panel acts on.
 */
#include "sales/ticketview.h"

#include "store/database.h"
#include "store/numbers.h"
#include "store/texts.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/enterchain.h"
#include "widgets/numberfield.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Field names of the amount and quantity columns whose sums fill the footer and the total.
const QString Amount = QStringLiteral("4");
const QString Quantity = QStringLiteral("3");

GridColumn column(const char *field, const char *title, int width) {
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    return c;
}

// The grid's columns with the footer of one ticket. The sums are texts of their own because they are
// taken to four decimals, which the grid's running sums are not.
std::vector<GridColumn> ticketColumns(const QString &saleNumber, const QString &quantitySum,
                                      const QString &amountSum) {
    // Footers go on column 0 (caption), 1 (sale number), 2 (quantity sum) and 4 (amount sum);
    // column 3, the unit price, has none.
    std::vector<GridColumn> columns{
        column("a", "商品名称", 110), column("b", "规格型号", 90), column("3", "数量", 50),
        column("2", "单价", 55),      column("4", "金额", 65),
    };
    const auto footer = [&](int c, const QString &text, Qt::Alignment alignment) {
        columns[c].footer = GridColumn::Footer::Text;
        columns[c].footerText = text;
        columns[c].alignment = alignment;
    };
    footer(0, QStringLiteral("销售单号："), {});
    footer(1, saleNumber, {});
    footer(2, quantitySum, Qt::AlignRight | Qt::AlignVCenter);
    footer(4, amountSum, Qt::AlignRight | Qt::AlignVCenter);
    return columns;
}

// Starts at "0", the same text an empty ticket's sums show.
QLineEdit *readOnlyField(const char *name, QWidget *parent) {
    auto *field = new QLineEdit(QStringLiteral("0"), parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    return field;
}

QPushButton *button(const char *name, const char *text, QWidget *parent) {
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

// The controls must exist before the layout places them and before showLines() fills the grid; the
// panel starts hidden until toggle() shows it.
TicketView::TicketView(Database &database, QWidget *parent) : FloatingPanel(parent), m_database(database) {
    setObjectName(QStringLiteral("Panel5"));
    closeMark()->setObjectName(QStringLiteral("Image4"));
    buildControls();
    buildLayout();
    showLines();
    hide();
}

void TicketView::buildControls() {
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    // Placeholder columns with no sale number and zero sums; showLines() in the constructor
    // replaces them.
    m_grid->setColumns(ticketColumns({}, QStringLiteral("0"), QStringLiteral("0")));
    // The grid reads m_lines through this pointer, so refresh() only has to reload m_lines and
    // call showLines().
    m_grid->setDataset(&m_lines);

    m_customerLine = new QLabel(QStringLiteral("客户名称："), this);
    m_customerLine->setObjectName(QStringLiteral("Label65"));
    m_balanceLine = new QLabel(this);
    m_balanceLine->setObjectName(QStringLiteral("balanceLine"));
    m_balanceLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_total = readOnlyField("Edit48", this);
    m_change = readOnlyField("Edit50", this);
    m_cash = new NumberField(this);
    m_cash->setObjectName(QStringLiteral("Edit49"));
    // Watches the cash field's focus-out, where a cash text that is not a number is reported.
    m_cash->installEventFilter(this);

    m_receipt = button("BitBtn5", "POS小票打印", this);
    m_reprint = button("reprintButton", "重打小票", this);
    m_slip = button("BitBtn4", "销售单打印", this);
    m_previous = button("Button21", "上一单", this);
    m_next = button("Button22", "下一单", this);

    // Enter in the cash field goes on to the receipt button.
    m_cashChain = new EnterChain({m_cash, m_receipt}, this);

    // While typing or when the total changes, the change is recomputed without reporting a bad
    // cash text.
    connect(m_cash, &QLineEdit::textChanged, this, [this] { recomputeChange(false); });
    connect(m_total, &QLineEdit::textChanged, this, [this] { recomputeChange(false); });
    connect(m_receipt, &QPushButton::clicked, this, &TicketView::printReceipt);
    // The lambda drops the bool that reprintReceipt() returns.
    connect(m_reprint, &QPushButton::clicked, this, [this] { reprintReceipt(); });
    connect(m_slip, &QPushButton::clicked, this, &TicketView::printSlip);
    connect(m_previous, &QPushButton::clicked, this, &TicketView::previousTicketRequested);
    connect(m_next, &QPushButton::clicked, this, &TicketView::nextTicketRequested);
}

void TicketView::buildLayout() {
    auto *layout = new QVBoxLayout(this);
    // Room at the top for the close mark and for dragging.
    layout->setContentsMargins(6, 20, 6, 6);
    layout->addWidget(m_grid, 1);
    auto *customer = new QHBoxLayout;
    customer->addWidget(m_customerLine, 1);
    customer->addWidget(m_balanceLine);
    layout->addLayout(customer);

    auto *money = new QGridLayout;
    // Each caption takes the even grid column and its field the odd one after it, so the three
    // pairs sit in one row.
    const auto add = [&](int column, const char *caption, QLineEdit *field) {
        money->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, column * 2);
        money->addWidget(field, 0, column * 2 + 1);
    };
    add(0, "合计：", m_total);
    add(1, "现金：", m_cash);
    add(2, "找零：", m_change);
    layout->addLayout(money);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    buttons->addWidget(m_receipt);
    buttons->addWidget(m_reprint);
    buttons->addWidget(m_slip);
    layout->addLayout(buttons);
    resize(420, 320);
}

// The number and customer are stored first, since showLines() and showBalance() read them.
void TicketView::refresh(const QString &saleNumber, const QString &customerName) {
    m_saleNumber = saleNumber;
    m_customerName = customerName;
    // A failed query must not leave the previous ticket's lines under the new number.
    if (!ticket::load(m_database, saleNumber, m_lines))
        Dialogs::instance().error(this, m_database.errorText());
    showLines();
    m_customerLine->setText(QStringLiteral("客户名称：") + customerName);
    showBalance();
}

void TicketView::setBalanceReader(BalanceReader reader) {
    m_balanceReader = std::move(reader);
    showBalance();
}

void TicketView::showBalance() {
    const QString customer = trimBlanksAndControls(m_customerName);
    // With no reader set or a customer that trims to empty, no balance is asked for and the label
    // is cleared.
    const auto balance = m_balanceReader && !customer.isEmpty() ? m_balanceReader(customer) : std::nullopt;
    m_balanceLine->setText(balance ? QStringLiteral("欠款：") + num::fixed2(*balance) : QString());
}

void TicketView::reread() {
    refresh(m_saleNumber, m_customerName);
}

// The amount sum serves both the amount footer and the total field.
void TicketView::showLines() {
    const QString amount = ticket::sumText(m_lines, Amount);
    std::vector<GridColumn> columns = ticketColumns(m_saleNumber, ticket::sumText(m_lines, Quantity), amount);
    // New footer texts mean new column definitions; the widths the user gave the columns stay.
    if (m_grid->columnCountDefined() == static_cast<int>(columns.size()))
        for (int c = 0; c < m_grid->columnCountDefined(); ++c)
            if (const int width = m_grid->shownWidth(c); width > 0) columns[c].width = width;
    m_grid->setColumns(std::move(columns));
    m_grid->reload();
    // Setting the total emits textChanged when the text differs, which recomputes the change.
    m_total->setText(amount);
}

void TicketView::setCash(const QString &text) {
    m_cash->setText(text);
}

void TicketView::toggle() {
    if (isHidden())
        popUp();
    else
        hide();
}

// Kept leaves the change shown as it is; a cash that is not a number is only warned of when
// reportBadCash is true.
void TicketView::recomputeChange(bool reportBadCash) {
    const ticket::Change change = ticket::changeFor(m_cash->text(), m_total->text());
    switch (change.status) {
    case ticket::Change::Status::Kept:
        return;
    case ticket::Change::Status::Computed:
        m_change->setText(change.text);
        return;
    case ticket::Change::Status::CashNotANumber:
        if (reportBadCash)
            Dialogs::instance().warning(this, ticket::refusalMessage(ticket::Refusal::CashNotANumber));
        return;
    }
}

bool TicketView::eventFilter(QObject *watched, QEvent *event) {
    // Only the cash field's focus-out is handled; every event is still passed on to FloatingPanel.
    if (watched == m_cash && event->type() == QEvent::FocusOut) {
        // A message box or a menu taking the focus is no leaving of the field; reporting then would
        // open one box over the other. A click on "POS小票打印" reports the cash itself.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool otherWindow = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        const bool toReceipt = reason == Qt::MouseFocusReason && QApplication::focusWidget() == m_receipt;
        if (!otherWindow && !toReceipt) recomputeChange(true);
    }
    return FloatingPanel::eventFilter(watched, event);
}

// An empty ticket or a short cash is information; a missing or non-numeric cash is a warning that
// puts the focus back in the cash field.
bool TicketView::refused(ticket::Refusal refusal) {
    using ticket::Refusal;
    switch (refusal) {
    case Refusal::None:
        return false;
    case Refusal::EmptyTicket:
    case Refusal::CashShort:
        Dialogs::instance().information(this, ticket::refusalMessage(refusal));
        return true;
    case Refusal::NoCash:
    case Refusal::CashNotANumber:
        Dialogs::instance().warning(this, ticket::refusalMessage(refusal));
        m_cash->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // A value outside the listed cases is treated as a refusal.
    return true;
}

void TicketView::printReceipt() {
    if (refused(ticket::checkReceipt(m_total->text(), m_cash->text()))) return;
    // With no printer set the print counts as done; receiptPrintRequested is emitted either way.
    const bool printed = !m_receiptPrinter || m_receiptPrinter(m_saleNumber);
    emit receiptPrintRequested(m_saleNumber);
    // A receipt the printer did not take is still owed: the ticket stays for another try.
    if (printed) emit nextTicketRequested();
}

bool TicketView::reprintReceipt() {
    // Only the empty-ticket check applies, since no cash is taken; without a reprinter the result
    // is false.
    if (refused(ticket::checkSlip(m_total->text()))) return false;
    return m_receiptReprinter && m_receiptReprinter(m_saleNumber);
}

void TicketView::printSlip() {
    if (!refused(ticket::checkSlip(m_total->text()))) emit slipPreviewRequested(m_saleNumber);
    // The next ticket starts whether or not the slip could be shown.
    emit nextTicketRequested();
}

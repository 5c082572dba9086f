/*
 * Runs one sale from the panel's opening to its confirmation. open() copies a goods row into the
 * visible and hidden fields and recomputes the figures. On a new day or with no ticket held it
 * claims a ticket counter, then builds the sale number from it. While the cashier types, price,
 * discount and quantity edits keep the sale amount current through the salefigures helpers.
 * confirmSale() re-reads the stored goods row, checks the quantity, stock, required fields, date
 * and credit, then writes through sale::record; on success it hides and clears the panel and
 * signals the other windows. The ticket counter lives in the shared SessionState and goes to the
 * settings after claims and confirms.
 */
#include "sales/salepanel.h"

#include "sales/customer.h"
#include "sales/salerecord.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/numbers.h"
#include "store/sessionstate.h"
#include "store/settingsstore.h"
#include "store/texts.h"
#include "widgets/datefield.h"
#include "widgets/dialogs.h"
#include "widgets/enterchain.h"
#include "widgets/numberfield.h"
#include "widgets/requiredfield.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStringListModel>
#include <QToolButton>

using sale::Field;

SalePanel::SalePanel(Database &database, SessionState &session, QWidget *parent)
    : FloatingPanel(parent), m_database(database), m_session(session) {
    setObjectName(QStringLiteral("Panel1"));
    buildFields();
    buildLayout();
    connectFields();
    // Set after the connections, so they fire applyDiscount and showSaleAmount; the suggested
    // price and the price are still empty, so both show nothing.
    m_discount->setText(QStringLiteral("100"));
    m_quantity->setText(QStringLiteral("1"));
    m_debt->setText(QStringLiteral("0"));
    m_date->setDate(Clock::today());
    showCounter();
    hide();
}

void SalePanel::connectFields() {
    connect(m_price, &QLineEdit::textChanged, this, &SalePanel::showSaleAmount);
    connect(m_quantity, &QLineEdit::textChanged, this, &SalePanel::showSaleAmount);
    connect(m_discount, &QLineEdit::textChanged, this, &SalePanel::applyDiscount);
    connect(m_number, &QLineEdit::textChanged, this, &SalePanel::onSaleNumberEdited);
    connect(m_customer, &QComboBox::editTextChanged, this, &SalePanel::onCustomerEdited);
    m_customer->installEventFilter(this);
    connect(m_plus, &QPushButton::clicked, this, &SalePanel::nextTicket);
    connect(m_minus, &QPushButton::clicked, this, &SalePanel::previousTicket);
    connect(m_return, &QPushButton::clicked, this, &SalePanel::toggleReturn);
    connect(m_confirm, &QToolButton::clicked, this, &SalePanel::confirmSale);
    connect(m_preview, &QPushButton::clicked, this, &SalePanel::previewToggled);
    connect(this, &FloatingPanel::closeRequested, this, &SalePanel::close);

    const QList<QWidget *> order{m_price,  m_discount, m_quantity, m_debt,    m_date,
                                 m_number, m_customer, m_address,  m_contact, m_remark};
    // The chain's last action puts the focus on 销售确认 instead of leaving the panel after the
    // remark.
    auto *chain = new EnterChain(order, this);
    chain->setLastAction([this] { m_confirm->setFocus(Qt::TabFocusReason); });
    // Tab follows the same order as Enter, pairing each field with the next one.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setTabOrder(m_remark, m_confirm);
}

bool SalePanel::focusNextPrevChild(bool next) {
    // From 销售确认 the next useful place is the price of the same sale; backwards from the price,
    // 销售确认. Leaving the panel would land in whatever the window lists next, a setting among them.
    QWidget *current = focusWidget();
    QWidget *target = nullptr;
    if (next && current == m_confirm) target = m_price;
    if (!next && current == m_price) target = m_confirm;
    // A hidden or disabled target falls back to the base class's choice.
    if (target && target->isEnabled() && target->isVisible()) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return FloatingPanel::focusNextPrevChild(next);
}

QString SalePanel::saleNumber() const {
    return m_number->text();
}

QString SalePanel::customerName() const {
    return m_customer->currentText();
}

void SalePanel::open(const SaleGoods &goods) {
    if (goods.name.isEmpty()) {
        if (isVisible()) m_price->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_goods = goods;
    // Dropped before anything is shown, so an earlier scan's amount is never charged for these
    // goods.
    m_fixedAmount.reset();
    popUp();
    emit opened(goods.remark);
    showGoods(goods);
    m_suggested->setText(goods.salePrice);
    // Setting the price fires showSaleAmount; a discount left in its field is not applied until
    // that field is edited again.
    m_price->setText(goods.salePrice); // the discount is not applied here
    // Not reported on opening: a copied figure that is not a number leaves the previous figures
    // showing.
    compute(false);
    // The lambda gives the day's highest stored counter when a new day starts; if it cannot be
    // read, the error is shown and 0 is used.
    const bool newDay = m_dailyRestart.apply(m_session, m_date->shownText(), [this] {
        const auto highest = salenumber::highestStoredCounter(m_database, Clock::today());
        if (!highest) Dialogs::instance().error(this, m_database.errorText());
        return highest.value_or(0);
    });
    // Later on, "+" and "-" choose the ticket.
    if (newDay || !m_holdsTicket) takeOwnTicket();
    buildSaleNumber();
    loadTicketCustomer();
    emit ticketChanged(saleNumber(), customerName());
    m_price->setFocus(Qt::OtherFocusReason);
}

void SalePanel::open(const SaleGoods &goods, const SaleStart &start) {
    open(goods);
    // open() may have opened nothing.
    if (goods.name.isEmpty() || !isVisible()) return;
    // While set, the quantity edit below does not drop a fixed amount in showSaleAmount; the old
    // value returns at the end of the scope.
    const QScopedValueRollback<bool> setting(m_settingStart, true);
    if (start.quantity) m_quantity->setText(num::general(*start.quantity));
    // Assigned after the quantity edit, whose showSaleAmount already ran with no fixed amount; the
    // call below then shows this amount.
    m_fixedAmount = start.amount;
    compute(false);
    showSaleAmount();
}

void SalePanel::showGoods(const SaleGoods &goods) {
    m_nameLabel->setText(goods.name);
    m_modelLabel->setText(goods.model);
    m_codeLabel->setText(goods.code);
    m_categoryLabel->setText(goods.category);
    m_hidden[GoodsName]->setText(goods.name);
    m_hidden[Model]->setText(goods.model);
    m_hidden[Code]->setText(goods.code);
    m_hidden[Category]->setText(goods.category);
    m_hidden[PurchasePrice]->setText(goods.purchasePrice);
    m_hidden[Sold]->setText(goods.sold);
    m_hidden[SalesAmount]->setText(goods.salesAmount);
    m_hidden[StockAmount]->setText(goods.stockAmount);
    m_hidden[StockInDate]->setText(goods.stockInDate);
    m_stock->setText(goods.stock);
}

void SalePanel::showStoredGoods(const SaleGoods &goods) {
    // Only the row currently open is refreshed; an id below 0 means the panel was never opened.
    if (!isVisible() || goods.id < 0 || goods.id != m_goods.id) return;
    m_goods = goods;
    showGoods(goods);
    compute(false);
}

bool SalePanel::compute(bool report) {
    const auto result = sale::compute(sale::BaseTexts{m_price->text(), m_quantity->text(), m_stock->text(),
                                                      m_hidden[Sold]->text(), m_hidden[SalesAmount]->text(),
                                                      m_hidden[PurchasePrice]->text(), m_fixedAmount});
    // A field that is not a number leaves the figures as they were.
    if (const auto *bad = std::get_if<Field>(&result)) {
        if (report) reportNotANumber(*bad);
        return false;
    }
    // With price or quantity empty there are no figures, yet the result still counts as success.
    if (const auto *figures = std::get_if<sale::Figures>(&result)) {
        const sale::FigureTexts texts = sale::texts(*figures);
        m_saleAmount->setText(texts.saleAmount);
        m_hidden[NewSalesAmount]->setText(texts.newSalesAmount);
        m_hidden[NewStock]->setText(texts.newStock);
        m_hidden[NewStockAmount]->setText(texts.newStockAmount);
        m_hidden[NewSold]->setText(texts.newSold);
        m_hidden[Profit]->setText(texts.profit);
    }
    return true;
}

void SalePanel::confirmSale() {
    // Nothing to confirm before the first opening.
    if (m_goods.id < 0) return;
    // 1. The quantity, against the goods row as it is stored now.
    if (!requireText(m_quantity, QStringLiteral("销售数量必须输入！"))) return;
    const auto quantity = numberOf(m_quantity, Field::Quantity);
    if (!quantity) return;
    // Read again so the checks use the stock as stored now, not as it was when the panel opened.
    const StoredGoods stored = readStoredGoods(m_database, m_goods.id);
    if (stored.status == StoredGoods::Status::Failed) {
        Dialogs::instance().error(this, stored.reason);
        return;
    }
    if (stored.status == StoredGoods::Status::Missing) {
        refuseVanishedGoods();
        return;
    }
    m_goods = stored.goods;
    showGoods(m_goods);
    // Refused, but finishConfirm still restores the customer and saves the counter.
    if (*quantity == 0) {
        Dialogs::instance().information(this, QStringLiteral("销售数量不能为0"));
        finishConfirm();
        return;
    }
    // 2. A return passes whenever the stock is not below its negative quantity.
    const auto stock = numberOf(m_stock, Field::Stock);
    if (!stock) return;
    // Stock 3 with quantity 5 is refused and the quantity becomes 3; a return of −2 against stock
    // 0 passes.
    if (*quantity > *stock) {
        Dialogs::instance().information(this, QStringLiteral("库存不足"));
        m_quantity->setText(num::general(*stock));
        finishConfirm();
        return;
    }
    // 3.-5.
    if (!compute(true)) return;
    if (!requireText(m_price, QStringLiteral("实际销售价必须输入！")) ||
        !requireText(m_quantity, QStringLiteral("销售数量必须输入！")) ||
        !requireText(m_debt, QStringLiteral("欠款金额必须输入！")))
        return;
    if (m_date->isEmpty()) {
        Dialogs::instance().information(this, QStringLiteral("销售日期必须输入"));
        m_date->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto saleDate = m_date->date();
    if (!saleDate) {
        Dialogs::instance().warning(this, QStringLiteral("销售日期不是有效的日期！"));
        m_date->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto price = numberOf(m_price, Field::Price);
    // The debt is read only when the price was a number, so at most one message is shown.
    const auto debt = price ? numberOf(m_debt, Field::Debt) : std::nullopt;
    if (!debt) return;
    // Debt past the customer's credit limit is the cashier's call, asked before anything is written.
    if (m_creditCheck && *debt > 0) {
        const auto question = m_creditCheck(customerName(), *debt);
        if (question && !Dialogs::instance().ask(this, *question)) {
            m_debt->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    // 6. and 8. The goods row and the sales record, together.
    const sale::Entry entry{m_goods.id,        *price,           *quantity,      *debt,
                            *saleDate,         saleNumber(),     customerName(), m_address->text(),
                            m_contact->text(), m_remark->text(), m_fixedAmount};
    // The stock can change after the earlier read, so the write may still find it short; the
    // stored stock then fills both the stock and the quantity.
    const sale::Recorded recorded = sale::record(m_database, entry);
    switch (recorded.status) {
    case sale::Recorded::Status::Saved:
        break;
    case sale::Recorded::Status::GoodsMissing:
        refuseVanishedGoods();
        return;
    case sale::Recorded::Status::StockShort:
        Dialogs::instance().information(this, QStringLiteral("库存不足"));
        m_stock->setText(recorded.storedStock);
        m_quantity->setText(recorded.storedStock);
        finishConfirm();
        return;
    case sale::Recorded::Status::Failed:
        Dialogs::instance().error(this, recorded.reason);
        return;
    }
    // Read once, so the remembered customer, the saved signal and the drop-down use the same name.
    const QString customer = customerName();
    const QString number = saleNumber();
    // 7. and 9.
    emit goodsRowChanged(m_goods.id);
    hide();
    emit succeeded(QStringLiteral("销售数据保存成功..."));
    // Remembered before finishConfirm, which puts it back into the name field.
    m_rememberedCustomer = customer;
    emit saleSaved(customer, number);
    listSavedCustomer(trimBlanksAndControls(customer));
    // The customer and sale number fields are left as they are; only price, quantity, debt and the
    // fixed amount reset.
    clear();
    emit goodsSummaryShouldRefresh();
    emit salesMonthShouldShow();
    finishConfirm();
}

void SalePanel::finishConfirm() {
    setCustomerName(m_rememberedCustomer);
    emit ticketChanged(saleNumber(), customerName());
    QString error;
    // A failed settings write is shown; the sale already stored stays.
    if (!SettingsStore::instance().write(QStringLiteral("danhao"), m_session.ticketCounterText(), &error))
        Dialogs::instance().error(this, error);
}

void SalePanel::refuseVanishedGoods() {
    Dialogs::instance().warning(this, QStringLiteral("要销售的商品记录已经不存在！"));
    close();
}

std::optional<double> SalePanel::numberOf(QLineEdit *field, Field which) {
    const auto value = num::parse(field->text());
    // The message is shown here, so callers just stop on an empty result.
    if (!value) reportNotANumber(which);
    return value;
}

void SalePanel::reportNotANumber(Field which) {
    Dialogs::instance().warning(this, sale::notANumberMessage(which));
    QLineEdit *field = fieldOf(which);
    // Hidden copies cannot take the focus, so for them only the message appears.
    if (field->isVisibleTo(this) && field->focusPolicy() != Qt::NoFocus)
        field->setFocus(Qt::OtherFocusReason);
}

QLineEdit *SalePanel::fieldOf(Field which) const {
    switch (which) {
    case Field::Price:
        return m_price;
    case Field::Discount:
        return m_discount;
    case Field::Quantity:
        return m_quantity;
    case Field::Debt:
        return m_debt;
    case Field::Stock:
        return m_stock;
    case Field::Sold:
        return m_hidden[Sold];
    case Field::SalesAmount:
        return m_hidden[SalesAmount];
    case Field::PurchasePrice:
        return m_hidden[PurchasePrice];
    }
    // Reached only for a value outside the enum.
    return m_price;
}

void SalePanel::clear() {
    m_fixedAmount.reset();
    m_quantity->setText(QStringLiteral("1"));
    m_debt->setText(QStringLiteral("0"));
    // With the price empty, saleAmountText gives nothing, so the sale amount keeps its last text.
    m_price->clear();
}

void SalePanel::close() {
    hide();
    clear();
    emit closed();
}

void SalePanel::showCounter() {
    m_counter->setText(m_session.ticketCounterText());
    m_lastExit->setText(m_session.lastExitDate);
}

void SalePanel::buildSaleNumber() {
    showCounter();
    // While set, onSaleNumberEdited does no look-up; the callers load the ticket's customer
    // themselves.
    const QScopedValueRollback<bool> setting(m_settingNumber, true);
    m_number->setText(salenumber::make(Clock::today(), m_session.ticketCounter));
}

void SalePanel::takeOwnTicket() {
    // The claims come from the settings once, on the first claim after start.
    if (!m_claimsRestored) {
        m_claims.restore(SettingsStore::instance().read(QStringLiteral("ticket_claims")));
        m_claimsRestored = true;
    }
    // The counter comes from this till's settings, or from the day's first stored ticket: another
    // till may be writing to it, so it is used only once this till holds it.
    if (const auto claimed = m_claims.own(m_database, Clock::today(), m_session.ticketCounter)) {
        m_session.ticketCounter = *claimed;
        m_holdsTicket = true;
        keepClaims();
    } else {
        // m_holdsTicket stays false, so the next opening tries again.
        Dialogs::instance().error(this, QStringLiteral("无法取得新的销售单号：") + m_database.errorText());
    }
}

void SalePanel::keepClaims() {
    QString error;
    if (!SettingsStore::instance().write(QStringLiteral("ticket_claims"), m_claims.text(), &error))
        Dialogs::instance().error(this, error);
}

void SalePanel::nextTicket() {
    const auto counter = m_claims.next(m_database, Clock::today(), m_session.ticketCounter);
    // On a failure the counter and the claims are left as they were.
    if (!counter) {
        Dialogs::instance().error(this, QStringLiteral("无法取得新的销售单号：") + m_database.errorText());
        return;
    }
    m_session.ticketCounter = *counter;
    keepClaims();
    buildSaleNumber();
    loadTicketCustomer();
    // The ticket view shows the ticket's customer before the refill empties the name field.
    emit ticketChanged(saleNumber(), customerName());
    emit cashShouldReset();
    // Last, because the refill empties the name field the signals above have already reported.
    refillCustomers();
}

void SalePanel::previousTicket() {
    // Needs no database, so it cannot fail.
    m_session.ticketCounter = m_claims.previous(Clock::today(), m_session.ticketCounter);
    buildSaleNumber();
    loadTicketCustomer();
    emit ticketChanged(saleNumber(), customerName());
    emit cashShouldReset();
}

void SalePanel::onSaleNumberEdited() {
    // Only an edit by the cashier looks up the ticket's customer.
    if (m_settingNumber) return;
    loadTicketCustomer();
    emit ticketChanged(saleNumber(), customerName());
}

void SalePanel::toggleReturn() {
    const auto toggled = sale::toggledReturnText(m_quantity->text());
    // "1.5" or an empty quantity is refused, and the focus goes to the quantity.
    if (!toggled) {
        Dialogs::instance().warning(this, QStringLiteral("退货数量必须是整数！"));
        m_quantity->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_quantity->setText(*toggled);
}

void SalePanel::applyDiscount() {
    // Only when both texts are numbers; the new price fires showSaleAmount, which drops a scan's
    // fixed amount.
    if (const auto price = sale::discountedPriceText(m_discount->text(), m_suggested->text()))
        m_price->setText(*price);
}

void SalePanel::showSaleAmount() {
    // Typing a price or a quantity charges p × q again.
    if (!m_settingStart) m_fixedAmount.reset();
    if (m_fixedAmount) {
        m_saleAmount->setText(num::general(*m_fixedAmount));
        return;
    }
    if (const auto amount = sale::saleAmountText(m_price->text(), m_quantity->text()))
        m_saleAmount->setText(*amount);
}

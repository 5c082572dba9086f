/*
 * Runs the customer-debt window: a DataGrid over a Dataset loaded from outstandingStatement, a
 * history table for the chosen customer, and the controls that take and delete repayments. Every
 * change ends in a reload. The reload reads the list again, drops the names the filter does not
 * match and applies the user's sort again. It then chooses the remembered customer again and shows
 * that customer's balance and history. The chosen customer is kept as an ID and a name apart from
 * the grid's current row, so the choice survives a reload, a sort or the customer dropping out of
 * the list. Writes go through the ledger functions, after which the window emits ledgerChanged
 * (and repaymentTaken after a repayment) for the rest of the program.
 */
#include "ledger/ledgerwindow.h"

#include "export/excelexport.h"
#include "ledger/customerdialog.h"
#include "ledger/historytable.h"
#include "ledger/ledger.h"
#include "ledger/ledgerlist.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/numbers.h"
#include "users/restrictions.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/numberfield.h"
#include "widgets/windowopener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Sets the object name and hands the widget back, so a widget can be made and named inside one
// member initializer.
template <class W> W *named(W *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

std::vector<GridColumn> listColumns() {
    std::vector<GridColumn> columns{
        GridColumn::make("name", "", "客户名称", 160),
        GridColumn::make("balance", "", "欠款余额", 100, DisplayFormat::Decimals2, GridColumn::Footer::Sum),
        GridColumn::make("oldest", "", "最早未付日期", 100),
        GridColumn::make("last_repayment", "", "最近收款", 100),
        GridColumn::make("credit_limit", "", "赊账额度", 90, DisplayFormat::Decimals2),
    };
    // The name column's footer shows the word 合计 beside the balance column's sum.
    columns[0].footer = GridColumn::Footer::Text;
    columns[0].footerText = QStringLiteral("合计");
    return columns;
}
} // namespace

LedgerWindow::LedgerWindow(Database &database, QWidget *parent)
    : QDialog(parent), m_database(database), m_filter(named(new QLineEdit(this), "ledgerFilter")),
      m_everyone(named(new QCheckBox(QStringLiteral("显示全部客户"), this), "ledgerEveryone")),
      m_list(named(new DataGrid(this), "ledgerList")), m_summary(named(new QLabel(this), "ledgerCustomer")),
      m_history(new ledger::HistoryTable(this)), m_amount(named(new NumberField(this), "repaymentAmount")),
      m_method(named(new QComboBox(this), "repaymentMethod")),
      m_remark(named(new QLineEdit(this), "repaymentRemark")) {
    setObjectName(QStringLiteral("customerLedgerWindow"));
    setWindowTitle(QStringLiteral("客户欠款"));
    m_filter->setPlaceholderText(QStringLiteral("客户名称或拼音首字母"));
    m_method->addItems(ledger::methods());
    m_list->setColumns(listColumns());
    // The grid reads its rows straight from m_customers; the destructor detaches it again.
    m_list->setDataset(&m_customers);
    buildLayout();
    resize(900, 600);

    // Each keystroke reads the list again from the database, because applyFilter removes rows from
    // the dataset instead of hiding them.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_everyone, &QCheckBox::toggled, this, [this] { refresh(); });
    // A sort moves the rows, so the remembered customer's new row is chosen to keep the history on
    // the same customer. When that customer is not listed, chooseRow gets -1 and keeps them.
    connect(m_list, &DataGrid::sortRequested, this, [this](const QString &order) {
        m_customers.sort(order);
        m_list->reload();
        chooseRow(m_customers.rowOfId(m_customerId));
    });
    connect(m_list, &DataGrid::currentRowChanged, this, [this](int row) { chooseRow(row); });
    connect(m_list, &DataGrid::rowDoubleClicked, this, [this](int row) {
        // The row is chosen first, so editCustomer opens the customer that was double-clicked.
        chooseRow(row);
        editCustomer();
    });
    // Enter in the amount takes the repayment, as the button does.
    connect(m_amount, &QLineEdit::returnPressed, this, &LedgerWindow::takeRepayment);
    connect(m_history, &ledger::HistoryTable::deleteRequested, this, &LedgerWindow::deleteRepayment);
}

LedgerWindow::~LedgerWindow() {
    // m_customers is destroyed before QDialog's destructor deletes the grid, so the grid is given
    // no dataset first and holds no pointer to the destroyed member.
    m_list->setDataset(nullptr);
}

void LedgerWindow::buildLayout() {
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("客户："), this));
    top->addWidget(m_filter, 1);
    top->addWidget(m_everyone);
    layout->addLayout(top);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_list);
    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(m_summary);
    lowerLayout->addWidget(m_history);
    split->addWidget(lower);
    // The list of who owes is what the window is opened for: it gets the larger share at first.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("收款金额："), this));
    entry->addWidget(m_amount);
    entry->addWidget(new QLabel(QStringLiteral("方式："), this));
    entry->addWidget(m_method);
    entry->addWidget(new QLabel(QStringLiteral("备注："), this));
    entry->addWidget(m_remark, 1);
    auto *take = named(new QPushButton(QStringLiteral("收款"), this), "takeRepayment");
    entry->addWidget(take);
    layout->addLayout(entry);

    m_buttons = new QHBoxLayout;
    const std::pair<const char *, const char *> buttons[] = {{"editCustomer", "客户资料"},
                                                             {"deleteRepayment", "删除收款"},
                                                             {"checkLedger", "核对欠款"},
                                                             {"exportLedger", "导出Excel"}};
    // Each button is named from the table, and button() later finds it by that name to connect it
    // or hide it.
    for (const auto &[name, caption] : buttons)
        m_buttons->addWidget(named(new QPushButton(QString::fromUtf8(caption), this), name));
    m_buttons->addStretch(1);
    m_close = named(new QPushButton(QStringLiteral("关闭"), this), "closeLedger");
    m_buttons->addWidget(m_close);
    layout->addLayout(m_buttons);

    connect(take, &QPushButton::clicked, this, &LedgerWindow::takeRepayment);
    connect(button("editCustomer"), &QPushButton::clicked, this, &LedgerWindow::editCustomer);
    connect(button("deleteRepayment"), &QPushButton::clicked, this, &LedgerWindow::deleteRepayment);
    connect(button("checkLedger"), &QPushButton::clicked, this, &LedgerWindow::checkLedger);
    connect(button("exportLedger"), &QPushButton::clicked, this, &LedgerWindow::exportList);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    // With auto-default off, Enter in a field presses none of the buttons; in the amount field,
    // Enter only takes the repayment through returnPressed.
    for (QPushButton *each : findChildren<QPushButton *>())
        each->setAutoDefault(false);
}

QPushButton *LedgerWindow::button(const char *objectName) const {
    return findChild<QPushButton *>(QString::fromLatin1(objectName));
}

void LedgerWindow::addButton(QPushButton *added) {
    added->setParent(this);
    added->setAutoDefault(false);
    // Inserts the button at the stretch's place, just before 关闭, so added buttons join the
    // commands on the left in the order they were added. With four buttons, the stretch at 4 and
    // 关闭 at 5, the first added button goes to 4 and the next to 5.
    m_buttons->insertWidget(m_buttons->indexOf(m_close) - 1, added);
}

void LedgerWindow::showLedger() {
    refresh();
    bringWindowForward(this);
    // The shopkeeper opens the window to find someone: the initials typed go to the filter.
    m_filter->setFocus(Qt::OtherFocusReason);
    m_filter->selectAll();
}

void LedgerWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The user may have changed since the window was last shown.
    button("deleteRepayment")->setVisible(userMayDelete());
    // Editing a customer's details needs the same right as deleting a repayment.
    button("editCustomer")->setVisible(userMayDelete());
}

bool LedgerWindow::userMayDelete() const {
    // A user to whom the restrictions apply may neither delete repayments nor edit customers.
    return !restrictions::appliesTo(user());
}

void LedgerWindow::refresh() {
    reload(true);
}

void LedgerWindow::followOtherTills() {
    // A hidden window is read again by showLedger when it is next shown.
    if (!isVisible()) return;
    if (!m_follow) {
        m_follow = new QTimer(this);
        m_follow->setSingleShot(true);
        // A single-shot timer with no delay fires after the pending events. Calls arriving before
        // then restart the same timer, so a batch of changes causes one reading.
        m_follow->setInterval(0);
        connect(m_follow, &QTimer::timeout, this, [this] {
            // The window may have been closed while the timer waited.
            if (isVisible()) reload(false);
        });
    }
    m_follow->start();
}

bool LedgerWindow::reload(bool reportErrors) {
    // The user's sort is noted before loading and applied again afterwards, so the list does not
    // fall back to the statement's order by name.
    const QString order = m_customers.sortOrder();
    if (!m_customers.load(m_database, ledger::outstandingStatement(m_everyone->isChecked()))) {
        // Only refresh reports a failure; a reading caused by another till's change fails without
        // a message.
        if (reportErrors) Dialogs::instance().error(this, m_database.errorText());
        return false;
    }
    applyFilter();
    if (!order.isEmpty()) m_customers.sort(order);
    m_list->reload();
    const int row = m_customers.rowOfId(m_customerId);
    // The remembered customer is chosen again while still listed. The first row is chosen only
    // when no customer has been chosen yet; otherwise, for example after the customer has paid up
    // and dropped out, the grid's current row is left as it is.
    if (row >= 0)
        m_list->setCurrentRow(row);
    else if (m_customers.rowCount() > 0 && m_customerId == 0)
        m_list->setCurrentRow(0);
    // chooseRow shows the history even for a row out of range, so the chosen customer's balance
    // and history are read again on every reload.
    chooseRow(m_list->currentRow());
    return true;
}

void LedgerWindow::applyFilter() {
    const QString typed = m_filter->text();
    // IDs are gathered first and dropped afterwards, because dropping while walking the rows would
    // shift the rows not yet checked. Column 1 holds the name and column 0 the ID.
    QList<qint64> hidden;
    for (int row = 0; row < m_customers.rowCount(); ++row)
        if (!ledger::nameMatches(m_customers.text(row, 1), typed)) hidden << m_customers.id(row);
    for (const qint64 id : std::as_const(hidden))
        m_customers.dropRow(id);
}

void LedgerWindow::chooseRow(int row) {
    // A customer paid up drops out of the list; their history stays in view until another is chosen.
    if (row >= 0 && row < m_customers.rowCount()) {
        m_customerId = m_customers.id(row);
        m_customerName = m_customers.text(row, 1);
    }
    showHistory();
}

bool LedgerWindow::chooseCustomer(const QString &name) {
    for (int row = 0; row < m_customers.rowCount(); ++row) {
        // The first name that matches regardless of letter case wins.
        if (m_customers.text(row, 1).compare(name, Qt::CaseInsensitive) != 0) continue;
        m_list->setCurrentRow(row);
        chooseRow(row);
        return true;
    }
    return false;
}

void LedgerWindow::showHistory() {
    // With no customer chosen, the summary and the history are emptied.
    if (m_customerId == 0) {
        m_summary->clear();
        m_history->showHistory({});
        return;
    }
    m_summary->setText(QStringLiteral("%1　欠款余额：%2")
                           .arg(m_customerName, num::fixed2(ledger::balanceOf(m_database, m_customerName))));
    m_history->showHistory(ledger::historyOf(m_database, m_customerId));
}

qint64 LedgerWindow::currentRepaymentId() const {
    return m_history->currentRepayment();
}

void LedgerWindow::takeRepayment() {
    if (m_customerId == 0) {
        Dialogs::instance().information(this, QStringLiteral("请先在列表中选中客户！"));
        return;
    }
    const auto amount = num::parse(m_amount->text());
    // !(x > 0) also refuses NaN. A text that does not parse gets the not-a-number message; zero or
    // a negative figure gets the must-be-above-zero message.
    if (!amount || !(*amount > 0)) {
        Dialogs::instance().warning(this, amount ? QStringLiteral("收款金额必须大于0！")
                                                 : num::notANumberMessage(QStringLiteral("收款金额")));
        m_amount->setFocus(Qt::OtherFocusReason);
        return;
    }
    const double balance = ledger::balanceOf(m_database, m_customerName);
    // The figures are compared at two decimals, so 100.004 against a balance of 100 is not
    // overpaying (100.00 on both sides). With 150 against 100, the user is asked whether the 50 is
    // kept as credit, and a yes becomes allowCredit.
    const bool beyond = num::round(*amount, 2) > num::round(balance, 2);
    if (beyond && !Dialogs::instance().ask(this, QStringLiteral("收款金额 %1 超过“%2”的欠款余额 %3，多收的 %4 "
                                                                "记为客户预存。是否继续？")
                                                     .arg(num::fixed2(*amount), m_customerName,
                                                          num::fixed2(balance), num::fixed2(*amount - balance))))
        return;
    ledger::Repayment repayment{m_customerName, *amount, m_method->currentText(), m_remark->text(), user()};
    QString error;
    const auto id = ledger::takeRepayment(m_database, repayment, beyond, Clock::now(), &error);
    // A refused repayment leaves the amount and remark filled in for another try.
    if (!id) {
        Dialogs::instance().error(this, error);
        return;
    }
    // The name is copied before refresh, which may choose another customer, so the signal and the
    // message name the one who paid.
    const QString customer = m_customerName;
    m_amount->clear();
    m_remark->clear();
    refresh();
    // repaymentTaken is emitted first, so the question about a receipt comes before the
    // confirmation message.
    emit repaymentTaken(*id, customer);
    emit ledgerChanged();
    Dialogs::instance().information(this, QStringLiteral("已收到“%1”的还款 %2。").arg(customer, num::fixed2(*amount)));
}

void LedgerWindow::editCustomer() {
    // The credit limit is the owner's to set: whatever way it was asked for (the button, a double
    // click on the list), the command asks the user's rights.
    if (!userMayDelete()) {
        Dialogs::instance().warning(this, QStringLiteral("只有超级管理员可以修改客户资料！"));
        return;
    }
    if (m_customerId == 0) {
        Dialogs::instance().information(this, QStringLiteral("请先在列表中选中客户！"));
        return;
    }
    const auto customer = ledger::customerNamed(m_database, m_customerName);
    if (!customer) {
        // An empty error text means the lookup ran and found no such customer; otherwise the
        // engine's reason is shown.
        Dialogs::instance().error(this, m_database.errorText().isEmpty()
                                            ? QStringLiteral("客户“%1”已不在客户表中。").arg(m_customerName)
                                            : m_database.errorText());
        return;
    }
    // The dialog is made and its save button connected only once; later calls reuse it, so one
    // click runs saveCustomer once.
    if (!m_customerDialog) {
        m_customerDialog = new CustomerDialog(this);
        connect(m_customerDialog->saveButton(), &QPushButton::clicked, this, &LedgerWindow::saveCustomer);
    }
    m_customerDialog->setCustomer(*customer);
    // open() returns at once; the details are saved in saveCustomer when the save button is
    // clicked.
    m_customerDialog->open();
}

void LedgerWindow::saveCustomer() {
    const auto typed = m_customerDialog->typed();
    // When the dialog gives back no usable details, nothing is saved and the dialog stays open.
    if (!typed) return;
    QString error;
    if (!ledger::saveCustomerDetails(m_database, *typed, &error)) {
        // The message appears over the dialog, which stays open with what was typed.
        Dialogs::instance().error(m_customerDialog, error);
        return;
    }
    m_customerDialog->accept();
    // The list is read again so the changed credit limit shows.
    refresh();
}

void LedgerWindow::deleteRepayment() {
    // Whatever way it was asked for (the button, the Delete key), the command asks the user's rights.
    if (!userMayDelete()) {
        Dialogs::instance().warning(this, QStringLiteral("只有超级管理员可以删除收款！"));
        return;
    }
    const qint64 id = currentRepaymentId();
    // The ID is 0 when no repayment row is chosen in the history.
    if (id == 0) {
        Dialogs::instance().information(this, QStringLiteral("请在明细中选中要删除的收款！"));
        return;
    }
    const auto reason = Dialogs::instance().askText(this, QStringLiteral("删除这笔收款的原因："),
                                                    QStringLiteral("删除收款"));
    // No text means the user cancelled; an empty reason is refused below.
    if (!reason) return;
    if (reason->isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("请输入删除收款的原因！"));
        return;
    }
    QString error;
    if (!ledger::deleteRepayment(m_database, id, *reason, user(), Clock::now(), &error)) {
        Dialogs::instance().error(this, error);
        return;
    }
    refresh();
    emit ledgerChanged();
    Dialogs::instance().information(this, QStringLiteral("收款已删除。"));
}

void LedgerWindow::checkLedger() {
    const QList<ledger::Mismatch> found = ledger::check(m_database);
    if (found.isEmpty()) {
        Dialogs::instance().information(this, QStringLiteral("核对完毕：每位客户的欠款都与赊账、收款和更正记录相符。"));
        return;
    }
    QStringList lines;
    // One line per customer whose records and ledger disagree, with both figures.
    for (const ledger::Mismatch &mismatch : found)
        lines << QStringLiteral("%1：销售记录中欠 %2，按收款和更正记录应欠 %3")
                     .arg(mismatch.name, num::fixed2(mismatch.inRecords), num::fixed2(mismatch.inLedger));
    Dialogs::instance().warning(this, QStringLiteral("以下客户的欠款不相符：\n") + lines.join(QLatin1Char('\n')));
}

void LedgerWindow::exportList() {
    excelexport::exportList(this, *m_list, QString::fromUtf8(ExportTitle), user());
}

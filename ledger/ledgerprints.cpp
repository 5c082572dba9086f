/*
 * Gives the ledger window its two printing commands and the question asked after each repayment.
 * The constructor adds the buttons through LedgerWindow::addButton and listens to the window's
 * repaymentTaken signal. Each command takes the chosen customer or repayment from the window,
 * looks the customer up again in the database and builds the paper from historyOf. The statement
 * goes to a print preview for a range of dates the user picks. A receipt is printed directly with
 * the stored printer settings, and the shop's name and closing line are read from the print texts
 * each time, so changed settings apply to the next paper.
 */
#include "ledger/ledgerprints.h"

#include "ledger/ledger.h"
#include "ledger/ledgerwindow.h"
#include "ledger/repaymentreceipt.h"
#include "ledger/statement.h"
#include "ledger/statementrange.h"
#include "printing/escpossettings.h"
#include "printing/printtexts.h"
#include "store/clock.h"
#include "store/settingsstore.h"
#include "widgets/dialogs.h"

#include <QPushButton>

namespace ledger {

namespace {
// The print texts are read again for every paper, with PrintTexts::defaults() passed to the load.
PrintTexts storedTexts() {
    return printtexts::load(SettingsStore::instance(), PrintTexts::defaults());
}

// The shop's name as the print settings keep it; the slip's header when none was entered.
QString shopName(const PrintTexts &texts) {
    const QString company = texts.company.trimmed();
    return company.isEmpty() ? texts.slipTitle : company;
}

// Each button gets an object name so that it can be found with findChild, as the window's own
// buttons are.
QPushButton *button(const char *name, const char *caption, QWidget *parent) {
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

// The window is the QObject parent, so this object is deleted together with the window it refers
// to.
LedgerPrints::LedgerPrints(Database &database, LedgerWindow &window, std::function<QString()> userName)
    : QObject(&window), m_database(database), m_window(window), m_userName(std::move(userName)) {
    QPushButton *statement = button("printStatement", "对账单", &window);
    QPushButton *receipt = button("printRepaymentReceipt", "打印收款单", &window);
    window.addButton(statement);
    window.addButton(receipt);
    connect(statement, &QPushButton::clicked, this, &LedgerPrints::printStatement);
    connect(receipt, &QPushButton::clicked, this, &LedgerPrints::printChosenReceipt);
    // After each repayment the window emits repaymentTaken, and offerReceipt then asks whether to
    // print.
    connect(&window, &LedgerWindow::repaymentTaken, this, &LedgerPrints::offerReceipt);
}

void LedgerPrints::printStatement() {
    const QString name = m_window.currentCustomerName();
    // Both the ID and the name are checked, because the window keeps them apart; an ID of 0 or an
    // empty name means no customer is chosen.
    if (m_window.currentCustomerId() <= 0 || name.isEmpty()) {
        Dialogs::instance().information(&m_window, QStringLiteral("请先在列表中选择客户。"));
        return;
    }
    const auto range = statement::askRange(&m_window, Clock::today());
    // A cancelled range dialog prints nothing.
    if (!range) return;
    // The customer is read again by name because the statement's details come from the customer
    // table, and the customer may have been removed since the list was read.
    const auto customer = customerNamed(m_database, name);
    if (!customer) {
        Dialogs::instance().warning(&m_window, QStringLiteral("客户“%1”已经不存在！").arg(name));
        return;
    }
    const History history = historyOf(m_database, customer->id, range->from, range->to);
    const PrintTexts texts = storedTexts();
    // The maker is whoever m_userName names at printing time; without that function the field
    // stays empty.
    const statement::Content content =
        statement::fill(history, *customer, shopName(texts), texts.slipContact, range->from, range->to,
                        Clock::today(), m_userName ? m_userName() : QString());
    statement::preview(content, &m_window);
}

void LedgerPrints::printChosenReceipt() {
    const qint64 customerId = m_window.currentCustomerId();
    const QString name = m_window.currentCustomerName();
    if (customerId <= 0 || name.isEmpty()) {
        Dialogs::instance().information(&m_window, QStringLiteral("请先在列表中选择客户。"));
        return;
    }
    qint64 repaymentId = m_window.currentRepaymentId();
    if (repaymentId <= 0) {
        // No repayment chosen in the history: the customer's latest.
        const History history = historyOf(m_database, customerId);
        // The entries run oldest first, so walking from the end finds the latest repayment first
        // and skips sales and corrections. For example, [sale, repayment 7, correction, repayment
        // 9] gives 9.
        for (auto entry = history.entries.crbegin(); entry != history.entries.crend(); ++entry)
            if (entry->kind == EntryKind::Repayment) {
                repaymentId = entry->id;
                break;
            }
    }
    // The ID is still 0 here when the history holds no repayment at all.
    if (repaymentId <= 0) {
        Dialogs::instance().information(&m_window, QStringLiteral("客户“%1”没有收款记录。").arg(name));
        return;
    }
    printReceipt(customerId, name, repaymentId);
}

void LedgerPrints::offerReceipt(qint64 repaymentId, const QString &customer) {
    // Declining prints nothing; the repayment is already written either way.
    if (!Dialogs::instance().ask(&m_window, QStringLiteral("收款已保存，是否打印收款单？"))) return;
    // The signal carries only the name, so the ID is found by name with letter case ignored, and
    // the stored spelling goes on the receipt.
    const auto found = customerNamed(m_database, customer);
    if (!found) {
        Dialogs::instance().warning(&m_window, QStringLiteral("客户“%1”已经不存在！").arg(customer));
        return;
    }
    printReceipt(found->id, found->name, repaymentId);
}

bool LedgerPrints::printReceipt(qint64 customerId, const QString &customer, qint64 repaymentId) {
    // The whole history is read so that fromHistory can look for the repayment among its entries;
    // it gives nothing when the ID is not there.
    auto content = repaymentreceipt::fromHistory(historyOf(m_database, customerId), repaymentId, customer);
    if (!content) {
        Dialogs::instance().warning(&m_window, QStringLiteral("这笔收款已经删除或不存在，不能打印收款单。"));
        return false;
    }
    const PrintTexts texts = storedTexts();
    // The shop's name and the closing line come from the print settings, over whatever fromHistory
    // filled in.
    content->shopName = shopName(texts);
    content->closing = texts.receiptClosing;
    QString error;
    // Returns true only when the print reports success; otherwise the printer's reason is shown.
    if (repaymentreceipt::print(*content, escpossettings::load(SettingsStore::instance()), &error)) return true;
    Dialogs::instance().error(&m_window, error);
    return false;
}

} // namespace ledger

/*
 * Asks for a statement's date range in a modal dialog and checks the dates before the dialog
 * closes. askRange opens RangeDialog on the first of today's month through today and hands it to
 * the runner, which falls back to exec() when empty. accept stores a pair in m_range only when
 * both dates are present and in order, and askRange returns that pair after an accepted run.
 */
#include "ledger/statementrange.h"

#include "widgets/datefield.h"
#include "widgets/dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <tuple>

namespace ledger::statement {

namespace {
// A function-local static, so the runner exists on first use and lasts for the whole program; it
// starts empty.
RangeRunner &runner() {
    static RangeRunner instance;
    return instance;
}
} // namespace

RangeDialog::RangeDialog(const QDate &from, const QDate &to, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("statementRange"));
    setWindowTitle(QStringLiteral("对账单日期"));
    m_from = new DateField(this);
    m_from->setObjectName(QStringLiteral("statementFrom"));
    m_from->setDate(from);
    m_to = new DateField(this);
    m_to->setObjectName(QStringLiteral("statementTo"));
    m_to->setDate(to);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &RangeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RangeDialog::reject);
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("起始日期："), m_from);
    layout->addRow(QStringLiteral("截止日期："), m_to);
    layout->addRow(buttons);
}

void RangeDialog::accept() {
    const auto from = m_from->date();
    const auto to = m_to->date();
    // The start is checked first, so when both fields are empty the warning names the start and
    // focus goes there.
    for (const auto &[field, date, what] : {std::tuple{m_from, from, "起始日期"}, std::tuple{m_to, to, "截止日期"}}) {
        if (date) continue;
        Dialogs::instance().warning(this, QString::fromUtf8(what) + QStringLiteral("不是有效的日期！"));
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Equal dates pass, giving a one-day range.
    if (*from > *to) {
        Dialogs::instance().warning(this, QStringLiteral("起始日期不能晚于截止日期！"));
        m_from->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_range = {*from, *to};
    QDialog::accept();
}

std::optional<Range> askRange(QWidget *parent, const QDate &today) {
    RangeDialog dialog(QDate(today.year(), today.month(), 1), today, parent);
    const int result = runner() ? runner()(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return std::nullopt;
    return dialog.range();
}

void setRangeRunner(RangeRunner runner) {
    // Qualified, since the parameter named runner hides the function.
    statement::runner() = std::move(runner);
}

} // namespace ledger::statement

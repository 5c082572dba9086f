// What the sales-detail window's buttons, list and panel do: the queries, the selection, the sort,
// the change and the deletion of a record, and the print.
#include "printing/gridprint.h"
#include "reports/saleschartstab.h"
#include "reports/salesdetailwindow.h"
#include "reports/salesfilterbox.h"
#include "reports/salesrecordwrite.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/numbers.h"
#include "widgets/datagrid.h"
#include "widgets/datefield.h"
#include "widgets/dialogs.h"
#include "widgets/numberfield.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// A row counts as a return when its quantity field "3", rounded half to even, is zero or less. A
// data set without that field has no returns.
bool SalesDetailWindow::isReturnRow(int row) const {
    const int quantity = m_sales.fieldIndex(QStringLiteral("3"));
    return quantity >= 0 && num::roundHalfEven(m_sales.number(row, quantity)) <= 0;
}

// Only a statement that ran is kept in m_lastStatement and m_lastBinds, so a failed one does not
// replace the last good one.
bool SalesDetailWindow::load(const QString &statement, const QVariantList &binds, Reading reading) {
    // A new statement lists its rows in its own order; an earlier title click does not carry over.
    if (!m_sales.sortOrder().isEmpty()) m_sales.sort(QString());
    // A filter's list shows its first rows at once and reads the rest between the keystrokes; the
    // lists that open on their last row read it all.
    const bool loaded = reading == Reading::InSteps
                            ? m_sales.startLoading(m_database, statement, binds, DataGrid::FirstRowsShown)
                            : m_sales.load(m_database, statement, binds);
    if (loaded) {
        m_lastStatement = statement;
        m_lastBinds = binds;
    }
    // The grid is reloaded either way, since the sort above may already have changed the data set.
    m_grid->reload();
    // A failed statement leaves the list as it was.
    if (!loaded) Dialogs::instance().error(this, m_database.errorText());
    return loaded;
}

// Refills the category box from m_categories. When the read fails, the box stays empty and the
// database error is shown.
void SalesDetailWindow::refillCategories() {
    QComboBox *box = m_filters->category();
    box->clear();
    box->clearEditText();
    const auto values = m_categories.values(m_database);
    if (!values) {
        Dialogs::instance().error(this, m_database.errorText());
        return;
    }
    box->addItems(*values);
    // addItems on an empty box makes the first item current, so the index is reset and the text
    // cleared again to leave no category chosen.
    box->setCurrentIndex(-1);
    box->clearEditText();
}

// Shows a whole list (the month, all records or all returns) with its last row current and the
// panel closed. It loads in one go because it opens on the last row.
void SalesDetailWindow::showWhole(const QString &statement, const QVariantList &binds) {
    refillCategories();
    load(statement, binds);
    if (m_sales.rowCount() > 0) m_grid->setCurrentRow(m_sales.rowCount() - 1);
    m_panel->hide();
}

void SalesDetailWindow::showMonth() {
    const SalesStatement month = salesqueries::month(Clock::today());
    showWhole(month.text, month.binds);
}

void SalesDetailWindow::showAllRecords() {
    showWhole(salesqueries::allRecords(), {});
}

void SalesDetailWindow::showAllReturns() {
    showWhole(salesqueries::allReturns(), {});
}

// When a date of the range is not valid, search gives no statement and problem says which date
// field it was; that field gets the warning and the focus.
bool SalesDetailWindow::runSearch(salesqueries::Kind kind) {
    salesqueries::Problem problem = salesqueries::Problem::None;
    const auto statement = salesqueries::search(m_filters->filter(), kind, &problem);
    m_panel->hide();
    if (!statement) {
        // A range with a date that is not one lists nothing rather than rows the range would not hold.
        m_sales.clear();
        m_grid->reload();
        DateField *field =
            problem == salesqueries::Problem::ToDate ? m_filters->toDate() : m_filters->fromDate();
        Dialogs::instance().warning(field, QStringLiteral("销售日期不是有效的日期！"));
        field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const bool loaded = load(statement->text, statement->binds, Reading::InSteps);
    // A search opens on its first row, unlike the whole lists, which open on their last.
    if (m_sales.rowCount() > 0) m_grid->setCurrentRow(0);
    return loaded;
}

bool SalesDetailWindow::search() {
    return runSearch(salesqueries::Kind::Sales);
}

bool SalesDetailWindow::searchReturns() {
    return runSearch(salesqueries::Kind::Returns);
}

// Ticks the date range and searches with it; the dates in the range are used as they stand.
void SalesDetailWindow::showToday() {
    m_filters->dateRange()->setChecked(true);
    search();
    m_panel->hide();
}

void SalesDetailWindow::clearConditions() {
    // Emptying a text field that held something runs "查 询" at once, with the later fields still set.
    for (QLineEdit *field : {m_filters->nameInitials(), m_filters->customer(), m_filters->code(),
                             m_filters->modelInitials(), m_filters->remark()})
        field->clear();
    m_filters->category()->setCurrentIndex(-1);
    m_filters->category()->clearEditText();
    m_filters->dateRange()->setChecked(false);
}

// The clicked row number is always shown. A row with an empty goods name "a" leaves the slip
// number and the customer as they were.
void SalesDetailWindow::onRowClicked(int row) {
    m_clickedRow->setText(QString::number(row));
    if (m_sales.text(row, QStringLiteral("a")).isEmpty()) return;
    m_slipNumber->setText(m_sales.text(row, QStringLiteral("z")));
    m_customer->setText(m_sales.text(row, QStringLiteral("g")));
}

void SalesDetailWindow::takeSale(const QString &customer, const QString &saleNumber) {
    m_customer->setText(customer);
    m_slipNumber->setText(saleNumber);
}

bool SalesDetailWindow::listTicket(const QString &saleNumber) {
    const SalesStatement ticket = salesqueries::ticket(saleNumber);
    m_panel->hide();
    const bool loaded = load(ticket.text, ticket.binds);
    if (m_sales.rowCount() > 0) m_grid->setCurrentRow(0);
    return loaded;
}

// The preview is asked for only after the ticket's rows are listed; when that load fails, load
// shows the error and nothing is emitted.
void SalesDetailWindow::previewSlip() {
    if (m_slipNumber->text().isEmpty()) {
        Dialogs::instance().information(this, QStringLiteral("点选要打印的某行记录"));
        return;
    }
    if (listTicket(m_slipNumber->text())) emit slipPreviewRequested(m_slipNumber->text());
}

// An empty order text, as load passes it, brings back the statement's own order.
void SalesDetailWindow::onTitleClick(const QString &order) {
    m_panel->hide();
    m_sales.sort(order);
    m_grid->reload();
}

// A change is checked against the item N7 and a deletion against N2; an item that is not found
// counts as not allowed.
bool SalesDetailWindow::userMay(SalesRecordPanel::Mode mode) const {
    // The user's rights hide the menu item; every other way to the same change (a double click, the
    // Delete key, the panel's own button) asks the item too.
    const QAction *action = item(QString::fromLatin1(mode == SalesRecordPanel::Mode::Change ? "N7" : "N2"));
    return action && action->isVisible();
}

void SalesDetailWindow::openPanel(SalesRecordPanel::Mode mode) {
    if (!userMay(mode)) return;
    const int row = m_grid->currentRow();
    // No panel opens for a row out of range or for a row without a goods name.
    if (row < 0 || row >= m_sales.rowCount() || m_sales.text(row, QStringLiteral("a")).isEmpty()) return;
    m_panel->openFor(mode, m_sales, row);
}

void SalesDetailWindow::openForChange() {
    openPanel(SalesRecordPanel::Mode::Change);
}

void SalesDetailWindow::openForDeletion() {
    openPanel(SalesRecordPanel::Mode::Deletion);
}

// The panel's record is found again by its ID, so a sort or reload since the panel opened cannot
// change the wrong row. A record that is no longer listed is left alone.
void SalesDetailWindow::changeRecord() {
    if (!userMay(SalesRecordPanel::Mode::Change) || m_sales.rowCount() == 0) return;
    const int row = m_sales.rowOfId(m_panel->recordId());
    if (row < 0) return;
    // The debt is parsed before anything is written. Text that is not a number gets the warning
    // and the focus, and nothing changes.
    const auto debt = num::parse(m_panel->debt()->text());
    if (!debt) {
        Dialogs::instance().warning(m_panel->debt(), num::notANumberMessage(QStringLiteral("欠款金额")));
        m_panel->debt()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const salesrecord::Correction correction{*debt,
                                             m_panel->saleNumber()->text(),
                                             m_panel->customer()->text(),
                                             m_panel->address()->text(),
                                             m_panel->contact()->text(),
                                             m_panel->remark()->text(),
                                             m_userName ? m_userName() : QString()};
    // correct runs in one transaction. On failure the database error is shown and the panel stays
    // open with its texts.
    if (!salesrecord::correct(m_database, m_sales, row, correction)) {
        Dialogs::instance().error(this, m_database.errorText());
        return;
    }
    // Only the changed row is redrawn; the list is not read again.
    m_grid->refreshRow(row);
    m_panel->hide();
    emit salesRecordsChanged();
    Dialogs::instance().information(this, QStringLiteral("修改记录成功！"));
}

void SalesDetailWindow::deleteRecord() {
    const qint64 id = m_panel->recordId();
    if (!userMay(SalesRecordPanel::Mode::Deletion) || id < 0) return;
    // remove returns the goods to their stock row and deletes the record in one transaction.
    // Missing still counts as done, so the refresh below runs and only the final message differs.
    const salesrecord::Deletion deletion = salesrecord::remove(m_database, id, m_userName ? m_userName() : QString());
    if (deletion.status == salesrecord::Deletion::Status::Failed) {
        Dialogs::instance().error(this, deletion.reason);
        return;
    }
    m_categories.invalidate();
    // goodsId stays -1 when no stock row matched, and then no goods row is reported.
    if (deletion.goodsId >= 0) emit goodsRowChanged(deletion.goodsId);
    // The month list is shown again whatever list was open, and both profit charts are redrawn,
    // because a deleted sale changes them.
    showMonth();
    m_panel->clear();
    m_panel->hide();
    m_charts->drawMonthly(salescharts::Measure::Profit);
    m_charts->drawDaily(salescharts::Measure::Profit);
    emit salesRecordsChanged();
    if (deletion.status == salesrecord::Deletion::Status::Missing)
        Dialogs::instance().warning(this, QStringLiteral("该销售记录已经不存在！"));
    else
        Dialogs::instance().information(this, QStringLiteral("删除销售记录成功！"));
}

// Previews the grid as it stands, under the title and a line with the user and today's date.
void SalesDetailWindow::print() {
    const QString user = m_userName ? m_userName() : QString();
    gridprint::preview(*m_grid, {QString::fromUtf8(PrintTitle), gridprint::makerLine(user, Clock::today())},
                       this);
}

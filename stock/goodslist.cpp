/*
 * Owns the goods Dataset shown in the DataGrid, together with the GoodsQuery that builds its
 * statements. Every full load goes through loadInto, which records m_lastStatement;
 * showChangedRow, followChangedRow and followAll later rerun that statement narrowed to a single
 * ID so that one row can be patched in place. The query box's signals run runQuery. showAll loads
 * the list statement unless a LoadBatch is alive, in which case it only notes the request. Row
 * clicks, scans and Enter in the code field feed the stock-in panel and emit the signals that open
 * a sale. The threshold field and the zero-stock box change the alarm colouring and the
 * statements, and both are written to the settings.
 */
#include "stock/goodslist.h"

#include "stock/goodscodes.h"
#include "stock/goodscolumns.h"
#include "stock/goodsquerybox.h"
#include "stock/goodsrowrefresh.h"
#include "stock/goodsscan.h"
#include "stock/scalescan.h"
#include "stock/stockalarm.h"
#include "stock/stockinpanel.h"
#include "store/database.h"
#include "store/settingsstore.h"
#include "widgets/datagrid.h"
#include "widgets/datefield.h"
#include "widgets/dialogs.h"
#include "widgets/filllist.h"
#include "widgets/scansound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

namespace {
// Rows not in alarm get an invalid QColor from the colour callback, not this one.
const QColor alarmColour(255, 0, 0);
}

// The grid and the query box take the widget parent, not this object, so the window can lay them
// out on its own.
GoodsList::GoodsList(Database &database, QWidget *parent)
    : QObject(parent), m_database(database), m_grid(new DataGrid(parent)),
      m_queryBox(new GoodsQueryBox(parent)) {
    setObjectName(QStringLiteral("goodsList"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setToolTip(QStringLiteral("点列标题进行排序，双击记录进行销售"));
    m_grid->setColumns(goodscolumns::columns());
    m_grid->setDataset(&m_goods);
    // The callback reads m_thresholdValue at draw time, so a new threshold shows as soon as rows
    // are drawn again.
    m_grid->setRowColour([this](int row) { return isAlarmRow(row) ? alarmColour : QColor(); });

    connect(m_grid, &DataGrid::sortRequested, this, &GoodsList::onTitleClick);
    connect(m_grid, &DataGrid::rowClicked, this, &GoodsList::onRowClicked);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &GoodsList::rowDoubleClicked);

    connect(m_queryBox, &GoodsQueryBox::filterEdited, this, [this] { runQuery(); });
    connect(m_queryBox->searchButton(), &QPushButton::clicked, this, [this] { runQuery(); });
    connect(m_queryBox->clearButton(), &QPushButton::clicked, this, &GoodsList::clearConditions);
    connect(m_queryBox->allButton(), &QPushButton::clicked, this, &GoodsList::showAll);
    connect(m_queryBox->code(), &QLineEdit::returnPressed, this, &GoodsList::onCodeEntered);
    m_scan = new GoodsScan(*this);
    // onCodeEntered clears m_scanOpened before entering a code and reads it afterwards; these two
    // signals mark that the code opened a sale.
    connect(this, &GoodsList::rowDoubleClicked, this, [this] { m_scanOpened = true; });
    connect(this, &GoodsList::goodsScanned, this, [this] { m_scanOpened = true; });
}

GoodsList::~GoodsList() {
    // The grid may outlive this object for a moment while its parent goes: it must not draw the rows.
    if (m_grid) {
        m_grid->setRowColour({});
        m_grid->setDataset(nullptr);
    }
}

void GoodsList::attachThresholdField(QLineEdit *field) {
    m_threshold = field;
    // Until a field is attached the threshold stays at its default of 5.
    m_thresholdValue = stockalarm::threshold(field->text());
    connect(field, &QLineEdit::textChanged, this, &GoodsList::onThresholdEdited);
}

void GoodsList::attachZeroStockBox(QCheckBox *box) {
    m_zeroStock = box;
    box->setEnabled(true);
    connect(box, &QCheckBox::toggled, this, &GoodsList::onZeroStockToggled);
}

bool GoodsList::isAlarmRow(int row) const {
    // The column is looked up on every draw; a dataset without column "7" gives -1, and then no
    // row is red.
    const int stock = m_goods.fieldIndex(QStringLiteral("7"));
    return stock >= 0 && stockalarm::alarms(m_goods.number(row, stock), m_thresholdValue);
}

qint64 GoodsList::currentId() const {
    return m_goods.id(m_goods.currentRow());
}

void GoodsList::refreshGrid() {
    m_grid->reload();
}

void GoodsList::loadInto(const QString &statement, const QVariantList &binds) {
    // A new statement lists its rows in its own order; an earlier title click does not carry over.
    m_lastStatement = {statement, binds};
    // A title-click order left on the dataset is cleared before the new rows arrive.
    if (!m_goods.sortOrder().isEmpty()) m_goods.sort(QString());
    // The form returned by goodsrefresh::listed is what runs, while m_lastStatement keeps the
    // statement as it was given; later refreshes derive their statements from it again.
    const GoodsStatement listed = goodsrefresh::listed(m_database, m_lastStatement);
    const bool loaded = m_goods.load(m_database, listed.text, listed.binds);
    // On failure the dataset is emptied, the grid redraws empty and listLoaded still fires, all
    // before the error dialog appears.
    if (!loaded) m_goods.clear();
    if (loaded) m_goods.setStatementOrder(goodsrefresh::statementOrder(m_database, listed));
    m_grid->reload();
    emit listLoaded();
    if (!loaded) Dialogs::instance().error(m_grid, m_database.errorText());
}

void GoodsList::fillDropDowns() {
    const QString table = QStringLiteral("data");
    // Null boxes are skipped, so without a stock-in panel only the query box's category and
    // supplier lists are filled.
    const auto fill = [&](QComboBox *box, const char *column) {
        if (box) fillListFromColumnWhenOpened(m_database, box, QString::fromLatin1(column), table);
    };
    StockInPanel *panel = m_stockIn;
    fill(panel ? panel->category() : nullptr, "d");
    fill(m_queryBox->category(), "d");
    fill(panel ? panel->name() : nullptr, "a");
    fill(panel ? panel->model() : nullptr, "b");
    fill(panel ? panel->code() : nullptr, "c");
    fill(panel ? panel->supplier() : nullptr, "g");
    fill(m_queryBox->supplier(), "g");
}

GoodsList::LoadBatch::~LoadBatch() {
    // Only the last batch to go runs the noted request, and it runs once: two nested batches with
    // three showAll calls inside load the list a single time.
    if (--m_list.m_batches == 0 && m_list.m_showAllPending) m_list.showAll();
}

void GoodsList::showAll() {
    if (m_batches > 0) {
        m_showAllPending = true;
        return;
    }
    m_showAllPending = false;
    fillDropDowns();
    loadInto(m_query.listStatement(), {});
    // The last row becomes current; an empty list leaves the current row alone.
    if (m_goods.rowCount() > 0) m_grid->setCurrentRow(m_goods.rowCount() - 1);
    emit salePanelShouldHide();
}

bool GoodsList::runQuery() {
    GoodsQuery::Problem problem = GoodsQuery::Problem::None;
    GoodsFilter filter = m_queryBox->filter();
    // A failed look-up leaves the own codes to match; the list's statement then reports the engine.
    if (!filter.code.isEmpty()) filter.codeHolders = goodscodes::holdersOf(m_database, filter.code);
    const auto statement = m_query.search(filter, &problem);
    // search fails only on a date; a ToDate problem points at the to-date field, and any other
    // problem points at the from-date field.
    if (!statement) {
        // A range with a date that is not one lists nothing rather than rows the range would not hold.
        m_goods.clear();
        // With the statement cleared, showChangedRow, followChangedRow and followAll do nothing
        // until the next load.
        m_lastStatement = {};
        m_grid->reload();
        DateField *field =
            problem == GoodsQuery::Problem::ToDate ? m_queryBox->toDate() : m_queryBox->fromDate();
        Dialogs::instance().warning(field, QStringLiteral("入库日期不是有效的日期！"));
        field->setFocus(Qt::OtherFocusReason);
        emit salePanelShouldHide();
        return false;
    }
    loadInto(statement->text, statement->binds);
    emit salePanelShouldHide();
    return true;
}

void GoodsList::showChangedRow(qint64 id, Step step) {
    // "全部记录" over a list that a "查询" made lists other rows: that is the whole list again.
    if (step == Step::All && m_lastStatement.text != m_query.listStatement()) {
        showAll();
        return;
    }
    if (m_lastStatement.text.isEmpty()) return; // nothing listed: no statement to follow
    Dataset changed;
    const GoodsStatement narrowed =
        goodsrefresh::narrowedToRow(goodsrefresh::listed(m_database, m_lastStatement), id);
    // A failed read, or more than one row for this ID, cannot be patched in, so the statement runs
    // again as the step asks.
    if (!changed.load(m_database, narrowed.text, narrowed.binds) || changed.rowCount() > 1) {
        reloadAs(step);
        return;
    }
    // The place and the count are taken before the change, so the check below can tell a row that
    // stayed where it was.
    const int before = m_goods.rowOfId(id);
    const int countBefore = m_goods.rowCount();
    if (changed.rowCount() == 1) {
        if (!m_goods.putRow(changed, 0)) {
            reloadAs(step);
            return;
        }
    } else {
        m_goods.dropRow(id);
    }
    if (step == Step::All) fillDropDowns();
    // All makes the last row current and Query the first; after All on a now empty list this is
    // -1.
    const int current = step == Step::All ? m_goods.rowCount() - 1 : 0;
    m_goods.setCurrentRow(current);
    // A row that kept its place is drawn again alone; any other change lays the rows out anew.
    if (before >= 0 && m_goods.rowCount() == countBefore && m_goods.rowOfId(id) == before) {
        m_grid->refreshRow(before);
        m_grid->setCurrentRow(m_goods.currentRow());
    } else {
        m_grid->reload();
    }
    emit listLoaded();
    emit salePanelShouldHide();
}

// Works like showChangedRow, but never shows a message, never moves the current row itself, and
// keeps the scroll position.
void GoodsList::followChangedRow(qint64 id) {
    if (m_lastStatement.text.isEmpty()) return;
    Dataset changed;
    const GoodsStatement narrowed =
        goodsrefresh::narrowedToRow(goodsrefresh::listed(m_database, m_lastStatement), id);
    // A failed read is left to the next one: no message pops up over a sale for another till's write.
    if (!changed.load(m_database, narrowed.text, narrowed.binds)) return;
    const int before = m_goods.rowOfId(id);
    if (changed.rowCount() > 1) {
        followAll();
        return;
    }
    if (changed.rowCount() == 0 && before < 0) return; // neither listed nor to be
    const int countBefore = m_goods.rowCount();
    // The view is taken before the dataset changes, so topId names the row the cashier was
    // actually seeing.
    const KeptView kept = keepView();
    if (changed.rowCount() == 1) {
        if (!m_goods.putRow(changed, 0)) {
            followAll();
            return;
        }
    } else {
        m_goods.dropRow(id);
    }
    if (before >= 0 && m_goods.rowCount() == countBefore && m_goods.rowOfId(id) == before) {
        m_grid->refreshRow(before);
    } else {
        m_grid->reload();
        restoreView(kept);
    }
}

void GoodsList::followAll() {
    if (m_lastStatement.text.isEmpty()) return;
    const KeptView kept = keepView();
    // Fallback when the current ID is gone: the same index, capped at the new last row. Current
    // row 12 with 10 rows left gives row 9; an empty list gives -1.
    const int currentBefore = m_goods.currentRow();
    // The load keeps the title-click order; the statement's order comes with the statement.
    const GoodsStatement listed = goodsrefresh::listed(m_database, m_lastStatement);
    // A failed load returns with no redraw and no message.
    if (!m_goods.load(m_database, listed.text, listed.binds)) return;
    m_goods.setStatementOrder(goodsrefresh::statementOrder(m_database, listed));
    const int current = m_goods.rowOfId(kept.currentId);
    m_goods.setCurrentRow(current >= 0 ? current : std::min(currentBefore, m_goods.rowCount() - 1));
    m_grid->reload();
    restoreView(kept);
}

GoodsList::KeptView GoodsList::keepView() const {
    // rowAt(0) is the row under the grid's top edge, or -1 when nothing is drawn; topId is then -1
    // too.
    const int top = m_grid->rowAt(0);
    return {currentId(), top >= 0 ? m_goods.id(top) : -1, m_grid->horizontalScrollBar()->value()};
}

void GoodsList::restoreView(const KeptView &kept) {
    // The row at the top stays at the top, whatever came or went above it.
    const int top = m_goods.rowOfId(kept.topId);
    // The vertical scroll is restored only if the top row is still listed; the horizontal offset
    // is always put back.
    if (top >= 0) m_grid->scrollTo(m_grid->model()->index(top, 0), QAbstractItemView::PositionAtTop);
    m_grid->horizontalScrollBar()->setValue(kept.horizontal);
}

void GoodsList::reloadAs(Step step) {
    if (step == Step::All) {
        showAll();
        return;
    }
    // The copy keeps the arguments apart from m_lastStatement, which loadInto overwrites.
    const GoodsStatement statement = m_lastStatement;
    loadInto(statement.text, statement.binds);
    emit salePanelShouldHide();
}

void GoodsList::clearConditions() {
    // Emptying a text field that held something runs "查询" at once, with the later fields still set.
    m_queryBox->nameInitials()->clear();
    m_queryBox->code()->clear();
    m_queryBox->modelInitials()->clear();
    // Index -1 together with clearEditText empties both the selection and the typed text of the
    // editable combo.
    m_queryBox->category()->setCurrentIndex(-1);
    m_queryBox->category()->clearEditText();
    m_queryBox->remark()->clear();
    m_queryBox->supplier()->setCurrentIndex(-1);
    m_queryBox->supplier()->clearEditText();
    m_queryBox->dateRange()->setChecked(false);
    m_queryBox->code()->setFocus(Qt::OtherFocusReason);
}

void GoodsList::applyLoginZeroStockPreference(bool hidden) {
    m_query.applyLoginPreference(hidden);
    // setChecked emits toggled only on a change, and its handler also runs showAll and writes
    // "n0"; under a LoadBatch the two loads collapse into one.
    if (m_zeroStock) m_zeroStock->setChecked(hidden);
    showAll();
}

void GoodsList::onZeroStockToggled(bool ticked) {
    m_query.setZeroStockHidden(ticked);
    showAll();
    // The stored value is the inverse of the tick: "no" when zero stock is hidden, "yes" when it
    // is shown.
    writeSetting(QStringLiteral("n0"), ticked ? QStringLiteral("no") : QStringLiteral("yes"));
}

void GoodsList::onThresholdEdited(const QString &text) {
    // An empty field is filled with "0", which re-enters this slot, so both the threshold and the
    // setting become 0.
    if (text.isEmpty() && m_threshold) {
        m_threshold->setText(QStringLiteral("0")); // runs this again with "0"
        return;
    }
    m_thresholdValue = stockalarm::threshold(text);
    // Rows take the new colour as they are next drawn.
    writeSetting(QStringLiteral("number"), text);
}

void GoodsList::writeSetting(const QString &name, const QString &value) {
    QString error;
    // A failed write reports the store's error over the grid; the new value stays in effect for
    // this session.
    if (!SettingsStore::instance().write(name, value, &error)) Dialogs::instance().error(m_grid, error);
}

// The sort lasts until the next loadInto; followAll reloads without clearing it.
void GoodsList::onTitleClick(const QString &sortOrder) {
    emit salePanelShouldHide();
    if (m_stockIn) m_stockIn->hide();
    m_goods.sort(sortOrder);
    m_grid->reload();
}

// Out-of-range rows are ignored. The order matters: the row becomes current, then the click fills
// the stock-in panel, then the double-click signal asks for the sale.
void GoodsList::activateRow(int row) {
    if (row < 0 || row >= m_goods.rowCount()) return;
    m_grid->setCurrentRow(row);
    onRowClicked(row);
    emit rowDoubleClicked(row);
}

void GoodsList::openScanned(const ScannedGoods &scan) {
    // A listed row takes the normal click path. An unlisted one only closes the stock-in edit and
    // reports row -1 when it is a different goods from the last click.
    const int row = m_goods.rowOfId(scan.goodsId);
    if (row >= 0) {
        m_grid->setCurrentRow(row);
        onRowClicked(row);
    } else if (scan.goodsId != m_lastClickedId) {
        // Another goods than the one clicked: the panel must not carry the earlier one's figures.
        m_lastClickedId = scan.goodsId;
        if (m_stockIn) m_stockIn->endModification();
        emit clickedRowChanged(-1);
    }
    emit goodsScanned(scan);
}

void GoodsList::onCodeEntered() {
    // Only a truly empty field ends a ticket; a field that holds only blanks goes on to the scan
    // path.
    if (m_queryBox->code()->text().isEmpty()) {
        emit emptyCodeEntered();
        return;
    }
    const QString code = m_queryBox->code()->text();
    m_scanOpened = false;
    // A scale label is tried first, and GoodsScan gets the code only when it is not a label. Sold
    // plays if a sale opened; NotFound plays for a refused label or an empty list; in every other
    // case there is no sound.
    const scalescan::Outcome label = scalescan::enter(*this, code);
    if (label == scalescan::Outcome::NotALabel) m_scan->enter(code);
    // Rows left to choose from by hand make no sound: the cashier is looking already.
    if (m_scanOpened)
        scansound::play(scansound::Sound::Sold);
    else if (label == scalescan::Outcome::Refused || m_goods.rowCount() == 0)
        scansound::play(scansound::Sound::NotFound);
}

void GoodsList::enterScannedCode(const QString &code) {
    m_queryBox->code()->setFocus(Qt::OtherFocusReason);
    m_queryBox->code()->setText(code); // lists its rows, as typing it would
    onCodeEntered();
}

void GoodsList::onRowClicked(int row) {
    // The stock-in edit ends only when the goods changes; clicking the same row again just refills
    // the panel.
    const qint64 id = m_goods.id(row);
    if (id != m_lastClickedId) {
        m_lastClickedId = id;
        if (m_stockIn) m_stockIn->endModification();
        emit clickedRowChanged(row);
    }
    if (m_stockIn) m_stockIn->fillFromRow(row);
    emit rowClicked(row);
}

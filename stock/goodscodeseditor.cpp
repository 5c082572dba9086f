/*
 * Keeps a goods row's extra codes, each with a pack count, in m_codes and mirrors them into a
 * read-only, single-selection table. setCodes replaces the whole list; addTyped checks the typed
 * code and pack (not blank after trimming, a valid pack, not already listed, then the optional
 * m_check callback) before appending; removeCurrent drops the table's current row. Every change
 * ends in showCodes, so table row r always shows m_codes[r], and removeCurrent relies on that to
 * map a selected row back to the list.
 */
#include "stock/goodscodeseditor.h"

#include "store/numbers.h"
#include "store/texts.h"
#include "widgets/dialogs.h"
#include "widgets/numberfield.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

// All child widgets are parented to this editor, so they are deleted with it.
GoodsCodesEditor::GoodsCodesEditor(QWidget *parent)
    : QWidget(parent), m_table(new QTableWidget(0, 2, this)), m_code(new QLineEdit(this)),
      m_pack(new NumberField(this)), m_add(new QPushButton(QStringLiteral("添加编码"), this)),
      m_remove(new QPushButton(QStringLiteral("删除编码"), this)) {
    setObjectName(QStringLiteral("codesEditor"));
    m_table->setObjectName(QStringLiteral("codesTable"));
    m_code->setObjectName(QStringLiteral("extraCodeField"));
    m_pack->setObjectName(QStringLiteral("packField"));
    m_add->setObjectName(QStringLiteral("addCodeButton"));
    m_remove->setObjectName(QStringLiteral("removeCodeButton"));
    m_code->setPlaceholderText(QStringLiteral("扫描或输入箱码"));
    m_code->setToolTip(QStringLiteral("箱码或别家供货商的编码，可用扫描枪扫入"));
    m_pack->setToolTip(QStringLiteral("扫一次这个编码卖出的数量（单件的编码为 1）"));
    // The pack starts at 1, and addTyped puts it back to 1 after each accepted code.
    m_pack->setText(QStringLiteral("1"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("其他编码"), QStringLiteral("包装数量")});
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    // Cells cannot be edited in place, so m_codes changes only through addTyped, removeCurrent and
    // setCodes.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setMaximumHeight(90);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_code, 0, 0);
    auto *packLabel = new QLabel(QStringLiteral("包装数量："), this);
    packLabel->setBuddy(m_pack);
    grid->addWidget(packLabel, 0, 1);
    grid->addWidget(m_pack, 0, 2);
    grid->addWidget(m_add, 0, 3);
    grid->addWidget(m_table, 1, 0, 1, 3);
    grid->addWidget(m_remove, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(0, 1);

    connect(m_add, &QPushButton::clicked, this, &GoodsCodesEditor::addTyped);
    connect(m_remove, &QPushButton::clicked, this, &GoodsCodesEditor::removeCurrent);
    // A scanner ends the code with Enter: the code goes in at once, with the pack typed before it.
    connect(m_code, &QLineEdit::returnPressed, this, &GoodsCodesEditor::addTyped);
    // Enter in the pack field adds too, so a pack typed first and then a scanned code both end in
    // one add.
    connect(m_pack, &QLineEdit::returnPressed, this, &GoodsCodesEditor::addTyped);
}

void GoodsCodesEditor::setCodes(const goodscodes::ExtraCodes &codes) {
    m_codes = codes;
    showCodes();
}

void GoodsCodesEditor::addTyped() {
    // Blanks and control characters a scanner may send around the code are removed before any
    // check, so "  ABC\r" is stored and compared as "ABC".
    const QString code = trimBlanksAndControls(m_code->text());
    // A refusal shows the warning and puts focus back on the field at fault; neither field is
    // cleared.
    const auto refuse = [this](QLineEdit *field, const QString &why) {
        Dialogs::instance().warning(this, why);
        field->setFocus(Qt::OtherFocusReason);
    };
    if (code.isEmpty()) return refuse(m_code, QStringLiteral("请输入要添加的编码！"));
    const auto pack = goodscodes::parsePack(m_pack->text());
    if (!pack) return refuse(m_pack, QStringLiteral("包装数量必须是大于 0 的数字！"));
    // The duplicate test is an exact QString comparison against the trimmed codes already held, so
    // codes that differ only in letter case both go in.
    for (const goodscodes::ExtraCode &held : m_codes)
        if (held.code == code) return refuse(m_code, QStringLiteral("编码“%1”已经在列表里了！").arg(code));
    if (m_check) {
        const QString why = m_check(code);
        if (!why.isEmpty()) return refuse(m_code, why);
    }
    m_codes.append({code, num::stored(*pack)});
    showCodes();
    // showCodes writes rows in list order, so the last index is the code just appended; with three
    // codes held it selects row 3.
    m_table->setCurrentCell(int(m_codes.size()) - 1, 0);
    m_code->clear();
    m_pack->setText(QStringLiteral("1"));
    m_code->setFocus(Qt::OtherFocusReason);
}

void GoodsCodesEditor::removeCurrent() {
    const int row = m_table->currentRow();
    // currentRow is -1 when nothing is selected; the range check also covers a table that holds
    // more rows than the list.
    if (row < 0 || row >= m_codes.size()) return;
    m_codes.removeAt(row);
    showCodes();
}

void GoodsCodesEditor::showCodes() {
    // Setting the row count first drops the surplus rows after a removal; each remaining cell then
    // receives a new item, and the table owns it.
    m_table->setRowCount(int(m_codes.size()));
    for (int r = 0; r < m_codes.size(); ++r) {
        m_table->setItem(r, 0, new QTableWidgetItem(m_codes[r].code));
        m_table->setItem(r, 1, new QTableWidgetItem(num::general(m_codes[r].pack)));
    }
}

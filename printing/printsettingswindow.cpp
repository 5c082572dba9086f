/*
 * Builds a dialog of nine line edits for the printed texts beside the receipt printer group, and
 * moves those texts between the edits and the settings store. The edits are kept in an array
 * indexed like PrintTexts, and the constructor places each one into one of three forms by that
 * index. The printer group reads the shop name live from the fields. load and save both go through
 * the settings store, and save checks the printer settings before writing anything.
 */
#include "printing/printsettingswindow.h"

#include "printing/escpossettings.h"
#include "printing/receiptprintergroup.h"
#include "store/settingsstore.h"
#include "widgets/dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct FieldSpec {
    const char *caption;
    const char *name;
};
// Captions and names of the nine fields, in the order of PrintTexts::Names.
constexpr std::array<FieldSpec, PrintTexts::Names.size()> Fields = {{
    {"小票标题：", "Edit1"},
    {"宣传语1：", "Edit2"},
    {"宣传语2：", "Edit3"},
    {"结束语：", "Edit4"},
    {"销售单表头：", "Edit5"},
    {"联系地址电话：", "Edit6"},
    {"宣传语1：", "Edit7"},
    {"宣传语2：", "Edit8"},
    {"公司(店铺)名称：", "Edit9"},
}};
// Indices 0 to 3 go to the receipt group, 4 to 7 to the slip group, and 8 to the form beside the
// save button.
constexpr std::size_t FirstSlipField = 4;
constexpr std::size_t CompanyField = 8;
} // namespace

PrintSettingsWindow::PrintSettingsWindow(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Tpos"));
    setWindowTitle(QStringLiteral("销售单小票设置"));

    auto *receipt = new QGroupBox(QStringLiteral("POS小票设置"), this);
    receipt->setObjectName(QStringLiteral("GroupBox1"));
    auto *slip = new QGroupBox(QStringLiteral("销售单设置"), this);
    slip->setObjectName(QStringLiteral("GroupBox2"));
    auto *receiptForm = new QFormLayout(receipt);
    auto *slipForm = new QFormLayout(slip);
    auto *companyForm = new QFormLayout;
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(Fields[i].name));
        field->setMinimumWidth(320);
        // Kept by index, so that texts() and setTexts() match field i to PrintTexts entry i.
        m_fields[i] = field;
        QFormLayout *form = i < FirstSlipField ? receiptForm : i < CompanyField ? slipForm : companyForm;
        form->addRow(QString::fromUtf8(Fields[i].caption), field);
    }
    auto *note = new QLabel(QStringLiteral("说明：宣传语1不填写，销售单可以不打印此项"), slip);
    slipForm->addRow(note);

    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("Image1"));
    m_save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_save->setIconSize(QSize(32, 32));
    m_save->setToolTip(QStringLiteral("保存"));
    m_save->setAutoRaise(true);
    connect(m_save, &QToolButton::clicked, this, [this] { save(); });

    m_receiptPrinter = new ReceiptPrinterGroup(this);
    // Asked each time the group needs a name, so it reads the fields as they stand: the company
    // field, or the receipt title when the company field is blank.
    m_receiptPrinter->setShopName([this] {
        const PrintTexts now = texts();
        return now.company.trimmed().isEmpty() ? now.receiptTitle : now.company;
    });

    auto *bottom = new QHBoxLayout;
    bottom->addLayout(companyForm, 1);
    bottom->addWidget(m_save);
    // Two columns: the texts on paper beside the printer and what it logs, so that the window stays
    // within the height of a small till's screen.
    auto *texts = new QVBoxLayout;
    texts->addWidget(receipt);
    texts->addWidget(slip);
    texts->addStretch(1);
    texts->addLayout(bottom);
    m_printerColumn = new QVBoxLayout;
    m_printerColumn->addWidget(m_receiptPrinter);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addLayout(m_printerColumn, 1);

    // Defaults go in first, so the fields hold texts before load() runs, and load hands these
    // current texts to printtexts::load.
    setTexts(PrintTexts::defaults());
}

void PrintSettingsWindow::addSection(QWidget *section) {
    m_printerColumn->addWidget(section);
}

PrintTexts PrintSettingsWindow::texts() const {
    PrintTexts texts;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        texts[i] = m_fields[i]->text();
    return texts;
}

void PrintSettingsWindow::setTexts(const PrintTexts &texts) {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(texts[i]);
}

void PrintSettingsWindow::load() {
    // The texts now in the fields go in along with the store, and what comes back replaces them.
    setTexts(printtexts::load(SettingsStore::instance(), texts()));
    m_receiptPrinter->setSettings(escpossettings::load(SettingsStore::instance()));
}

bool PrintSettingsWindow::save() {
    const EscposSettings printer = m_receiptPrinter->settings();
    // The printer settings are checked before anything is written, so a setting with a problem
    // leaves the store as it was.
    if (const QString wrong = escpossettings::problem(printer); !wrong.isEmpty()) {
        Dialogs::instance().warning(this, wrong);
        return false;
    }
    QString error;
    // Texts are written first; if that write fails, the printer settings are not written. Both
    // writes report into the same error string, which is then shown.
    if (!printtexts::save(SettingsStore::instance(), texts(), &error) ||
        !escpossettings::save(SettingsStore::instance(), printer, &error)) {
        Dialogs::instance().error(this, error);
        return false;
    }
    Dialogs::instance().information(this, QStringLiteral("已保存成功！"));
    // The window is hidden, not closed, and only after both writes succeeded.
    hide();
    return true;
}

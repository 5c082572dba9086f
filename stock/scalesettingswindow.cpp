/*
 * Builds the scale-pattern dialog and keeps its list in step with the settings store. The list is
 * filled from the stored setting when the window opens and written back only by save(), so
 * cancelling leaves the store as it was. checkPattern parses the field and shows the description
 * or the problem, and addPattern checks again before taking a pattern. showTrial reads the trial
 * code against the list whenever the trial text changes or a pattern is added or removed.
 */
#include "stock/scalesettingswindow.h"

#include "stock/scalelabel.h"
#include "store/settingsstore.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton *button(const QString &text, const char *name, QWidget *parent) {
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so these buttons never become the dialog's default and Enter in a field
    // does not press them.
    made->setAutoDefault(false);
    return made;
}
} // namespace

ScaleSettingsWindow::ScaleSettingsWindow(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("scaleSettingsWindow"));
    setWindowTitle(QStringLiteral("条码秤设置"));
    auto *layout = new QVBoxLayout(this);
    auto *help =
        new QLabel(QStringLiteral("每位一个字母：F 标志，P 商品编码，A 金额（分），W 重量（克），Q 数量，"
                                  "X 忽略，C 校验位（最后一位）。标志值写在冒号前，如 20-29:FFPPPPPAAAAAC；"
                                  "不写时标志以2开头。"),
                   this);
    help->setWordWrap(true);
    layout->addWidget(help);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("patternList"));
    // The stored text goes in unparsed, so hand-written patterns show as stored, even ones that do
    // not read.
    m_list->addItems(scalelabel::splitPatterns(SettingsStore::instance().read(scalelabel::settingName())));
    layout->addWidget(m_list);

    auto *form = new QFormLayout;
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("presetBox"));
    // An empty first item keeps the box from starting on a preset; the activation handler ignores
    // it.
    m_presets->addItem(QString());
    m_presets->addItems(scalelabel::presets());
    form->addRow(QStringLiteral("常用格式："), m_presets);
    m_pattern = new QLineEdit(this);
    m_pattern->setObjectName(QStringLiteral("patternField"));
    form->addRow(QStringLiteral("格式："), m_pattern);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("checkResult"));
    m_result->setWordWrap(true);
    form->addRow(QString(), m_result);
    layout->addLayout(form);

    auto *row = new QHBoxLayout;
    QPushButton *check = button(QStringLiteral("检 查"), "checkButton", this);
    QPushButton *add = button(QStringLiteral("添 加"), "addButton", this);
    QPushButton *remove = button(QStringLiteral("删 除"), "removeButton", this);
    row->addWidget(check);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);

    auto *trialForm = new QFormLayout;
    m_trial = new QLineEdit(this);
    m_trial->setObjectName(QStringLiteral("trialField"));
    m_trial->setPlaceholderText(QStringLiteral("扫描或输入一个秤码，看它如何读出"));
    trialForm->addRow(QStringLiteral("试读条码："), m_trial);
    m_trialResult = new QLabel(this);
    m_trialResult->setObjectName(QStringLiteral("trialResult"));
    m_trialResult->setWordWrap(true);
    trialForm->addRow(QString(), m_trialResult);
    layout->addLayout(trialForm);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton = buttons->addButton(QStringLiteral("保 存"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    buttons->addButton(QStringLiteral("取 消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);

    connect(m_presets, &QComboBox::activated, this, [this](int index) {
        // Index 0 is the empty item, and -1 is no item.
        if (index <= 0) return;
        m_pattern->setText(m_presets->itemText(index));
        checkPattern();
    });
    connect(check, &QPushButton::clicked, this, &ScaleSettingsWindow::checkPattern);
    connect(add, &QPushButton::clicked, this, &ScaleSettingsWindow::addPattern);
    // Enter in the pattern field adds it, as the add button does.
    connect(m_pattern, &QLineEdit::returnPressed, this, &ScaleSettingsWindow::addPattern);
    connect(remove, &QPushButton::clicked, this, &ScaleSettingsWindow::removePattern);
    connect(m_trial, &QLineEdit::textChanged, this, &ScaleSettingsWindow::showTrial);
    // Save closes the dialog only when the setting was written; on failure it stays open with the
    // list intact.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QStringList ScaleSettingsWindow::patterns() const {
    QStringList list;
    for (int i = 0; i < m_list->count(); ++i)
        list << m_list->item(i)->text();
    return list;
}

bool ScaleSettingsWindow::checkPattern() {
    const scalelabel::Parsed parsed = scalelabel::parsePattern(m_pattern->text());
    m_result->setText(parsed.pattern ? scalelabel::describe(*parsed.pattern)
                                     : QStringLiteral("格式有误：") + parsed.problem);
    return parsed.pattern.has_value();
}

bool ScaleSettingsWindow::addPattern() {
    if (!checkPattern()) {
        Dialogs::instance().warning(this, m_result->text());
        m_pattern->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The list holds the rebuilt text, so " 20-29 : ffppppp aaaaac" is added as
    // "20-29:FFPPPPPAAAAAC", and an equal pattern written otherwise is not added twice.
    const QString text = scalelabel::parsePattern(m_pattern->text()).pattern->text;
    if (!patterns().contains(text)) m_list->addItem(text);
    // The new or already present pattern becomes the current row.
    m_list->setCurrentRow(static_cast<int>(patterns().indexOf(text)));
    showTrial();
    return true;
}

void ScaleSettingsWindow::removePattern() {
    // With no current row, takeItem has nothing to take and returns null, which delete ignores.
    delete m_list->takeItem(m_list->currentRow());
    showTrial();
}

bool ScaleSettingsWindow::save() {
    QString error;
    if (!SettingsStore::instance().write(scalelabel::settingName(), scalelabel::joinPatterns(patterns()),
                                         &error)) {
        Dialogs::instance().error(this, error);
        return false;
    }
    return true;
}

void ScaleSettingsWindow::showTrial() {
    // A blank trial field shows nothing rather than a no-match message.
    if (m_trial->text().trimmed().isEmpty()) {
        m_trialResult->clear();
        return;
    }
    QList<scalelabel::Pattern> list;
    // Patterns that do not read are skipped as the scan skips them, so the trial reads a code the
    // way a sale would.
    for (const QString &text : patterns())
        if (const auto parsed = scalelabel::parsePattern(text); parsed.pattern) list << *parsed.pattern;
    m_trialResult->setText(scalelabel::describe(list, m_trial->text()));
}

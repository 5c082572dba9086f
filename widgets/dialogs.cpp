/*
 * Shows the program's message boxes, questions, choices, text prompts and file pickers behind one
 * interface. Dialogs::instance() returns whatever install() last set, or a static QtDialogs when
 * nothing is set. Dialogs itself gives non-interactive answers: choose returns the escape choice,
 * askText returns nothing, and saveFileNameWithSuffix asks saveFileName and then appends the
 * suffix. QtDialogs opens real Qt dialogs, and every message box it builds is widened so that its
 * title fits.
 */
#include "widgets/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// The one slot shared by install() and instance(); null means the Qt dialogs are used.
Dialogs *&installed() {
    static Dialogs *dialogs = nullptr;
    return dialogs;
}

// An empty title falls back to the application's display name.
QString titleOr(const QString &title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// As the save dialog does it: a name without an extension of its own gets the default one.
QString withSuffix(const QString &path, const QString &suffix) {
    // An empty path passes through unchanged, so a cancelled save stays empty rather than becoming
    // ".csv". For example, "report" with "csv" becomes "report.csv", while "report.txt" is left as
    // it is.
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + QLatin1Char('.') + suffix;
}
} // namespace

void widenForTitle(QMessageBox &box) {
    // A message box sizes itself by its text alone: a short text under a long title leaves the
    // window manager a title bar too narrow for the title, shown as "…". Room for the title, its
    // icon and the bar's three buttons.
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    // A box without a grid layout keeps its own size.
    if (!layout) return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
    // The spacer sits in a new row that spans every column. It has zero height and a fixed
    // vertical policy, so only the box's minimum width grows.
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

// The installed object wins; otherwise the static QtDialogs is returned, which is built on first
// use.
Dialogs &Dialogs::instance() {
    static QtDialogs qtDialogs;
    Dialogs *dialogs = installed();
    return dialogs ? *dialogs : qtDialogs;
}

// Only the pointer is stored and it is never deleted, so the caller keeps the object alive.
// Passing nullptr brings the Qt dialogs back.
void Dialogs::install(Dialogs *dialogs) {
    installed() = dialogs;
}

void QtDialogs::message(QWidget *parent, Kind kind, const QString &text, const QString &title) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Any kind other than Warning or Error shows no icon.
    if (kind == Kind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == Kind::Error)
        icon = QMessageBox::Critical;
    QMessageBox box(icon, titleOr(title), text, QMessageBox::Ok, parent);
    widenForTitle(box);
    box.exec();
}

bool QtDialogs::ask(QWidget *parent, const QString &text, const QString &title, Buttons buttons,
                    QuestionIcon icon) {
    const bool yesNo = buttons == Buttons::YesNo;
    const auto positive = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    const auto negative = yesNo ? QMessageBox::No : QMessageBox::Cancel;
    QMessageBox box(icon == QuestionIcon::Warning ? QMessageBox::Warning : QMessageBox::Question,
                    titleOr(title), text, positive | negative, parent);
    // The negative button is the default, so pressing Enter does not confirm.
    box.setDefaultButton(negative);
    widenForTitle(box);
    // Escape or closing the box gives a button other than the positive one, which returns false.
    return box.exec() == positive;
}

// This answers as if the user pressed Escape, without showing anything.
int Dialogs::choose(QWidget *, const QString &, const QString &, const QStringList &, int escapeChoice) {
    return escapeChoice;
}

int QtDialogs::choose(QWidget *parent, const QString &text, const QString &title, const QStringList &choices,
                      int escapeChoice) {
    QMessageBox box(QMessageBox::Warning, titleOr(title), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    // With no choices, nothing is shown.
    if (buttons.isEmpty()) return escapeChoice;
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
    // An escape choice outside the buttons' range sets no escape button.
    if (escapeChoice >= 0 && escapeChoice < buttons.size()) box.setEscapeButton(buttons[escapeChoice]);
    widenForTitle(box);
    box.exec();
    // For choices {A, B, C}, clicking B returns 1. A close without any of these buttons gives -1
    // here, and the escape choice is returned.
    const qsizetype pressed = buttons.indexOf(box.clickedButton());
    return pressed < 0 ? escapeChoice : int(pressed);
}

// Without a real dialog, this behaves like a cancel.
std::optional<QString> Dialogs::askText(QWidget *, const QString &, const QString &, const QString &) {
    return std::nullopt;
}

std::optional<QString> QtDialogs::askText(QWidget *parent, const QString &text, const QString &title,
                                          const QString &initial) {
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("textInputDialog"));
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(text);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Surrounding spaces are dropped, so " x " returns "x".
    return dialog.textValue().trimmed();
}

QString QtDialogs::openFileName(QWidget *parent, const QString &title, const QString &startPath,
                                const QString &filter) {
    return QFileDialog::getOpenFileName(parent, title, startPath, filter);
}

QString QtDialogs::saveFileName(QWidget *parent, const QString &title, const QString &startPath,
                                const QString &filter) {
    return QFileDialog::getSaveFileName(parent, title, startPath, filter);
}

// The virtual saveFileName is used here, so an installed implementation's answer also gets the
// default suffix.
QString Dialogs::saveFileNameWithSuffix(QWidget *parent, const QString &title, const QString &startPath,
                                        const QString &filter, const QString &defaultSuffix) {
    return withSuffix(saveFileName(parent, title, startPath, filter), defaultSuffix);
}

QString QtDialogs::saveFileNameWithSuffix(QWidget *parent, const QString &title, const QString &startPath,
                                          const QString &filter, const QString &defaultSuffix) {
    QFileDialog dialog(parent, title, startPath, filter);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // An existing file is chosen without an overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted) return {};
    // The suffix is appended here as well; withSuffix leaves a name that already has an extension
    // unchanged.
    return withSuffix(dialog.selectedFiles().value(0), defaultSuffix);
}

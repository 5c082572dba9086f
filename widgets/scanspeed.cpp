/*
 * eventFilter grows m_run while each character lands within the gap, and reset() clears it on any
 * key that breaks the run. watch() sees only the fields that exist when it is called.
 */
#include "widgets/scanspeed.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The line edit holding the text of a watched field.
QLineEdit *editOf(QObject *field) {
    if (auto *combo = qobject_cast<QComboBox *>(field)) return combo->lineEdit();
    return qobject_cast<QLineEdit *>(field);
}

bool isCharacter(const QKeyEvent *key) {
    // Ctrl or Alt held means a shortcut, not a character.
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
    const QString text = key->text();
    return text.size() == 1 && text.front().isPrint();
}

bool isEnter(const QKeyEvent *key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

ScanSpeed::ScanSpeed(QObject *parent) : QObject(parent) {}

void ScanSpeed::watch(QWidget *container) {
    for (QLineEdit *edit : container->findChildren<QLineEdit *>()) {
        // A drop-down takes the keys itself and hands them to its line edit past any filter.
        if (!qobject_cast<QComboBox *>(edit->parentWidget())) edit->installEventFilter(this);
    }
    for (QComboBox *combo : container->findChildren<QComboBox *>())
        if (combo->isEditable()) combo->installEventFilter(this);
}

void ScanSpeed::reset() {
    m_field = nullptr;
    m_run.clear();
    m_last = 0;
}

bool ScanSpeed::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    QLineEdit *edit = editOf(watched);
    const quint64 now = key->timestamp();
    // now >= m_last keeps the unsigned subtraction from wrapping; keys at 1000 and 1020 ms are 20
    // apart, inside the gap.
    const bool inRun = edit && now != 0 && m_field == watched && now >= m_last && now - m_last <= kMaxGapMs;
    if (edit && now != 0 && isCharacter(key)) {
        if (!inRun) {
            reset();
            m_field = watched;
            // Taken before the field inserts the character, since the filter returns false and
            // lets the key through.
            m_before = edit->text();
            m_cursorBefore = edit->cursorPosition();
            emit runStarted();
        }
        m_run += key->text();
        m_last = now;
        return false;
    }
    // Say "1234" then Enter: the text and cursor are restored, the code is emitted and the Enter
    // is swallowed. Anything else ends the run and passes the key on.
    if (inRun && isEnter(key) && m_run.size() >= kMinCharacters) {
        const QString code = m_run;
        reset();
        edit->setText(m_before);
        edit->setCursorPosition(m_cursorBefore);
        emit scanned(code);
        return true;
    }
    reset();
    return false;
}

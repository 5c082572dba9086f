/*
 * Records each dialog the program opens in m_shown and answers it from queues that the header's
 * answer, fileName, choice and text calls fill. Each queue is read front first, so answers are
 * used in the order they were scripted. The constructor installs this object as the program's
 * Dialogs for its whole lifetime. An empty queue gives the cancel result: No, the escape choice,
 * std::nullopt or an empty path.
 */
#include "tests/support/scripteddialogs.h"

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::install(this);
}
ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::install(nullptr);
}

QStringList ScriptedDialogs::texts() const {
    QStringList list;
    for (const auto &shown : m_shown)
        list << shown.text;
    return list;
}

QString ScriptedDialogs::lastText() const {
    return m_shown.empty() ? QString() : m_shown.back().text;
}

void ScriptedDialogs::message(QWidget *, Kind kind, const QString &text, const QString &title) {
    m_shown.push_back({Shown::What::Message, kind, text, title});
}

bool ScriptedDialogs::ask(QWidget *, const QString &text, const QString &title, Buttons, QuestionIcon icon) {
    m_shown.push_back({Shown::What::Question,
                       icon == QuestionIcon::Warning ? Kind::Warning : Kind::Information, text, title});
    // With no scripted answer left, the question counts as answered No.
    if (m_answers.empty()) return false;
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

int ScriptedDialogs::choose(QWidget *, const QString &text, const QString &title, const QStringList &choices,
                            int escapeChoice) {
    m_shown.push_back({Shown::What::Choice, Kind::Warning, text, title, choices});
    // With nothing scripted, the dialog acts as if closed: an escapeChoice of 2 returns 2.
    if (m_choices.empty()) return escapeChoice;
    const int index = m_choices.front();
    m_choices.pop_front();
    return index;
}

std::optional<QString> ScriptedDialogs::askText(QWidget *, const QString &text, const QString &title,
                                                const QString &) {
    m_shown.push_back({Shown::What::Text, Kind::Information, text, title});
    if (m_texts.empty()) return std::nullopt;
    std::optional<QString> typed = m_texts.front();
    m_texts.pop_front();
    // A scripted std::nullopt passes through as a cancel, and a scripted " 12 " comes back as
    // "12".
    if (typed) *typed = typed->trimmed();
    return typed;
}

QString ScriptedDialogs::openFileName(QWidget *, const QString &title, const QString &, const QString &) {
    m_shown.push_back({Shown::What::OpenFile, Kind::Information, QString(), title});
    if (m_fileNames.empty()) return {};
    QString path = m_fileNames.front();
    m_fileNames.pop_front();
    return path;
}

QString ScriptedDialogs::saveFileName(QWidget *parent, const QString &title, const QString &startPath,
                                      const QString &filter) {
    // Takes its path from the same fileName queue as an open dialog. Because openFileName always
    // pushes one record, back() is this dialog's own record, which is then relabelled SaveFile.
    QString path = openFileName(parent, title, startPath, filter);
    m_shown.back().what = Shown::What::SaveFile;
    return path;
}

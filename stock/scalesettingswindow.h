#pragma once
// "条码秤设置…": the patterns of the shop's label scales ("条码秤格式") as a list to add to from the
// presets or by hand, each checked before it is taken, and a trial field that shows what a code reads.
// The patterns are kept in the settings store when saved; the scan reads them there.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class ScaleSettingsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ScaleSettingsWindow(QWidget *parent = nullptr);

    QListWidget *patternList() const { return m_list; }
    QLineEdit *patternField() const { return m_pattern; }
    QComboBox *presetBox() const { return m_presets; }
    QLabel *checkResult() const { return m_result; }
    QLineEdit *trialField() const { return m_trial; }
    QLabel *trialResult() const { return m_trialResult; }

    // "检查": what the pattern in the field reads, or what is wrong with it. False for a wrong one.
    bool checkPattern();
    // "添加": the checked pattern at the end of the list (once).
    bool addPattern();
    // "删除": the chosen pattern out of the list.
    void removePattern();
    // "保存": the list into the settings store; false (and said) when it could not be written.
    bool save();

  private:
    QStringList patterns() const;
    void showTrial();

    QListWidget *m_list = nullptr;
    QLineEdit *m_pattern = nullptr;
    QComboBox *m_presets = nullptr;
    QLabel *m_result = nullptr;
    QLineEdit *m_trial = nullptr;
    QLabel *m_trialResult = nullptr;
};

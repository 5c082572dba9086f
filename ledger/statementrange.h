#pragma once
// The small dialog that asks for the dates of a statement: from and to (both inclusive), the first
// day of the month and today to begin with. An empty or wrong date, or a range that ends before it
// starts, is said and the dialog stays open.
#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class DateField;

namespace ledger::statement {

struct Range {
    QDate from, to;
};

class RangeDialog : public QDialog {
    Q_OBJECT
  public:
    RangeDialog(const QDate &from, const QDate &to, QWidget *parent = nullptr);

    DateField *fromField() const { return m_from; }
    DateField *toField() const { return m_to; }
    // The dates as checked by the last accept.
    Range range() const { return m_range; }

  public slots:
    void accept() override;

  private:
    DateField *m_from = nullptr;
    DateField *m_to = nullptr;
    Range m_range;
};

// Asks for the range; nothing when the user cancels.
std::optional<Range> askRange(QWidget *parent, const QDate &today);
// What is done with the dialog once it is set up (the program runs it modally); tests fill it in and
// press its buttons instead. An empty runner restores the program's.
using RangeRunner = std::function<int(RangeDialog &)>;
void setRangeRunner(RangeRunner runner);

} // namespace ledger::statement

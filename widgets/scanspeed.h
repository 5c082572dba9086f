#pragma once
// Tells a bar-code scanner from the cashier's typing by its speed, in the fields where a code is not
// expected (price, quantity, cash, ...). A scanner sends its characters and Enter within a few
// milliseconds; a person, even a fast one, leaves 60 ms or more between keys. A run of at least
// kMinCharacters characters, each within kMaxGapMs of the one before, that ends in Enter within
// kMaxGapMs, is taken out of the field it landed in (the field's text as it was before the run) and
// handed on as a scanned code; the Enter goes nowhere else.
//
// Key events are judged by their timestamps (the window system's milliseconds). An event without one
// (timestamp 0, as synthesised events have) is always typing.
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

class ScanSpeed : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMinCharacters = 4;
    static constexpr quint64 kMaxGapMs = 30;

    explicit ScanSpeed(QObject *parent = nullptr);

    // Watches every entry field inside `container` (line edits and editable drop-downs) as it is now.
    void watch(QWidget *container);

  signals:
    // The first character of a run arrives, before the field it landed in has taken it.
    void runStarted();
    void scanned(const QString &code);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void reset();

    QPointer<QObject> m_field; // where the run is being typed
    QString m_run;
    quint64 m_last = 0; // the timestamp of the run's last character
    QString m_before;   // the field's text before the run
    int m_cursorBefore = 0;
};

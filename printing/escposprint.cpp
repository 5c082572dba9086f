#include "printing/escposprint.h"

#include "printing/escposreceipt.h"
#include "store/numbers.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <memory>

namespace escposprint {

namespace {
bool sending = false;

std::optional<escpos::Timeouts> &shortened() {
    static std::optional<escpos::Timeouts> timeouts;
    return timeouts;
}

// Swallows what the user does while a receipt is on its way: a click or key taken now would start a
// second print or move the ticket under the one being printed. Dropped, not deferred, so that nothing
// of it happens once the printer has answered.
class InputBlock : public QObject {
  public:
    InputBlock() {
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~InputBlock() override {
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
    }
    InputBlock(const InputBlock &) = delete;
    InputBlock &operator=(const InputBlock &) = delete;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::Close: {
            const auto *widget = qobject_cast<QWidget *>(watched);
            return widget && widget->isWindow() && event->spontaneous();
        }
        default:
            return event->isInputEvent();
        }
    }
};
} // namespace

bool busy() {
    return sending;
}

void setTimeouts(std::optional<escpos::Timeouts> timeouts) {
    shortened() = timeouts;
}

escpos::Timeouts timeouts() {
    return shortened().value_or(escpos::Timeouts{});
}

bool send(const escpos::Link &link, const QByteArray &bytes, QString *error) {
    if (sending) {
        if (error) *error = QStringLiteral("上一张小票还在发送，请稍候。");
        return false;
    }
    sending = true;
    bool sent = false;
    QString reason;
    const escpos::Timeouts limits = timeouts();
    std::unique_ptr<QThread> worker(
        QThread::create([&] { sent = escpos::send(link, bytes, &reason, limits); }));
    {
        const InputBlock block;
        QEventLoop loop;
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        // The program quitting ends every event loop; the worker has not necessarily finished then.
        worker->wait();
    }
    sending = false;
    if (!sent && error) *error = reason;
    return sent;
}

bool paidInCash(const QString &cash) {
    const auto value = num::parse(cash);
    return value && *value > 0;
}

ReceiptResult printReceipt(const EscposSettings &settings, const receipt::Content &content) {
    ReceiptResult result;
    const escpos::Options options = settings.options(paidInCash(content.cash));
    const auto bytes = escpos::receiptBytes(content, options, &result.error);
    if (!bytes) return result;
    result.printed = escposprint::send(settings.link(), *bytes, &result.error);
    result.drawerPulsed = result.printed && options.drawerPin != 0;
    return result;
}

} // namespace escposprint

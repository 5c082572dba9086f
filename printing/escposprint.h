#pragma once
// Sending ESC/POS bytes to a roll printer from the windows: the blocking send runs on a worker thread
// while the windows keep painting under a busy cursor and take no clicks or keys, so that a slow or
// silent printer neither freezes the till nor lets a second print start before the first is done.
#include "printing/escposlink.h"
#include "printing/escpossettings.h"
#include "printing/receipt.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace escposprint {

// Sends the bytes in one send; false with the link's reason in *error. A send asked for while one is
// under way is refused at once.
bool send(const escpos::Link &link, const QByteArray &bytes, QString *error = nullptr);
// Whether a send is under way.
bool busy();

// The time-outs of every send; tests shorten them. std::nullopt returns to the link's own.
void setTimeouts(std::optional<escpos::Timeouts> timeouts);
escpos::Timeouts timeouts();

// Whether the ticket was paid in cash: its cash figure is a number above zero.
bool paidInCash(const QString &cash);

struct ReceiptResult {
    bool printed = false;
    bool drawerPulsed = false; // the bytes held the drawer's pulse and reached the printer
    QString error;
};
// The receipt of a ticket in the raw printer's bytes, sent to the printer of the settings (which must
// not be of the System kind); the drawer is pulsed when the ticket was paid in cash and the settings
// ask for it.
ReceiptResult printReceipt(const EscposSettings &settings, const receipt::Content &content);

} // namespace escposprint

#pragma once
// The assembled main window with the receipts going to a roll printer stand-in on this machine: a FIFO
// for /dev/usb/lp0, a listener on 127.0.0.1 for the network printer, a pseudo-terminal for the serial
// line; the printer settings saved through the print settings window, the time-outs short.
#include "app/shopprinting.h"
#include "printing/drawerlog.h"
#include "printing/escposprint.h"
#include "printing/escpossettings.h"
#include "printing/printsettingswindow.h"
#include "printing/receiptprintergroup.h"
#include "store/settingsstore.h"
#include "tests/printing/escposreader.h"
#include "tests/printing/escposstandin.h"
#include "tests/printing/shopprintfixture.h"

#include <QFile>
#include <cstdlib>
#include <sys/stat.h>

enum class StandInKind { UsbFifo, Network, Serial };

inline const char *nameOf(StandInKind kind) {
    switch (kind) {
    case StandInKind::UsbFifo:
        return "FIFO for /dev/usb/lp0";
    case StandInKind::Network:
        return "listener on 127.0.0.1";
    case StandInKind::Serial:
        return "pseudo-terminal as the serial line";
    }
    return "";
}

class ShopEscposTest : public ShopPrintTest {
  protected:
    // Short enough for a quick test, long enough for a busy machine to answer.
    ShopEscposTest() { escposprint::setTimeouts(escpos::Timeouts{1000, 300, 400}); }
    ~ShopEscposTest() override { escposprint::setTimeouts(std::nullopt); }

    PrintSettingsWindow *settingsWindow() { return shop->printing()->settings(); }
    ReceiptPrinterGroup *group() { return settingsWindow()->receiptPrinter(); }

    // The printer settings of the stand-in, its kind's fields filled in; the stand-in serves its end.
    EscposSettings standIn(StandInKind kind, PrinterStandIn &printer) {
        EscposSettings settings;
        switch (kind) {
        case StandInKind::UsbFifo: {
            const QString path = env.file(QStringLiteral("lp%1").arg(m_fifos++));
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            printer.serve(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            settings.kind = EscposSettings::Kind::Device;
            settings.device = path;
            break;
        }
        case StandInKind::Network:
            settings.kind = EscposSettings::Kind::Network;
            settings.host = QStringLiteral("127.0.0.1");
            settings.port = printer.listen();
            break;
        case StandInKind::Serial: {
            const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_GE(master, 0);
            EXPECT_EQ(::grantpt(master), 0);
            EXPECT_EQ(::unlockpt(master), 0);
            settings.kind = EscposSettings::Kind::Serial;
            settings.serialDevice = QString::fromLocal8Bit(::ptsname(master));
            settings.baud = 19200;
            ::fcntl(master, F_SETFL, O_NONBLOCK);
            printer.serve(master);
            break;
        }
        }
        return settings;
    }

    // Saved as the user saves them: in the window's group, then its save button.
    void savePrinter(const EscposSettings &settings) {
        group()->setSettings(settings);
        settingsWindow()->saveButton()->click();
        ASSERT_EQ(env.dialogs().texts(), QStringList{u("已保存成功！")});
        env.dialogs().clear();
    }

    // A ticket of the pen and the notebook (36 + 12.5), the cash typed into the ticket view.
    QString sellTicket(const QString &cash = QStringLiteral("50")) {
        sell(pen, "1");
        sell(notebook, "1");
        ticket()->cash()->setText(cash);
        return shop->salePanel()->saleNumber();
    }

    QList<drawerlog::Entry> drawerLog() {
        QString error;
        const auto entries = drawerlog::newest(env.database(), 20, &error);
        EXPECT_TRUE(entries.has_value()) << error.toStdString();
        return entries.value_or(QList<drawerlog::Entry>{});
    }

    int m_fifos = 0;
};

// The words of the first line that starts with `start`, split at blanks.
inline QStringList wordsOf(const EscposDocument &doc, const QString &start) {
    for (const EscposLine &line : doc.lines)
        if (line.text.trimmed().startsWith(start))
            return line.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {};
}

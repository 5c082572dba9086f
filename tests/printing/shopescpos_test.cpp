// The ticket view's receipt on a roll printer through the assembled main window: the bytes each of the
// three links delivers to a stand-in, the drawer opened and logged for a cash sale, a printer that
// stopped or hung up reported with the ticket kept, a silent one printed to, and the windows taking no
// second print while one is on its way.
#include "tests/printing/shopescposfixture.h"

#include <QTimer>
#include <future>
#include <netinet/in.h>

namespace {
// These are the three links a roll printer can be reached by in these tests.
constexpr std::array<StandInKind, 3> AllKinds = {StandInKind::UsbFifo, StandInKind::Network,
                                                 StandInKind::Serial};
const StandInScript Ready{{{1, 0x12}, {2, 0x12}, {4, 0x12}}};

// The same ticket, paper, drawer and title are used for each link, so any difference in the bytes
// comes from the link alone.
TEST_F(ShopEscposTest, TheTicketReachesEachKindOfPrinterWithItsFiguresBarCodeCutAndDrawer) {
    start();
    for (const StandInKind kind : AllKinds) {
        SCOPED_TRACE(nameOf(kind));
        PrinterStandIn printer(Ready);
        EscposSettings settings = standIn(kind, printer);
        settings.paper = escpos::Paper::Mm80;
        settings.drawerOnCashSale = true;
        settings.drawerPin = 5;
        // The title is typed only after the save.
        savePrinter(settings);
        // Typed after the save: printed all the same, as on the system printer.
        child(settingsWindow(), "Edit1")->setText(u("青岚文具店小票"));
        const QString number = sellTicket();
        ticket()->receiptButton()->click();
        // No dialog at all means the print went through.
        EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
        printer.stop();

        const EscposDocument doc = readEscpos(printer.receipt());
        EXPECT_TRUE(doc.faults.isEmpty()) << doc.faults.join(u("; ")).toStdString();
        EXPECT_EQ(wordsOf(doc, u("青岚文具店小票")), QStringList{u("青岚文具店小票")});
        EXPECT_EQ(wordsOf(doc, u("销售单号：")), QStringList{u("销售单号：") + number});
        EXPECT_EQ(wordsOf(doc, u("收银员：")), QStringList{u("收银员：张三")});
        // The item lines carry name, quantity and price: 36 plus 12.5 gives the 48.5 total, and
        // 50.00 paid leaves 1.50 change.
        EXPECT_EQ(wordsOf(doc, u("钢笔")), (QStringList{u("钢笔"), u("1"), u("36")}));
        EXPECT_EQ(wordsOf(doc, u("笔记本")), (QStringList{u("笔记本"), u("1"), u("12.5")}));
        EXPECT_EQ(wordsOf(doc, u("合计：")), (QStringList{u("合计："), u("48.5元")}));
        EXPECT_EQ(wordsOf(doc, u("现金：")), (QStringList{u("现金："), u("50.00元")}));
        EXPECT_EQ(wordsOf(doc, u("找零：")), (QStringList{u("找零："), u("1.50元")}));
        // The separator fills a line, 48 columns on 80 mm against the 32 that a 58 mm roll
        // reports.
        EXPECT_EQ(wordsOf(doc, u("-")).value(0).size(), 48) << "the separator of an 80 mm roll";
        ASSERT_EQ(doc.barcodes.size(), 1u);
        // The bar code carries the sale number as Latin-1 bytes.
        EXPECT_EQ(doc.barcodes[0].data, number.toLatin1());
        EXPECT_EQ(doc.cuts.size(), 1u);
        // With pin 2 in the next test only the first of these three numbers changes, to 0.
        EXPECT_EQ(doc.pulses, (std::vector<std::array<int, 3>>{{1, 25, 250}})) << "pin 5";

        // The log is read newest first, so front() is the opening for this sale.
        const auto log = drawerLog();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.front().saleNumber, number);
        EXPECT_EQ(log.front().user, u("张三"));
        EXPECT_EQ(log.front().reason, QString());
        EXPECT_EQ(log.front().time, u("2014-08-12 10:30:00"));
        // After a printed receipt the sale panel has moved on and the ticket view is cleared.
        EXPECT_NE(shop->salePanel()->saleNumber(), number) << "the next ticket follows";
        EXPECT_EQ(ticket()->total()->text(), u("0"));
    }
    // Each of the three links opened the drawer once, so there are three log entries.
    EXPECT_EQ(drawerLog().size(), 3);
}

// Only a ticket paid in cash opens the drawer, and only when the settings ask for it; only an opened
// drawer is logged.
TEST_F(ShopEscposTest, TheDrawerOpensForACashSaleWhenSetAndIsLoggedThen) {
    start();
    const struct {
        const char *label;
        bool drawerOnCashSale;
        bool paidInCash; // otherwise a ticket of returned goods, nothing paid
        int pin;
        std::vector<std::array<int, 3>> pulses;
    } cases[] = {
        {"cash sale, drawer set, pin 2", true, true, 2, {{0, 25, 250}}},
        {"cash sale, drawer not set", false, true, 2, {}},
        {"returned goods, drawer set", true, false, 5, {}},
    };
    // This counts the log entries expected so far; only a case with a pulse adds one.
    int logged = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        PrinterStandIn printer(Ready);
        EscposSettings settings = standIn(StandInKind::Network, printer);
        settings.drawerOnCashSale = c.drawerOnCashSale;
        settings.drawerPin = c.pin;
        savePrinter(settings);
        QString number;
        if (c.paidInCash) {
            number = sellTicket(u("100"));
        } else {
            // A returned-goods ticket is made by hand: one row with quantity -1 and amount -36
            // under the current sale number, shown with cash 0.
            number = shop->salePanel()->saleNumber();
            ASSERT_TRUE(env.database().execute(
                u("insert into data1 (a,z,[3],[4],day1) values ('钢笔',?,-1,-36,'2014-08-12')"), {number}));
            ticket()->refresh(number, {});
            ticket()->cash()->setText(u("0"));
        }
        ticket()->receiptButton()->click();
        EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
        printer.stop();
        const EscposDocument doc = readEscpos(printer.receipt());
        // The bar code is printed in every case; only the pulse depends on cash and settings.
        EXPECT_EQ(doc.barcodes.size(), 1u);
        EXPECT_EQ(doc.pulses, c.pulses);
        logged += c.pulses.empty() ? 0 : 1;
        const auto log = drawerLog();
        ASSERT_EQ(log.size(), logged);
        if (!c.pulses.empty()) {
            EXPECT_EQ(log.front().saleNumber, number);
        }
        // The view moves on after each receipt, whether or not the drawer opened.
        EXPECT_NE(shop->salePanel()->saleNumber(), number);
    }
}

TEST_F(ShopEscposTest, APrinterWithoutPaperIsReportedAndTheTicketStays) {
    start();
    for (const StandInKind kind : {StandInKind::Network, StandInKind::Serial}) {
        SCOPED_TRACE(nameOf(kind));
        // The same script keys are used as in Ready, but with a different answer at 4, for the
        // printer that reports no paper.
        PrinterStandIn printer({{{1, 0x12}, {4, 0x72}}});
        EscposSettings settings = standIn(kind, printer);
        settings.drawerOnCashSale = true;
        savePrinter(settings);
        const QString number = sellTicket();
        ticket()->receiptButton()->click();
        printer.stop();
        ASSERT_EQ(env.dialogs().shown().size(), 1u);
        EXPECT_EQ(env.dialogs().shown()[0].kind, Dialogs::Kind::Error);
        EXPECT_EQ(env.dialogs().lastText(),
                  escpos::describe(settings.link()) + u("：打印机缺纸，小票没有打印。"));
        // Nothing of the receipt is sent once the status says there is no paper.
        EXPECT_TRUE(printer.receipt().isEmpty()) << printer.receipt().size() << " bytes sent";
        // The sale is kept as it was, number, total and cash alike, and since no drawer opened
        // nothing is logged.
        EXPECT_EQ(shop->salePanel()->saleNumber(), number);
        EXPECT_EQ(ticket()->total()->text(), u("48.5"));
        EXPECT_EQ(ticket()->cash()->text(), u("50"));
        EXPECT_TRUE(drawerLog().isEmpty());
        env.dialogs().clear();
        // The paper put in: the same ticket printed, then the next one.
        PrinterStandIn refilled(Ready);
        savePrinter(standIn(kind, refilled));
        ticket()->receiptButton()->click();
        refilled.stop();
        EXPECT_EQ(readEscpos(refilled.receipt()).barcodes.at(0).data, number.toLatin1());
        EXPECT_NE(shop->salePanel()->saleNumber(), number);
    }
}

TEST_F(ShopEscposTest, APrinterThatNeverAnswersTheStatusIsPrintedTo) {
    start();
    PrinterStandIn printer;
    savePrinter(standIn(StandInKind::Network, printer));
    const QString number = sellTicket();
    ticket()->receiptButton()->click();
    EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().lastText().toStdString();
    printer.stop();
    EXPECT_EQ(printer.queries(), 2) << "the two status queries go together; nothing is asked again";
    const EscposDocument doc = readEscpos(printer.receipt());
    EXPECT_TRUE(doc.faults.isEmpty());
    EXPECT_EQ(wordsOf(doc, u("合计：")), (QStringList{u("合计："), u("48.5元")}));
    EXPECT_NE(shop->salePanel()->saleNumber(), number);
}

// A long ticket, more than the stand-in's buffers hold: it hangs up after the first bytes.
TEST_F(ShopEscposTest, APrinterThatHangsUpHalfWayIsReportedAndTheTicketStays) {
    start();
    StandInScript script = Ready;
    script.hangUpAfter = 100;
    PrinterStandIn printer(script);
    EscposSettings settings = standIn(StandInKind::Network, printer);
    settings.paper = escpos::Paper::Mm80;
    // Three copies of 80 mm lines make a long send.
    settings.copies = 3;
    settings.drawerOnCashSale = true;
    savePrinter(settings);
    const QString number = sellTicket(u("10000"));
    // The 60 added items at 10 each bring the total to 600 + 48.5 = 648.5, as checked below.
    for (int i = 1; i <= 60; ++i)
        ASSERT_TRUE(
            env.database().execute(u("insert into data1 (a,z,[3],[4],day1) values (?,?,1,10,'2014-08-12')"),
                                   {u("商品%1号笔记本A5").arg(i), number}));
    // The view rereads the sale so that the receipt includes the added rows.
    ticket()->reread();
    ticket()->receiptButton()->click();
    printer.stop();
    ASSERT_EQ(env.dialogs().shown().size(), 1u);
    EXPECT_EQ(env.dialogs().shown()[0].kind, Dialogs::Kind::Error);
    // The message names the link and ends by saying the receipt was not printed whole.
    EXPECT_TRUE(env.dialogs().lastText().startsWith(u("向") + escpos::describe(settings.link()) +
                                                    u("发送小票失败：")))
        << env.dialogs().lastText().toStdString();
    EXPECT_TRUE(env.dialogs().lastText().endsWith(u("小票没有打印完整。")))
        << env.dialogs().lastText().toStdString();
    EXPECT_EQ(shop->salePanel()->saleNumber(), number);
    EXPECT_EQ(ticket()->total()->text(), u("648.5"));
    // A broken send opens no drawer and logs nothing.
    EXPECT_TRUE(drawerLog().isEmpty());
}

// A printer that takes its time to answer: the status answered only when the test lets it, after it
// clicked and typed at the ticket view meanwhile.
class GatedPrinter {
  public:
    // The listener is bound on loopback to a port the system picks. One connection is accepted on
    // a thread, which holds off both status bytes until open() is called, then reads until the
    // link closes. m_client is set only after the read loop ends.
    GatedPrinter() {
        m_server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_server, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_server, 1);
        socklen_t size = sizeof address;
        ::getsockname(m_server, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
        // The future is moved into the lambda, so the thread alone waits on it.
        m_thread = std::thread([this, opened = m_gate.get_future()] {
            const int client = ::accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC);
            opened.wait();
            const char ready[] = {0x12, 0x12}; // printer, then paper
            (void)!::write(client, ready, sizeof ready);
            char buffer[4096];
            // The loop ends when the link closes its end, or on a read error.
            for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;)
                m_received.append(buffer, n);
            m_client = client;
        });
    }
    // Shutting down the server makes a waiting accept return. Opening the gate lets the thread get
    // past its wait, so the join below cannot block forever.
    ~GatedPrinter() {
        ::shutdown(m_server, SHUT_RDWR); // an accept still waiting returns
        open();
        if (m_thread.joinable()) m_thread.join();
        if (m_client >= 0) ::close(m_client);
        ::close(m_server);
    }
    void open() {
        // A promise takes set_value only once, and a second call would throw std::future_error, so
        // this flag makes repeated calls harmless.
        if (!m_opened) m_gate.set_value();
        m_opened = true;
    }
    // Everything the link sent. Its end stays open until then, as the other stand-ins keep theirs.
    QByteArray received() {
        // The join blocks until the link has closed and the thread has read everything. A second
        // call would join a thread that is no longer joinable, which throws.
        m_thread.join();
        return m_received;
    }
    int port = 0;

  private:
    int m_server = -1;
    int m_client = -1;
    std::promise<void> m_gate;
    bool m_opened = false;
    std::thread m_thread;
    QByteArray m_received;
};

TEST_F(ShopEscposTest, WhileTheReceiptIsOnItsWayTheWindowsTakeNoSecondPrint) {
    start();
    slipsToPdf();
    // The link's timeouts are set before the print starts.
    escposprint::setTimeouts(escpos::Timeouts{1000, 10000, 1000});
    GatedPrinter printer;
    EscposSettings settings;
    settings.kind = EscposSettings::Kind::Network;
    settings.host = u("127.0.0.1");
    settings.port = printer.port;
    savePrinter(settings);
    const QString number = sellTicket();
    // The number the panel should show after moving on exactly once, for example 41 after 40.
    const QString next = QString::number(number.toLongLong() + 1);
    bool busy = false;
    QCursor *cursor = nullptr;
    // This runs from the event loop while the receipt click below is still in progress. It records
    // whether a print was busy and which cursor was shown, tries a second receipt, Return, next
    // and a slip, and only then lets the printer answer.
    QTimer::singleShot(0, ticket(), [&] {
        busy = escposprint::busy();
        cursor = QApplication::overrideCursor();
        if (cursor) {
            EXPECT_EQ(cursor->shape(), Qt::BusyCursor);
        }
        QTest::mouseClick(ticket()->receiptButton(), Qt::LeftButton);
        QTest::keyClick(ticket()->receiptButton(), Qt::Key_Return);
        QTest::mouseClick(ticket()->nextButton(), Qt::LeftButton);
        QTest::mouseClick(ticket()->slipButton(), Qt::LeftButton);
        printer.open();
    });
    // click() returns only when the print is done, by which point the timer above has fired within
    // it.
    ticket()->receiptButton()->click();
    // If busy were false, the clicks would have come after the print and proved nothing.
    ASSERT_TRUE(busy) << "the clicks came after the receipt was sent";
    EXPECT_NE(cursor, nullptr);
    // The busy cursor was shown during the print and is removed afterwards.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(env.dialogs().texts().isEmpty()) << env.dialogs().texts().join(u(" / ")).toStdString();
    const EscposDocument doc = readEscpos(printer.received().mid(6));
    // A single reset in the bytes means the second click and Return sent no second receipt.
    EXPECT_EQ(doc.resets, 1) << "one receipt";
    EXPECT_EQ(doc.barcodes.size(), 1u);
    EXPECT_EQ(shop->salePanel()->saleNumber(), next) << "moved on once";
    // The slip click made while the receipt was on its way printed nothing.
    EXPECT_EQ(slips, 0);
}
} // namespace

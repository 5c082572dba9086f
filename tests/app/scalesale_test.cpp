// Label-scale codes and scanner speed at the assembled main window: a label scanned into 商品编码 opens
// the sale with the label's quantity and amount, and the confirmed sale stores that amount and takes
// that quantity from the stock; "条码秤设置…" keeps the patterns; a scan typed into the sale panel's
// quantity field goes to 商品编码, while typing stays where it was typed; a scan there that finds
// nothing leaves the open label sale as it was, its amount too.
#include "app/mainwindow.h"
#include "app/shop.h"
#include "app/shopscanning.h"
#include "sales/salepanel.h"
#include "stock/goodslist.h"
#include "stock/scalelabel.h"
#include "stock/scalesettingswindow.h"
#include "store/settingsstore.h"
#include "tests/support/recordingshell.h"
#include "tests/support/shoplogin.h"
#include "tests/support/testenv.h"
#include "tests/support/typing.h"
#include "users/userstore.h"
#include "widgets/scansound.h"
#include "widgets/scanspeed.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {
using scansound::Sound;

// Each test runs on a fresh database with two goods. Sounds are captured in place of played, and
// the main window is logged in by start().
class ScaleSaleTest : public ::testing::Test {
  protected:
    ScaleSaleTest() {
        // Apple gets code "123", price 4, 50 in stock and sale price 6.8. Pear gets code "0456",
        // price 3, 30 in stock and sale price 5.
        apple = goods(u("苹果"), QStringLiteral("123"), 4, 50, 6.8);
        pear = goods(u("雪梨"), QStringLiteral("0456"), 3, 30, 5);
        // Every scan sound is appended to `sounds`, so tests compare the exact sequence. The
        // destructor hands back an empty player.
        scansound::setPlayer([this](Sound s) { sounds.push_back(s); });
    }
    ~ScaleSaleTest() override {
        scansound::setPlayer({});
        // Closes the top-level windows parented by the main window, such as the scale settings
        // window, before the members are destroyed.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != window.get() && top->parent() == window.get()) top->close();
    }

    qint64 goods(const QString &name, const QString &code, double price, double quantity, double salePrice) {
        // addGoods is not given the code. It goes into column c by the update below.
        const qint64 id = addGoods(env.database(), name, QString(), price, quantity, salePrice);
        // EXPECT, not ASSERT: gtest's ASSERT macros only work in functions returning void.
        EXPECT_TRUE(env.database().execute(QStringLiteral("update data set c=? where ID=?"), {code, id}));
        return id;
    }
    void start(const QString &user = u("超级管理员")) {
        // Logs in as the given user, by default 超级管理员. A restricted user changes which commands
        // are shown.
        ASSERT_TRUE(showLoggedIn(*window, *shop->login(), user));
        window->activateWindow();
        // keysAt sends its keys to QApplication::focusWidget(), which follows the active window,
        // so the window must be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    template <typename T = QLineEdit> T *child(const char *name) {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        // Names the missing control and records a failure, then returns null.
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    // The 商品编码 field inside the goods list's query box, where scans are expected to land.
    QLineEdit *codeField() { return shop->goods()->queryBox()->code(); }
    // As a person types it into 商品编码 and presses Enter (no timestamps: typing, not a scan).
    void typeCode(const QString &code) {
        codeField()->setFocus(Qt::OtherFocusReason);
        codeField()->clear();
        typeText(codeField(), code);
        QTest::keyClick(codeField(), Qt::Key_Return);
    }
    // Keys with the window system's timestamps, `gap` ms apart, into whatever has the focus.
    void keysAt(const QString &text, quint64 gap, bool enter) {
        // Only checks that something has the focus. Each key goes to whatever has the focus when
        // it is sent, so a burst that moves the focus is followed.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        const auto send = [&](int key, const QString &chars) {
            // Each press is `gap` ms after the one before and its release 1 ms after the press.
            // From 100000 with gap 8, the presses fall at 100008, 100016 and so on.
            m_clock += gap;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, chars);
            press.setTimestamp(m_clock);
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, chars);
            release.setTimestamp(m_clock + 1);
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        };
        // Digits only: the key code is Key_0 plus the digit's offset from '0'.
        for (const QChar c : text)
            send(Qt::Key_0 + (c.unicode() - '0'), QString(c));
        // Enter comes the same gap after the last digit, so it counts as part of the burst.
        if (enter) send(Qt::Key_Return, QStringLiteral("\r"));
    }
    // Reads one column of the goods row (table data). The column name is spliced into the SQL, so
    // bracketed names such as "[7]" are passed with their brackets.
    QVariant stored(qint64 id, const char *column) {
        return env.database().scalar(QStringLiteral("select ") + QString::fromLatin1(column) +
                                         QStringLiteral(" from data where ID=?"),
                                     {id});
    }
    // The newest row of data1 by ID. The tests read it right after a sale is confirmed.
    QVariant lastRecord(const char *column) {
        return env.database().scalar(QStringLiteral("select ") + QString::fromLatin1(column) +
                                     QStringLiteral(" from data1 order by ID desc limit 1"));
    }
    qlonglong records() {
        return env.database().scalar(QStringLiteral("select count(*) from data1")).toLongLong();
    }

    TestEnv env;
    RecordingShell shell;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(env.database());
    Shop *shop = new Shop(env.database(), *window);
    qint64 apple = -1;
    qint64 pear = -1;
    std::vector<Sound> sounds;
    // Starts well above zero. Tests add 1000 before a burst so its first gap is not measured from
    // the previous burst.
    quint64 m_clock = 100000;
};
} // namespace

TEST_F(ScaleSaleTest, EachPresetsLabelOpensTheSaleAndTheRecordKeepsTheLabelsAmount) {
    // Flag 20-29, five PLU digits, then weight (W) or amount (A) digits, then a check digit. For
    // "2000123012506": PLU 00123 is the apple and W 01250 is 1.25 kg, so 1.25 × 6.8 = 8.5 and the
    // profit is 8.5 − 4 × 1.25 = 3.5.
    const QString weight = QStringLiteral("20-29:FFPPPPPWWWWWC");
    const QString amount = QStringLiteral("20-29:FFPPPPPAAAAAC");
    const QString both = QStringLiteral("20-29:FFPPPPPAAAAAWWWWWC");
    struct Case {
        QString patterns;
        const char *code;
        bool isApple;
        const char *quantity; // the panel's quantity field, then the stored record
        const char *amount;   // the panel's sale amount, then the record's amount
        double profit;
    };
    // The amount case: A 01000 is 10.00, and 10 ÷ 6.8 rounds to 1.471. In the 18-digit case the
    // amount 00851 comes before the weight 01250. The last case has flag 21, which both patterns
    // fit.
    const Case cases[] = {
        {weight, "2000123012506", true, "1.25", "8.5", 3.5},      // 1250 g at 6.8
        {amount, "2000123010007", true, "1.471", "10", 4.12},     // 10.00 ÷ 6.8; 10 − 4 × 1.471
        {both, "200012300851012504", true, "1.25", "8.51", 3.51}, // the label's 8.51, not 6.8 × 1.25
        {amount, "2000456007507", false, "1.5", "7.5", 3},        // PLU 00456 of goods "0456"
        {weight + QStringLiteral(";") + amount, "2100123012503", true, "1.25", "8.5",
         3.5}, // the first that fits
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Patterns are written to the settings before each scan, and the scan reads them without a
        // restart.
        ASSERT_TRUE(SettingsStore::instance().write(scalelabel::settingName(), c.patterns));
        const qint64 id = c.isApple ? apple : pear;
        const double stockBefore = stored(id, "[7]").toDouble();
        sounds.clear();
        typeCode(QString::fromLatin1(c.code));
        ASSERT_TRUE(shop->salePanel()->isVisible()) << env.dialogs().lastText().toStdString();
        EXPECT_EQ(shop->salePanel()->goodsId(), id);
        EXPECT_EQ(child("Edit35")->text(), QString::fromLatin1(c.quantity));
        EXPECT_EQ(child("Edit38")->text(), QString::fromLatin1(c.amount));
        // A label that sells plays the Sold sound exactly once.
        EXPECT_EQ(sounds, std::vector<Sound>{Sound::Sold});
        // Image3 confirms the sale: the panel closes and a data1 record is written.
        child<QToolButton>("Image3")->click();
        EXPECT_FALSE(shop->salePanel()->isVisible());
        // The record holds the goods' own code, not the scanned label.
        EXPECT_EQ(lastRecord("c").toString(), stored(id, "c").toString());
        EXPECT_DOUBLE_EQ(lastRecord("[3]").toDouble(), QString::fromLatin1(c.quantity).toDouble());
        EXPECT_DOUBLE_EQ(lastRecord("[4]").toDouble(), QString::fromLatin1(c.amount).toDouble());
        EXPECT_DOUBLE_EQ(lastRecord("a5").toDouble(), c.profit);
        // The stock column drops by the label's quantity, e.g. 50 − 1.25 for the first apple case.
        EXPECT_DOUBLE_EQ(stored(id, "[7]").toDouble(),
                         stockBefore - QString::fromLatin1(c.quantity).toDouble());
        EXPECT_TRUE(env.dialogs().shown().empty()) << env.dialogs().lastText().toStdString();
    }
}

TEST_F(ScaleSaleTest, ALabelThatSellsNothingIsSaidOnceAndStoresNothing) {
    ASSERT_TRUE(
        SettingsStore::instance().write(scalelabel::settingName(), QStringLiteral("20-29:FFPPPPPWWWWWC")));
    struct Case {
        const char *code;
        const char *message; // nullptr: no message, the code goes the usual way
    };
    // Zero weight (W 00000), a wrong check digit, and a PLU of 999, which no goods has. The
    // 18-digit code does not fit the 13-digit pattern, so it goes the usual lookup and finds
    // nothing.
    const Case cases[] = {
        {"2000123000008", "秤码2000123000008的数量为0，不能销售"},
        {"2000123012507", "条码校验错误：2000123012507，请重新扫描"}, // the check digit one too high
        {"2000999012501", "没有找到秤码2000999012501对应的商品（商品编码999）"},
        {"200012301250012508", nullptr}, // an 18-digit label under a 13-digit pattern: no goods has it
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        env.dialogs().clear();
        sounds.clear();
        typeCode(QString::fromLatin1(c.code));
        EXPECT_FALSE(shop->salePanel()->isVisible());
        EXPECT_EQ(env.dialogs().texts(), c.message ? QStringList{u(c.message)} : QStringList{});
        // Every case, with or without a message, plays NotFound once.
        EXPECT_EQ(sounds, std::vector<Sound>{Sound::NotFound});
    }
    // Nothing stored, and the apple's stock is still the 50 it started with.
    EXPECT_EQ(records(), 0);
    EXPECT_DOUBLE_EQ(stored(apple, "[7]").toDouble(), 50);
}

// Starts from the amount label: 10.00 for 1.471 kg of apples.
TEST_F(ScaleSaleTest, ATypedPriceOrQuantityChargesPriceTimesQuantityAgain) {
    ASSERT_TRUE(
        SettingsStore::instance().write(scalelabel::settingName(), QStringLiteral("20-29:FFPPPPPAAAAAC")));
    start();
    typeCode(QStringLiteral("2000123010007"));
    ASSERT_EQ(child("Edit38")->text(), QStringLiteral("10"));
    // Typing 2 over the quantity drops the label's amount: 6.8 × 2 = 13.6.
    child("Edit35")->setText(QStringLiteral("2"));
    EXPECT_EQ(child("Edit38")->text(), QStringLiteral("13.6"));
    child<QToolButton>("Image3")->click();
    EXPECT_DOUBLE_EQ(lastRecord("[4]").toDouble(), 13.6);
    EXPECT_DOUBLE_EQ(lastRecord("[3]").toDouble(), 2);

    // A double click on the goods while a label's sale is open charges p × q again, with the quantity
    // the panel kept.
    typeCode(QStringLiteral("2000123010007"));
    ASSERT_EQ(child("Edit38")->text(), QStringLiteral("10"));
    codeField()->clear();
    // Activating the apple row with a label sale open keeps the quantity 1.471 and charges 6.8 ×
    // 1.471 = 10.0028 in place of the label's 10.
    shop->goods()->activateRow(shop->goods()->goods().rowOfId(apple));
    ASSERT_TRUE(shop->salePanel()->isVisible());
    EXPECT_EQ(child("Edit38")->text(), QStringLiteral("10.0028"));
    child<QToolButton>("Image3")->click();
    EXPECT_DOUBLE_EQ(lastRecord("[3]").toDouble(), 1.471);
    EXPECT_DOUBLE_EQ(lastRecord("[4]").toDouble(), 10.0028);
}

TEST_F(ScaleSaleTest, AScanThatFindsNothingLeavesTheOpenLabelSaleAsItWas) {
    ASSERT_TRUE(
        SettingsStore::instance().write(scalelabel::settingName(), QStringLiteral("20-29:FFPPPPPAAAAAC")));
    // Each case opens a label sale, optionally types a quantity, then scans an unknown code into
    // one field. The sale must survive unchanged and still be stored.
    struct Case {
        const char *why;
        const char *field;    // where the scanner's keys land
        const char *typed;    // a quantity the cashier typed before the scan; nullptr: none
        const char *code;     // a code no goods has
        const char *message;  // nullptr: the sound alone
        const char *quantity; // the sale as it stays, then as stored
        const char *amount;
    };
    const Case cases[] = {
        {"into the price", "Edit5", nullptr, "6909999999996", nullptr, "1.471", "10"},
        {"a label into the quantity", "Edit35", nullptr, "2000999010002",
         "没有找到秤码2000999010002对应的商品（商品编码999）", "1.471", "10"},
        {"into the remark", "Edit45", nullptr, "6909999999996", nullptr, "1.471", "10"},
        {"into the ticket's cash", "Edit49", nullptr, "6909999999996", nullptr, "1.471", "10"},
        // The label's amount went with the typing: the price times the typed quantity stays.
        {"after a typed quantity", "Edit5", "2", "6909999999996", nullptr, "2", "13.6"},
    };
    start();
    // Showing the ticket view makes its cash field Edit49 one of the targets.
    window->command(QStringLiteral("ToolButton2"))->trigger(); // the ticket view shown
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        typeCode(QStringLiteral("2000123010007")); // 10.00 yuan of apples at 6.8
        ASSERT_TRUE(shop->salePanel()->isVisible()) << env.dialogs().lastText().toStdString();
        ASSERT_EQ(child("Edit38")->text(), QStringLiteral("10"));
        // A customer name is entered so the test can check it survives the scan and reaches column
        // g of the record.
        child<QComboBox>("ComboBox7")->setEditText(u("李四"));
        if (c.typed) {
            child("Edit35")->setFocus(Qt::OtherFocusReason);
            child("Edit35")->selectAll();
            // The 1000 ms pause separates the typing from earlier keys. At 400 ms apart the "2"
            // counts as typing and stays in Edit35.
            m_clock += 1000;
            keysAt(QString::fromLatin1(c.typed), 400, false);
        }
        QLineEdit *field = child(c.field);
        field->setFocus(Qt::OtherFocusReason);
        const QString before = field->text();
        env.dialogs().clear();
        sounds.clear();
        m_clock += 1000;
        // Keys 8 ms apart with Enter at the end count as a scan.
        keysAt(QString::fromLatin1(c.code), 8, true);

        // The code ends up in 商品编码 even though the keys were sent to another field.
        EXPECT_EQ(codeField()->text(), QString::fromLatin1(c.code));
        // The messages are joined with '|', so several would show as one string. An empty string
        // stands for no message.
        EXPECT_EQ(env.dialogs().texts().join(u'|').toStdString(), std::string(c.message ? c.message : ""));
        EXPECT_EQ(sounds, std::vector<Sound>{Sound::NotFound});
        ASSERT_TRUE(shop->salePanel()->isVisible());
        EXPECT_EQ(shop->salePanel()->goodsId(), apple);
        // The field keeps its text and the focus.
        EXPECT_EQ(field->text().toStdString(), before.toStdString());
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(child("Edit35")->text().toStdString(), c.quantity);
        EXPECT_EQ(child("Edit38")->text().toStdString(), c.amount);
        EXPECT_EQ(shop->salePanel()->customerName().toStdString(), "李四");
        const qlonglong recordsBefore = records();
        child<QToolButton>("Image3")->click();
        // Confirming still writes exactly one new record, with the quantity, amount and customer
        // that stayed.
        ASSERT_EQ(records(), recordsBefore + 1) << env.dialogs().lastText().toStdString();
        EXPECT_DOUBLE_EQ(lastRecord("[3]").toDouble(), QString::fromLatin1(c.quantity).toDouble());
        EXPECT_DOUBLE_EQ(lastRecord("[4]").toDouble(), QString::fromLatin1(c.amount).toDouble());
        EXPECT_EQ(lastRecord("g").toString().toStdString(), "李四");
    }
}

TEST_F(ScaleSaleTest, TheSettingsWindowKeepsCheckedPatternsAndTheScanReadsThem) {
    start();
    QAction *item = window->command(QStringLiteral("scaleFormats"));
    ASSERT_TRUE(item->isVisible());
    item->trigger();
    auto *settings = window->findChild<ScaleSettingsWindow *>();
    ASSERT_NE(settings, nullptr);
    // One of the shop's own, a preset chosen and checked, and a wrong one refused with what is wrong.
    settings->patternField()->setText(QStringLiteral("27:ffpppppwwwwwc"));
    settings->findChild<QPushButton *>(QStringLiteral("addButton"))->click();
    QComboBox *presets = settings->presetBox();
    presets->setCurrentIndex(presets->findText(QStringLiteral("20-29:FFPPPPPAAAAAC")));
    // setCurrentIndex does not emit QComboBox::activated, which Qt only sends on user choice. It
    // is emitted by hand so the preset is checked.
    emit presets->activated(presets->currentIndex());
    EXPECT_EQ(settings->checkResult()->text(), u("共13位：标志20-29，商品编码5位，金额5位（分），校验位"));
    settings->findChild<QPushButton *>(QStringLiteral("addButton"))->click();
    // The check digit C is not last, so the pattern is refused with that reason and the list stays
    // at two.
    settings->patternField()->setText(QStringLiteral("FFPPPPPAAAACX"));
    settings->findChild<QPushButton *>(QStringLiteral("addButton"))->click();
    EXPECT_EQ(env.dialogs().texts(), QStringList{u("格式有误：校验位 C 只能有一位，且在最后")});
    ASSERT_EQ(settings->patternList()->count(), 2);
    // Trying a code decodes it without saving. Flag 27 and W 01250 give PLU 123 at 1.25 kg.
    settings->trialField()->setText(QStringLiteral("2700123012505"));
    EXPECT_EQ(settings->trialResult()->text(), u("格式 27:FFPPPPPWWWWWC：商品编码 123，重量 1.25 千克"));
    settings->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_FALSE(settings->isVisible());
    // Patterns are saved in list order, joined by ';'.
    EXPECT_EQ(SettingsStore::instance().read(scalelabel::settingName()),
              QStringLiteral("27:FFPPPPPWWWWWC;20-29:FFPPPPPAAAAAC"));

    // Opened again, it lists what was kept; the scan sells by it.
    QTest::qWait(0);
    item->trigger();
    settings = window->findChild<ScaleSettingsWindow *>();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->patternList()->count(), 2);
    EXPECT_EQ(settings->patternList()->item(0)->text(), QStringLiteral("27:FFPPPPPWWWWWC"));
    settings->close();
    env.dialogs().clear();
    // Sells by the kept flag-27 pattern: the quantity is the label's 1.25 kg.
    typeCode(QStringLiteral("2700123012505"));
    ASSERT_TRUE(shop->salePanel()->isVisible()) << env.dialogs().lastText().toStdString();
    EXPECT_EQ(child("Edit35")->text(), QStringLiteral("1.25"));
}

TEST_F(ScaleSaleTest, ARestrictedUserIsRefusedTheScaleSettingsHoweverAsked) {
    // A user added this way is restricted, which the ASSERT below confirms.
    UserStore(env.database()).addUser(u("张三"));
    start(u("张三"));
    ASSERT_TRUE(shop->isRestricted());
    QAction *item = window->command(QStringLiteral("scaleFormats"));
    EXPECT_FALSE(item->isVisible());
    // Triggering the hidden item and calling openScaleSettings directly are each refused. That
    // makes two identical messages and no window.
    item->trigger();
    EXPECT_EQ(shop->scanning()->openScaleSettings(), nullptr);
    EXPECT_EQ(window->findChild<ScaleSettingsWindow *>(), nullptr);
    EXPECT_EQ(env.dialogs().texts(), QStringList(2, u("只有超级管理员才能更改条码秤设置。")));
}

TEST_F(ScaleSaleTest, AScanTypedIntoTheQuantityFieldGoesToTheCodeFieldAndTheQuantityStays) {
    start();
    // Row 0 opens a plain sale. The quantity field holds 1, selected.
    shop->goods()->activateRow(0);
    ASSERT_TRUE(shop->salePanel()->isVisible());
    QLineEdit *quantity = child("Edit35");
    quantity->setFocus(Qt::OtherFocusReason);
    // A single key at 400 ms is typing, so it replaces the selected 1 with 3.
    keysAt(QStringLiteral("3"), 400, false); // typed: 3 replaces the selected 1
    m_clock += 1000;
    // A code no goods has: it lands in 商品编码, the quantity keeps the 3 typed before.
    keysAt(QStringLiteral("6909999999999"), 8, true);
    EXPECT_EQ(codeField()->text(), QStringLiteral("6909999999999"));
    EXPECT_EQ(quantity->text(), QStringLiteral("3"));
    EXPECT_EQ(sounds, std::vector<Sound>{Sound::NotFound});
    EXPECT_EQ(records(), 0);

    // A code that sells: its goods opens for the sale.
    shop->goods()->activateRow(0);
    quantity->setFocus(Qt::OtherFocusReason);
    sounds.clear();
    m_clock += 1000;
    // Four digits 5 ms apart count as a scan. Code "0456" finds the pear, whose sale opens with
    // the Sold sound.
    keysAt(QStringLiteral("0456"), 5, true);
    EXPECT_EQ(codeField()->text(), QStringLiteral("0456"));
    EXPECT_TRUE(shop->salePanel()->isVisible());
    EXPECT_EQ(shop->salePanel()->goodsId(), pear);
    EXPECT_EQ(sounds, std::vector<Sound>{Sound::Sold});
}

TEST_F(ScaleSaleTest, TypingStaysWhereItIsTypedHoweverItEnds) {
    start();
    shop->goods()->activateRow(0);
    QLineEdit *quantity = child("Edit35");
    struct Case {
        const char *keys;
        quint64 gap;
        const char *why;
    };
    // Typing at 120 ms, a fast burst of only three characters, and a burst one millisecond slower
    // than the scanner limit: none of them counts as a scan.
    const Case cases[] = {
        {"1234", 120, "a person's pace"},
        {"123", 5, "three characters are no code"},
        {"1234", ScanSpeed::kMaxGapMs + 1, "just slower than a scanner"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // "x" in 商品编码 shows whether anything was moved there.
        codeField()->setText(QStringLiteral("x"));
        quantity->setFocus(Qt::OtherFocusReason);
        quantity->selectAll();
        m_clock += 1000;
        keysAt(QString::fromLatin1(c.keys), c.gap, false);
        EXPECT_EQ(quantity->text(), QString::fromLatin1(c.keys));
        // An empty burst with Enter sends only the Enter key.
        keysAt({}, c.gap, true); // Enter goes on to the next field as it always does
        EXPECT_EQ(quantity->text(), QString::fromLatin1(c.keys));
        EXPECT_EQ(codeField()->text(), QStringLiteral("x"));
        EXPECT_TRUE(sounds.empty());
    }
    // Typed into the end of the quantity rather than over it: the field is as it was before the burst.
    codeField()->setText(QStringLiteral("x"));
    quantity->setFocus(Qt::OtherFocusReason);
    quantity->setText(QStringLiteral("2"));
    quantity->end(false);
    m_clock += 1000;
    keysAt(QStringLiteral("6909999999999"), 4, true);
    EXPECT_EQ(quantity->text(), QStringLiteral("2"));
    EXPECT_EQ(codeField()->text(), QStringLiteral("6909999999999"));
}

TEST_F(ScaleSaleTest, AScanLeavesEveryEntryFieldOfTheSalePanelAndTheTicketViewAsItWas) {
    start();
    window->command(QStringLiteral("ToolButton2"))->trigger(); // the ticket view shown
    const char *fields[] = {"Edit5", "Edit10", "Edit12", "Edit34", "ComboBox7", "Edit13", "Edit45", "Edit49"};
    for (const char *name : fields) {
        SCOPED_TRACE(name);
        shop->goods()->activateRow(shop->goods()->goods().rowOfId(apple));
        ASSERT_TRUE(shop->salePanel()->isVisible());
        QWidget *field = child<QWidget>(name);
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field);
        auto *edit = qobject_cast<QLineEdit *>(field);
        // ComboBox7 is a combo box, so its text is read through its line edit.
        if (!edit) edit = qobject_cast<QComboBox *>(field)->lineEdit();
        const QString before = edit->text();
        m_clock += 1000;
        // Eight digits 3 ms apart count as a scan. The code field is cleared after each pass so
        // the next check starts empty.
        keysAt(QStringLiteral("69099999"), 3, true);
        EXPECT_EQ(edit->text(), before);
        EXPECT_EQ(codeField()->text(), QStringLiteral("69099999"));
        codeField()->clear();
    }
}

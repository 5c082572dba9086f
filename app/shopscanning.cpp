#include "app/shopscanning.h"

#include "app/mainwindow.h"
#include "app/shop.h"
#include "sales/salepanel.h"
#include "sales/ticketview.h"
#include "stock/goodslist.h"
#include "stock/scalesettingswindow.h"
#include "widgets/dialogs.h"
#include "widgets/scanspeed.h"
#include "widgets/windowopener.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

ShopScanning::ShopScanning(Shop &shop) : QObject(&shop), m_shop(shop), m_speed(new ScanSpeed(this)) {
    SalePanel *panel = shop.salePanel();
    m_speed->watch(panel);
    m_speed->watch(shop.ticketView());
    connect(m_speed, &ScanSpeed::runStarted, this, [this] { m_labelBeforeRun = m_label; });
    connect(m_speed, &ScanSpeed::scanned, this, &ShopScanning::take);
    shop.mainWindow().wireCommand(QStringLiteral("scaleFormats"), this, [this] { openScaleSettings(); });

    // The panel charges a label's amount from the scan that opened it until the price or the quantity
    // changes; this follows it. The shop opened the sale before this hears of the scan.
    connect(shop.goods(), &GoodsList::goodsScanned, this, [this, panel](const ScannedGoods &scan) {
        if (scan.amount && panel->isVisible() && panel->goodsId() == scan.goodsId)
            m_label = scan;
        else
            m_label.reset();
    });
    connect(panel, &SalePanel::opened, this, [this] { m_label.reset(); });
    connect(panel, &SalePanel::closed, this, [this] { m_label.reset(); });
    for (const char *name : {"Edit5", "Edit35"})
        connect(saleField(name), &QLineEdit::textChanged, this, [this] { m_label.reset(); });
}

ScaleSettingsWindow *ShopScanning::openScaleSettings() {
    MainWindow &window = m_shop.mainWindow();
    // The hidden menu item is the usual guard; this one holds for any other way the command is run.
    if (m_shop.isRestricted()) {
        Dialogs::instance().warning(&window, QStringLiteral("只有超级管理员才能更改条码秤设置。"));
        return nullptr;
    }
    return showOrCreateWindowWith<ScaleSettingsWindow>([&window] {
        auto *made = new ScaleSettingsWindow(&window);
        made->setAttribute(Qt::WA_DeleteOnClose);
        return made;
    });
}

QLineEdit *ShopScanning::saleField(const char *name) const {
    QLineEdit *field = m_shop.salePanel()->findChild<QLineEdit *>(QString::fromLatin1(name));
    Q_ASSERT(field);
    return field;
}

ShopScanning::Shown ShopScanning::shown() const {
    const TicketView *view = m_shop.ticketView();
    return {saleField("Edit34")->text(), m_shop.salePanel()->customerName(), saleField("Edit13")->text(),
            saleField("Edit14")->text(), saleField("Edit45")->text(),        view->saleNumber(),
            view->customerName()};
}

void ShopScanning::putBack(const Shown &before) {
    // The number first: it lists its ticket's customer, which the customer as it was then replaces.
    saleField("Edit34")->setText(before.number);
    m_shop.salePanel()->findChild<QComboBox *>(QStringLiteral("ComboBox7"))->setEditText(before.customer);
    saleField("Edit13")->setText(before.address);
    saleField("Edit14")->setText(before.contact);
    saleField("Edit45")->setText(before.remark);
    m_shop.ticketView()->refresh(before.ticketNumber, before.ticketCustomer);
}

void ShopScanning::take(const QString &code) {
    SalePanel *panel = m_shop.salePanel();
    GoodsList *goods = m_shop.goods();
    const QPointer<QWidget> landed = QApplication::focusWidget();
    const bool saleOpen = panel->isVisible();
    std::optional<ScannedGoods> label = m_labelBeforeRun;
    if (label && label->goodsId != panel->goodsId()) label.reset();
    const Shown before = shown();

    bool opened = false;
    const QMetaObject::Connection scanned =
        connect(goods, &GoodsList::goodsScanned, this, [&opened] { opened = true; });
    const QMetaObject::Connection activated =
        connect(goods, &GoodsList::rowDoubleClicked, this, [&opened] { opened = true; });
    goods->enterScannedCode(code); // lists its rows, as typing it would: the panel is hidden
    disconnect(scanned);
    disconnect(activated);
    // A sale of the scanned goods, or rows to choose from: the cashier goes on with those.
    if (!saleOpen || opened || goods->goods().rowCount() > 0) return;

    if (label && !m_label) {
        // The scan's keys went into the price or the quantity before it was taken back: the label is
        // sold again as it was scanned, beside what the cashier had set.
        goods->openScanned(*label);
        if (!panel->isVisible() || panel->goodsId() != label->goodsId) return; // the row went: said
        putBack(before);
    } else {
        panel->popUp();
    }
    if (landed) landed->setFocus(Qt::OtherFocusReason);
}

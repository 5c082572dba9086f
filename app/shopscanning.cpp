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

ShopScanning::ShopScanning(Shop &shop) : QObject(&shop), m_shop(shop), m_speed(new ScanSpeed(this)) {
    m_speed->watch(shop.salePanel());
    m_speed->watch(shop.ticketView());
    connect(m_speed, &ScanSpeed::scanned, shop.goods(), &GoodsList::enterScannedCode);
    shop.mainWindow().wireCommand(QStringLiteral("scaleFormats"), this, [this] { openScaleSettings(); });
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

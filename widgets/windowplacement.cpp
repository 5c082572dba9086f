/*
 * Centres a window's whole frame on its screen's available area; a window without a screen stays
 * put.
 */
#include "widgets/windowplacement.h"

#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

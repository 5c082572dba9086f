#include "widgets/scansound.h"

#include <QApplication>
#include <QTimer>

namespace scansound {

namespace {
Player &installed() {
    static Player player;
    return player;
}

// The display's bell: no sound device is needed, and a machine without one stays silent rather than
// failing. The error repeats the bell so that it is told apart without a second sound.
void ring(Sound sound) {
    QApplication::beep();
    if (sound != Sound::NotFound || !qApp) return;
    for (int delay : {150, 300})
        QTimer::singleShot(delay, qApp, [] { QApplication::beep(); });
}
} // namespace

void play(Sound sound) {
    if (installed())
        installed()(sound);
    else
        ring(sound);
}

void setPlayer(Player player) {
    installed() = std::move(player);
}

} // namespace scansound

#pragma once
// The sounds a till makes at a scan, so that the cashier need not look up: one short beep when the scan
// opened a sale, three when it found nothing. One seam: tests put a recorder in place of the speaker.
#include <functional>

namespace scansound {

enum class Sound { Sold, NotFound };

void play(Sound sound);

// Replaces what play() does; an empty player restores the speaker.
using Player = std::function<void(Sound)>;
void setPlayer(Player player);

} // namespace scansound

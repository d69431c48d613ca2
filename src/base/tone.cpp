/*
 * Keeps the installed player in one atomic pointer that beep reads once per call, doing nothing on
 * null.
 */
#include "base/tone.h"

#include <atomic>

namespace base {

namespace {
std::atomic<TonePlayer*> g_player{nullptr};
}

void beep(int hertz, int milliseconds)
{
    if (TonePlayer* p = g_player.load())
        p->tone(hertz, milliseconds);
}

TonePlayer* setTonePlayer(TonePlayer* player)
{
    return g_player.exchange(player);
}

} // namespace base

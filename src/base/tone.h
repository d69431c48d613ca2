#pragma once
// A plain tone of a given frequency and duration (the counter's beep). The
// program installs a player on its sound device; without one, beeps are
// silent. A player never blocks its caller for the tone's duration.

#include <cstdint>

namespace base {

class TonePlayer {
public:
    virtual ~TonePlayer() = default;
    // Starts a tone of `hertz` Hz lasting `milliseconds`; returns at once.
    virtual void tone(int hertz, int milliseconds) = 0;
};

// Plays a tone on the installed player, if any.
void beep(int hertz, int milliseconds);

// Installs a player (null: none) and returns the previous one. The caller
// keeps ownership.
TonePlayer* setTonePlayer(TonePlayer* player);

} // namespace base

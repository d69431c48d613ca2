#pragma once
// The tone player on the sound card through ALSA: tones are queued and played
// by a thread of their own, so the caller never waits for them. When no sound
// device opens, tones are dropped without a word.

#include "base/tone.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace shell {

class AlsaTonePlayer : public base::TonePlayer {
public:
    AlsaTonePlayer();
    ~AlsaTonePlayer() override;
    AlsaTonePlayer(const AlsaTonePlayer&) = delete;
    AlsaTonePlayer& operator=(const AlsaTonePlayer&) = delete;

    void tone(int hertz, int milliseconds) override;

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<int, int>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace shell

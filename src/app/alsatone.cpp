#include "app/alsatone.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace shell {

namespace {

constexpr unsigned kRate = 44100;
// Tones waiting beyond this are dropped: a burst of key presses must not
// leave the speaker busy long after the typing stopped.
constexpr std::size_t kMaxQueued = 4;

// Silences ALSA's own messages to standard error (a machine without sound).
void quietAlsa(const char*, int, const char*, int, const char*, ...)
{
}

} // namespace

AlsaTonePlayer::AlsaTonePlayer()
{
    snd_lib_error_set_handler(quietAlsa);
    m_thread = std::thread([this] { run(); });
}

AlsaTonePlayer::~AlsaTonePlayer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void AlsaTonePlayer::tone(int hertz, int milliseconds)
{
    if (hertz <= 0 || milliseconds <= 0)
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_queue.size() >= kMaxQueued)
            return;
        m_queue.emplace_back(hertz, milliseconds);
    }
    m_wake.notify_one();
}

void AlsaTonePlayer::run()
{
    snd_pcm_t* pcm = nullptr;
    bool tried = false;
    std::vector<std::int16_t> samples;
    for (;;) {
        std::pair<int, int> t;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                break;
            t = m_queue.front();
            m_queue.pop_front();
        }
        if (!tried) {
            // Opened once, on the first tone; no device means silence for the run.
            tried = true;
            // Opened without waiting for a busy device, then written blocking on this thread.
            if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
                pcm = nullptr;
            } else if (snd_pcm_nonblock(pcm, 0) < 0) {
                snd_pcm_close(pcm);
                pcm = nullptr;
            } else if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                                          100000) < 0) {
                snd_pcm_close(pcm);
                pcm = nullptr;
            }
        }
        if (!pcm)
            continue;
        const auto frames = static_cast<std::size_t>(kRate) * static_cast<std::size_t>(t.second) / 1000;
        samples.resize(frames);
        // A sine with 5 ms ramps at both ends, so the tone starts and stops without a click.
        const std::size_t ramp = std::min<std::size_t>(kRate / 200, frames / 2);
        const double step = 2.0 * 3.141592653589793 * t.first / kRate;
        for (std::size_t i = 0; i < frames; ++i) {
            double g = 1.0;
            if (i < ramp)
                g = static_cast<double>(i) / ramp;
            else if (frames - i <= ramp)
                g = static_cast<double>(frames - i) / ramp;
            samples[i] = static_cast<std::int16_t>(std::lround(9000.0 * g * std::sin(step * static_cast<double>(i))));
        }
        std::size_t done = 0;
        while (done < frames) {
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, frames - done);
            if (n < 0) {
                if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0)
                    break;
                continue;
            }
            done += static_cast<std::size_t>(n);
        }
        snd_pcm_drain(pcm);
        snd_pcm_prepare(pcm);
    }
    if (pcm)
        snd_pcm_close(pcm);
}

} // namespace shell

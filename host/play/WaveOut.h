// Sound through the Windows wave-out API (winmm) on a thread of its own: buffers circulate between the
// device and the real-time runner, which fills each one as the device hands it back. Wine's wave-out
// hands a buffer back only once it has played and plays silence whenever its queue runs dry. Each buffer
// lasts the same whatever the block size (10 ms, less when the queue asked for is under three of those),
// and together they hold about the queue asked for (60 ms by default): the block sets what the module
// gets at a time, never how late a drag is heard. Once the runner's end has been rendered the last buffer
// goes out cut to it, nothing more is written, and the queue plays out.
#pragma once

#include "play/RealtimeRunner.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vl::host::play {

class WaveOut {
  public:
    // The device named (empty: the default) with about queueMs of sound queued, or null with the reason
    // in why; refused says the device is there but cannot play the runner's frames as they are.
    static std::unique_ptr<WaveOut> open(RealtimeRunner& runner, const std::string& device, double queueMs,
                                         std::string& why, bool& refused);
    ~WaveOut(); // stops the thread, then the device at once (what is still queued is not played)
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    std::int32_t bufferFrames() const { return frames; }
    std::int32_t bufferCount() const { return std::int32_t(buffers.size()); }
    // [any thread] The runner's end has been rendered and the device has played every buffer up to it.
    bool drained() const { return playedOut.load(std::memory_order_acquire); }

  private:
    explicit WaveOut(RealtimeRunner& runner) : runner(runner) {}
    void run(); // [audio thread]

    RealtimeRunner& runner;
    void* device = nullptr;  // HWAVEOUT
    void* ready = nullptr;   // event the device sets when it hands a buffer back
    std::int32_t frames = 0; // of each buffer
    std::vector<std::vector<float>> buffers;
    std::vector<std::vector<unsigned char>> headers; // WAVEHDR each, kept opaque here
    std::atomic<bool> stopping{false};
    std::atomic<bool> playedOut{false};
    std::thread thread;
};

} // namespace vl::host::play

// Sound through the Windows wave-out API (winmm) on a thread of its own: buffers circulate between the
// device and the real-time runner, which fills each one as the device hands it back. Wine's wave-out
// hands a buffer back only once it has played and plays silence whenever its queue runs dry, so the
// buffers hold whole milliseconds, not one block each: together about the queue asked for (60 ms by
// default) whatever the block size.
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
    ~WaveOut(); // stops the thread, then the device at once (what is queued is not played)
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    std::int32_t bufferFrames() const { return frames; }
    std::int32_t bufferCount() const { return std::int32_t(buffers.size()); }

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
    std::thread thread;
};

} // namespace vl::host::play

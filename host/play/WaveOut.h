// Sound through the Windows wave-out API (winmm) on a thread of its own: a few buffers of one block each
// circulate between the device and the real-time runner, which fills each one as the device hands it back.
#pragma once

#include "play/RealtimeRunner.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vl::host::play {

class WaveOut {
  public:
    // The device named (empty: the default), or null with the reason in why.
    static std::unique_ptr<WaveOut> open(RealtimeRunner& runner, const std::string& device, std::string& why);
    ~WaveOut(); // stops the thread, then the device
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

  private:
    explicit WaveOut(RealtimeRunner& runner) : runner(runner) {}
    void run(); // [audio thread]

    RealtimeRunner& runner;
    void* device = nullptr; // HWAVEOUT
    void* ready = nullptr;  // event the device sets when it hands a buffer back
    std::vector<std::vector<float>> buffers;
    std::vector<std::vector<unsigned char>> headers; // WAVEHDR each, kept opaque here
    std::atomic<bool> stopping{false};
    std::thread thread;
};

} // namespace vl::host::play

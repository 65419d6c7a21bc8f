// The live window of `vlhost play`: SDL2 on this system (PlayWindowSdl.cpp), a plain Win32 window with
// wave-out sound on Windows (PlayWindowWin32.cpp).
#pragma once

#include "play/PlaySession.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace vl::host::play {

// The largest side of the live window's panel, in pixels, at --size and whatever the window is resized
// to: wider than a 4K screen, and each copy of a picture this size (the editor's, the window's) 64 MB.
constexpr std::int32_t maxWindowSide = 4096;

// What the sound device queues by default, in milliseconds: natively SDL's device buffer, on Windows the
// wave-out buffers together (Wine's wave-out plays gaps with less than about 60 ms queued).
#if defined(_WIN32)
constexpr double defaultDeviceBufferMs = 60.0;
#else
constexpr double defaultDeviceBufferMs = 20.0;
#endif

struct PlayWindowOptions {
    std::string device;   // audio device name; empty: the system's default
    bool noAudio = false; // the window only
    double seconds = 0.0; // ends the run after this much sound (wall time without sound); 0: never
    double deviceBufferMs = defaultDeviceBufferMs; // independent of the module's block size
};

// The panel a window of this client size shows: each side from 1 (a minimised window) to maxWindowSide.
inline PanelSize panelForWindow(std::int32_t width, std::int32_t height) {
    return {std::clamp(width, 1, maxWindowSide), std::clamp(height, 1, maxWindowSide)};
}

// Frames of the device buffer for the given length at the given rate, at least one.
inline std::int64_t deviceBufferFrames(double milliseconds, double sampleRate) {
    return std::max<std::int64_t>(1, std::int64_t(milliseconds * sampleRate / 1000.0 + 0.5));
}

// "played 144000 frames in 563 blocks; 3 pin texts heard, the first from frame 20480, the latest from
// frame 21504": what the sound device played, as both front ends print it at the end.
inline std::string playedSummary(const RealtimeRunner& runner) {
    std::string line = "played " + std::to_string(runner.framesPlayed()) + " frames in " +
                       std::to_string(runner.blocksRun()) + " blocks; " +
                       std::to_string(runner.textsApplied()) + " pin texts heard";
    if (runner.textsApplied())
        line += ", the first from frame " + std::to_string(runner.firstTextFrame()) +
                ", the latest from frame " + std::to_string(runner.lastTextFrame());
    return line;
}

// [window thread] Runs until Esc, the window's close, or the time is up; prints the final shape text.
// The exit code: 0; or 1 when there is no display, or the audio device cannot play the input as it is
// (the reason on standard error).
int runPlayWindow(PlaySession& session, const PlayWindowOptions& options);

} // namespace vl::host::play

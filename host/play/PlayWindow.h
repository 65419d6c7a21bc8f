// The live window of `vlhost play`: SDL2 on this system (PlayWindowSdl.cpp), a plain Win32 window with
// wave-out sound on Windows (PlayWindowWin32.cpp).
#pragma once

#include "play/PlaySession.h"

#include <string>

namespace vl::host::play {

struct PlayWindowOptions {
    std::string device;   // audio device name; empty: the system's default
    bool noAudio = false; // the window only
    double seconds = 0.0; // ends the run after this much sound (wall time without sound); 0: never
};

// [window thread] Runs until Esc, the window's close, or the time is up; prints the final shape text.
// The exit code: 0, or 1 when there is no display (the reason on standard error).
int runPlayWindow(PlaySession& session, const PlayWindowOptions& options);

} // namespace vl::host::play

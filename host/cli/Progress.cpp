/*
 * Draws a percentage bar on standard error, rewriting one line in place with a carriage return.
 * show() does nothing until the whole percent changes, and finish() ends the line only if a bar
 * was drawn.
 */
#include "cli/Progress.h"

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define VL_ISATTY _isatty
#define VL_FILENO _fileno
#else
#include <unistd.h>
#define VL_ISATTY isatty
#define VL_FILENO fileno
#endif

namespace vl::host::cli {

constexpr int barWidth = 40;

Progress::Progress(std::int64_t total) : total(total), terminal(total > 0 && VL_ISATTY(VL_FILENO(stderr))) {}

void Progress::show(std::int64_t done) {
    if (!terminal) return;
    int percent = int(done * 100 / total);
    if (percent == shown) return;
    shown = percent;
    // Done 300 of 1200 gives 25 percent, so 10 marks and 30 dots.
    int filled = percent * barWidth / 100;
    std::string bar = "\r[" + std::string(std::size_t(filled), '#') +
                      std::string(std::size_t(barWidth - filled), '.') + "] " + std::to_string(percent) + "%";
    std::fputs(bar.c_str(), stderr);
    std::fflush(stderr);
}

void Progress::finish() {
    if (terminal && shown >= 0) std::fputs("\n", stderr);
}

} // namespace vl::host::cli

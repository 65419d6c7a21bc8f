/*
 * Writes one line to standard error and flushes it at once.
 */
#include "bridgecore/BridgeLog.h"

#include <cstdio>

namespace vl::bridge {

void logLine(const char* bridge, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", bridge, text.c_str());
    std::fflush(stderr);
}

} // namespace vl::bridge

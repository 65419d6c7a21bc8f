// Messages of a bridge for the user, on standard error with the bridge's name in front (hosts keep their
// plug-ins' standard error in their logs). [any thread but the audio thread]
#pragma once

#include <string>

namespace vl::bridge {

void logLine(const char* bridge, const std::string& text);

} // namespace vl::bridge

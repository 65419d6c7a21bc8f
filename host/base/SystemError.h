// The system's own words for why a call failed, for messages that people read.
#pragma once

#include <string>

namespace vl::host {

// For the C library's errno value: strerror's text.
std::string errnoText(int code);

#if defined(_WIN32)
// For a Windows error code (GetLastError): FormatMessage's text without its closing line break, then the
// number, e.g. "The system cannot find the file specified. (error 2)".
std::string windowsErrorText(unsigned long code);
#endif

} // namespace vl::host

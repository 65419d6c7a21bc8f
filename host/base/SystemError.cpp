/*
 * Turns error codes into text for messages, falling back to "error N" where the system has no
 * words for the code.
 */
#include "base/SystemError.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vl::host {

std::string errnoText(int code) {
    const char* text = std::strerror(code);
    return text ? std::string(text) : "error " + std::to_string(code);
}

#if defined(_WIN32)
std::string windowsErrorText(unsigned long code) {
    char* buffer = nullptr;
    // With ALLOCATE_BUFFER the function stores the address of a block of its own in buffer, hence
    // the cast of &buffer; LocalFree must release it once the text is copied.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length && buffer ? std::string(buffer, length) : std::string();
    if (buffer) LocalFree(buffer);
    // The closing line break is cut first, because the number follows on the same line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // The text is asked for without its inserts; "%1" stands for the file the caller names itself.
    for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1"))
        text.replace(at, 2, "the file");
    std::string number = "error " + std::to_string(code);
    return text.empty() ? number : text + " (" + number + ")";
}
#endif

} // namespace vl::host

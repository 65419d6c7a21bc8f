/*
 * Carries one-line messages from a child process to its parent and holds the text coding that
 * keeps them on one line. Both ways of sending end in writeAll, which uses the channel that open
 * stored, or standard output as long as open has stored none. On the reading side, messagesOf cuts
 * the received bytes into messages, and unescaped restores a text that escaped had coded.
 */
#include "validate/VerdictChannel.h"

#include <cstdint>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vl::host::validate {
namespace {

#if defined(_WIN32)
HANDLE channel = nullptr;

void writeAll(const char* bytes, std::size_t size) {
    HANDLE to = channel ? channel : GetStdHandle(STD_OUTPUT_HANDLE);
    // One call may take only part of the bytes, so the rest is offered again; an error or a count
    // of zero ends the attempt silently.
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(to, bytes, DWORD(size), &written, nullptr) || written == 0) return;
        bytes += written;
        size -= written;
    }
}
#else
int channel = -1;

void writeAll(const char* bytes, std::size_t size) {
    const int to = channel >= 0 ? channel : STDOUT_FILENO;
    while (size > 0) {
        const ssize_t written = write(to, bytes, size);
        if (written <= 0) return;
        bytes += written;
        size -= std::size_t(written);
    }
}
#endif

} // namespace

bool VerdictChannel::open(const std::string& number) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(number.c_str(), &end, 10);
    // The whole text must be digits that strtoull accepts: "12x" leaves end at the x and is
    // refused.
    if (number.empty() || *end) return false;
#if defined(_WIN32)
    HANDLE handle = reinterpret_cast<HANDLE>(std::uintptr_t(value));
    DWORD flags = 0;
    if (!GetHandleInformation(handle, &flags)) return false;
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    channel = handle;
#else
    const int fd = int(value);
    // Setting close-on-exec also tests the number, since fcntl fails on a descriptor that is not
    // open.
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return false;
    channel = fd;
#endif
    return true;
}

void VerdictChannel::say(const std::string& message) {
    const std::string line = message + "\n";
    writeAll(line.data(), line.size());
}

// Adds no newline, so the caller's bytes must already end with one for messagesOf to see a
// message.
void VerdictChannel::sayInHandler(const char* bytes, std::size_t size) {
    writeAll(bytes, size);
}

std::string escaped(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes above 127 are not taken for negative values below 32. A newline, 10,
    // becomes %0A: 10 >> 4 is 0 and 10 & 15 is 10, the digit A.
    for (unsigned char c : text) {
        if (c < 32 || c == 127 || c == '%') {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string unescaped(const std::string& text) {
    auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' without two upper-case hexadecimal digits after it is kept as it stands.
        if (text[i] == '%' && i + 2 < text.size() && value(text[i + 1]) >= 0 && value(text[i + 2]) >= 0) {
            out += char(value(text[i + 1]) * 16 + value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<Message> messagesOf(const std::string& channel) {
    std::vector<Message> messages;
    std::size_t at = 0;
    while (at < channel.size()) {
        std::size_t end = channel.find('\n', at);
        if (end == std::string::npos) break; // a message cut off by the end of the process is no message
        const std::string line = channel.substr(at, end - at);
        at = end + 1;
        // Only the first space splits: "outcome fail too late" gives the word "outcome" and the
        // rest "fail too late".
        const std::size_t space = line.find(' ');
        messages.push_back(space == std::string::npos
                               ? Message{line, {}}
                               : Message{line.substr(0, space), line.substr(space + 1)});
    }
    return messages;
}

} // namespace vl::host::validate

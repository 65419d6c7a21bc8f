/*
 * Converts between the host's UTF-8 paths and the form the system takes. On Windows the path and
 * file functions go through widen and narrow; elsewhere they hand the bytes on unchanged.
 */
#include "base/Utf8Path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vl::host {

#if defined(_WIN32)
std::wstring widen(const std::string& utf8) {
    // A length of 0 is an error to the conversion call, so empty text returns before it.
    if (utf8.empty()) return std::wstring();
    // The first call measures, the second fills. As the length is passed explicitly, n counts no
    // closing null: the two bytes of "ü" give n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string narrow(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::filesystem::path pathOf(const std::string& utf8) {
    // Widened first, because on Windows a path built from a narrow string is read in the ANSI code
    // page.
    return std::filesystem::path(widen(utf8));
}

std::string utf8Of(const std::filesystem::path& path) {
    return narrow(path.wstring());
}

std::FILE* openFile(const std::string& utf8, const char* mode) {
    return _wfopen(widen(utf8).c_str(), widen(mode).c_str());
}
#else
std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(utf8);
}

std::string utf8Of(const std::filesystem::path& path) {
    return path.string();
}

std::FILE* openFile(const std::string& utf8, const char* mode) {
    return std::fopen(utf8.c_str(), mode);
}
#endif

} // namespace vl::host

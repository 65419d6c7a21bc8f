// Paths as the host holds them: UTF-8 text on every system. On Windows they pass to the system through its
// wide calls, converted here and nowhere else, so that a folder named beyond the ANSI code page (Jürgen,
// 音楽) is read and written as it is named; elsewhere the bytes go to the system as they are.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace vl::host {

// The path of UTF-8 text, and back.
std::filesystem::path pathOf(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);
// std::fopen of a UTF-8 path.
std::FILE* openFile(const std::string& utf8, const char* mode);

#if defined(_WIN32)
// UTF-8 to the system's UTF-16, and back; text that is no UTF-8 converts as far as it is.
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);
#endif

} // namespace vl::host

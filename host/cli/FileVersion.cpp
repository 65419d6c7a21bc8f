/*
 * Loads a file's Windows version resource into one block and picks the number and the strings out
 * of it. The queries hand back pointers into that block, so each value is copied into a
 * std::string before the block goes out of scope. A missing resource or fixed part gives nothing
 * at all, while a missing string only leaves its field empty.
 */
#include "cli/FileVersion.h"
#include "base/Utf8Path.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

#include <vector>
#endif

namespace vl::host::cli {

#ifdef _WIN32
namespace {

std::string stringValue(const std::vector<char>& block, const std::string& language, const char* name) {
    std::string key = "\\StringFileInfo\\" + language + "\\" + name;
    char* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || !text)
        return {};
    // The test for zero matters because length is unsigned, and 0 - 1 would wrap to a huge count.
    return std::string(text, length > 0 ? length - 1 : 0); // the length counts the closing zero
}

} // namespace

std::optional<FileVersion> readFileVersion(const std::string& path) {
    DWORD ignored = 0;
    const std::wstring wide = widen(path);
    DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(wide.c_str(), 0, size, block.data())) return std::nullopt;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength) || !fixed ||
        fixedLength < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    FileVersion version;
    version.fileVersion = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                          std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                          std::to_string(LOWORD(fixed->dwFileVersionLS));

    // The strings live in a block per language and code page; take the first one the file lists.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT translationBytes = 0;
    // A file that lists no translation still returns its number, with the three strings empty.
    if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                       &translationBytes) &&
        translations && translationBytes >= sizeof(Translation)) {
        // Room for eight hex digits and the closing zero: language 0x0409 with code page 0x04b0
        // gives "040904b0", the block's name within the key.
        char language[9];
        snprintf(language, sizeof language, "%04x%04x", translations[0].language, translations[0].codePage);
        version.productName = stringValue(block, language, "ProductName");
        version.productVersion = stringValue(block, language, "ProductVersion");
        version.description = stringValue(block, language, "FileDescription");
    }
    return version;
}
#else
std::optional<FileVersion> readFileVersion(const std::string&) {
    return std::nullopt;
}
#endif

} // namespace vl::host::cli

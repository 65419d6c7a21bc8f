// What a module's names and descriptions become in Turtle, which is UTF-8 throughout. A module of this format
// is a Windows library whose texts are in the system's code page: bytes that are valid UTF-8 are taken as
// they are, and a text that is not is read as Windows-1252, which is what its writer will have meant.
#pragma once

#include <string>

namespace vl::lv2 {

// True for well-formed UTF-8: no stray or missing continuation byte, no overlong form, no surrogate, nothing
// beyond U+10FFFF.
bool isUtf8(const std::string& bytes);

// bytes when they are UTF-8; otherwise each byte read as Windows-1252 and written as UTF-8, the five bytes
// that code page leaves undefined as U+FFFD.
std::string utf8FromModuleText(const std::string& bytes);

} // namespace vl::lv2

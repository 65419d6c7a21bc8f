// The class ids of a module's plug-in, derived from the module's own identifier as its LV2 URI is: the
// identifier in lower case, every run of other characters than letters and digits one '-', made into
// "urn:vl-vst3:SLUG" and "urn:vl-vst3:SLUG#controller"; each class id is the name-based UUID (version 5,
// SHA-1, RFC 4122) of its name in the URL namespace, its 16 bytes in the order RFC 4122 writes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vl::vst3 {

using ClassId = std::array<std::uint8_t, 16>;

std::string componentNameFor(const std::string& moduleId);
std::string controllerNameFor(const std::string& moduleId);
ClassId uuid5(const std::string& name);
// 32 upper-case hexadecimal digits, as the SDK prints a class id.
std::string hex(const ClassId& id);

} // namespace vl::vst3

// What the Turtle writer makes of a module's texts: UTF-8 kept, anything else read as Windows-1252, and a
// preset's name percent-encoded into its IRI.
#include "common/BridgeNames.h"
#include "tool/Utf8Text.h"

#include <gtest/gtest.h>

namespace vl::lv2 {
namespace {

TEST(BundleText, UnicodeIsKeptAndAnythingElseIsReadAsWindows1252) {
    const struct {
        const char* bytes;
        const char* utf8;
    } cases[] = {
        {"Waveshaper (vlm)", "Waveshaper (vlm)"},
        {"caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x8E\x9B",
         "caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x8E\x9B"},                          // valid UTF-8
        {"caf\xE9", "caf\xC3\xA9"},                                             // é
        {"\x80 \x96 \x9F \xFF", "\xE2\x82\xAC \xE2\x80\x93 \xC5\xB8 \xC3\xBF"}, // € – Ÿ ÿ
        {"\x81\x8D\x8F\x90\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // undefined
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                                     // an overlong '/' is no UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},                     // nor a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC"}, // nor beyond U+10FFFF
        {"\xC3", "\xC3\x83"},                                                 // nor a sequence cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(utf8FromModuleText(c.bytes), c.utf8);
        EXPECT_TRUE(isUtf8(utf8FromModuleText(c.bytes)));
    }
}

TEST(BundleText, APresetsIriKeepsUnreservedCharactersAndEncodesEveryOtherByte) {
    const struct {
        const char* name;
        const char* fragment;
    } cases[] = {{"hard-clip", "hard-clip"},
                 {"soft_sat.v2~", "soft_sat.v2~"},
                 {"my curve", "my%20curve"},
                 {"say \"hi\"", "say%20%22hi%22"},
                 {"a>b & c#d", "a%3Eb%20%26%20c%23d"},
                 {"100%", "100%25"},
                 {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"}};
    for (const auto& c : cases)
        EXPECT_EQ(presetUriFor("urn:vl-lv2:x", c.name), std::string("urn:vl-lv2:x#preset-") + c.fragment);
}

} // namespace
} // namespace vl::lv2

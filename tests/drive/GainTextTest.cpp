// The gain as text, as the editor writes it: one decimal, "." whatever the locale, ties away from zero.
#include "drive/GainText.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(GainText, IsWrittenWithOneDecimalAndNoSignOnZero) {
    struct Case {
        float db;
        const char* text;
    };
    const Case cases[] = {{6.0f, "6.0"},  {-24.0f, "-24.0"}, {24.0f, "24.0"},
                          {0.25f, "0.3"}, {-0.25f, "-0.3"},  {-0.04f, "0.0"},
                          {0.0f, "0.0"},  {-0.0f, "0.0"},    {10.571428f, "10.6"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatGainText(c.db), c.text) << c.db;
}

TEST(GainText, ReadsBackWhatItWrites) {
    for (float db = -24.0f; db <= 24.0f; db += 0.7f)
        EXPECT_EQ(formatGainText(readGainText(formatGainText(db).c_str())), formatGainText(db)) << db;
}

} // namespace
} // namespace vl

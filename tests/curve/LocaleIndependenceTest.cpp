/*
 * Runs the number reader, the number writer and the curve text functions while the C locale uses a
 * decimal comma, and expects the same results as with a point. A guard object switches the
 * process-wide locale and puts it back when the test ends.
 */
#include "text/DecimalText.h"
#include "waveshaper/ShapeText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace vl {
namespace {

// Switches the C locale to one whose decimal point is "," for the test's lifetime, if the machine has one.
class CommaLocale {
  public:
    CommaLocale() {
        // A null name only queries the locale. The result is copied because later setlocale calls
        // may overwrite the returned string.
        const char* previous = std::setlocale(LC_ALL, nullptr);
        saved = previous ? previous : "C";
        const char* const names[] = {
            "de_DE.UTF-8", "de_DE.utf8",          "de_DE",  "fr_FR.UTF-8", "fr_FR.utf8",
            "fr_FR",       "German_Germany.1252", "German", "de-DE",       "fr-FR"};
        for (const char* name : names) {
            if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                active = true;
                return;
            }
        }
        // A name may have been accepted without having a comma, so the old locale must be put back
        // here too.
        std::setlocale(LC_ALL, saved.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved.c_str()); }
    bool active = false;

  private:
    std::string saved;
};

TEST(LocaleIndependence, ACommaDecimalLocaleChangesNeitherReadingNorWriting) {
    CommaLocale locale;
    if (!locale.active) GTEST_SKIP() << "no locale with a comma decimal point on this machine";

    // A reader following the locale would stop at the point and return 1.
    const std::string number = "1.5e1,";
    EXPECT_EQ(readDecimal(number.data(), number.data() + number.size()), 15.0f);
    std::string out;
    appendOneDecimal(out, -4.25);
    EXPECT_EQ(out, "-4.3");

    CurvePoints points;
    parseShapeText(points, "(0.3,-2.5)");
    // (0.3 + 5) x 10 is 53, and y runs downwards: (5 + 2.5) x 10 is 75.
    EXPECT_EQ(points[0].x, 53.0f);
    EXPECT_EQ(points[0].y, 75.0f);
    points.fill({52.5f, 50.5f});
    EXPECT_EQ(formatShapeText(points).substr(0, 10), "(0.3,-0.0)");
    parseShapeText(points, defaultShapeText());
    EXPECT_EQ(formatShapeText(points), defaultShapeText());
}

} // namespace
} // namespace vl

// Building the transfer table from curve points: segment by segment along the curve, in 32-bit floats, to the
// bit on both builds.
#include "waveshaper/TransferTable.h"

#include "processor/GoldenTables.h"
#include "support/ModuleDriver.h"
#include "testkit/ShapeTexts.h"
#include "waveshaper/ShapeText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace vl {
namespace {

using Table = std::array<float, transferTableLength>;

// Entries 0 to 512 and their rounding: two 32-bit steps at the level 0.5.
constexpr float levelTolerance = 0x1p-23f;

// A table whose entries all differ and lie on no straight line, so a kept entry, and entry 512 computed from
// kept ones, show. Entry 513 is never written.
Table patternedTable() {
    Table table;
    for (std::size_t n = 0; n < table.size(); ++n)
        table[n] = 3000.0f + float(n * n % 97);
    table[transferTableLength - 1] = std::numeric_limits<float>::quiet_NaN();
    return table;
}

CurvePoints pointsFrom(const std::string& text) {
    CurvePoints points{};
    parseShapeText(points, text);
    return points;
}

// The level of table position `position` on the straight line through two curve points (grid units), in
// double.
double levelOnLine(double position, CurvePoint from, CurvePoint to) {
    const double a = double(from.x * 5.12f);
    const double e = double(to.x * 5.12f);
    const double levelA = 0.5 - 0.01 * double(from.y);
    const double levelE = 0.5 - 0.01 * double(to.y);
    return levelA + (position - a) * (levelE - levelA) / (e - a);
}

TEST(TransferTable, TheDefaultCurveGivesEveryEntryItsOwnInput) {
    Table table = patternedTable();
    buildTransferTableFrom(table.data(), pointsFrom(""));
    for (int n = 0; n <= transferTableLastEntry; ++n)
        EXPECT_NEAR(table[std::size_t(n)], n / 512.0 - 0.5, levelTolerance) << "entry " << n;
    EXPECT_TRUE(std::isnan(table[513])) << "entry 513 is never written";
}

TEST(TransferTable, AFlatCurveGivesItsLevelInEveryEntryUnclamped) {
    const struct {
        float y;
        float level;
    } cases[] = {{0.0f, 0.5f}, {50.0f, 0.0f}, {100.0f, -0.5f}, {-50.0f, 1.0f}, {150.0f, -1.0f}};
    for (const auto& c : cases) {
        CurvePoints points;
        for (int k = 0; k < curvePointCount; ++k)
            points[std::size_t(k)] = {10.0f * float(k), c.y};
        Table table = patternedTable();
        buildTransferTableFrom(table.data(), points);
        for (int n = 0; n <= transferTableLastEntry; ++n)
            ASSERT_EQ(table[std::size_t(n)], c.level) << "y " << c.y << ", entry " << n;
    }
}

// A curve whose text left points at (0, 0), or whose point 1 lies at an unusual x: every segment that ends
// no further right than the running index fills nothing, the entries after the last filled one keep their
// values, and entry 512 continues the step from 510 to 511 whatever those hold.
TEST(TransferTable, EntriesBeyondTheLastFilledSegmentKeepTheirValues) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        CurvePoints points;
        int filled; // entries 0 .. filled - 1 are rebuilt
    } cases[] = {
        {"text with no readable pair", pointsFrom("abc"), 0},
        {"six pairs up to 0 volts", pointsFrom("(-5,-5)(-4,-4)(-3,-3)(-2,-2)(-1,-1)(0,0)"), 256},
        {"point 1 at x 10 ends at entry 51", {{{0, 100}, {10, 90}}}, 51},
        {"point 1 at x 100 ends at exactly 512", {{{0, 100}, {100, 0}}}, 512},
        {"point 1 beyond the grid", {{{0, 100}, {150, 0}}}, 512},
        {"point 1 too far right for an integer", {{{0, 100}, {1e30f, 0}}}, 512},
        {"point 1 at infinity", {{{0, 100}, {infinity, 0}}}, 512},
        {"point 1 at x 0.1 ends at entry 0", {{{0, 100}, {0.1f, 0}}}, 0},
        {"point 1 left of the grid", {{{0, 100}, {-20, 0}}}, 0},
        {"point 1 at minus infinity", {{{0, 100}, {-infinity, 0}}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Table before = patternedTable();
        Table table = before;
        buildTransferTableFrom(table.data(), c.points);
        for (int n = 0; n < c.filled; ++n)
            ASSERT_NE(table[std::size_t(n)], before[std::size_t(n)]) << n;
        for (int n = c.filled; n < transferTableLastEntry; ++n)
            ASSERT_EQ(table[std::size_t(n)], before[std::size_t(n)]) << n;
        EXPECT_EQ(table[512], 2.0f * table[511] - table[510]);
        EXPECT_TRUE(std::isnan(table[513]));
    }
}

TEST(TransferTable, TheSixPairCurveRebuildsTheLeftHalfAlongTheIdentityLine) {
    Table table = patternedTable();
    buildTransferTableFrom(table.data(), pointsFrom("(-5,-5)(-4,-4)(-3,-3)(-2,-2)(-1,-1)(0,0)"));
    for (int n = 0; n < 256; ++n)
        EXPECT_NEAR(table[std::size_t(n)], n / 512.0 - 0.5, levelTolerance) << n;
}

TEST(TransferTable, ASegmentStartsWhereThePreviousOneEndedNotAtItsFirstEntry) {
    // Point 1 at x 10 ends the first segment at position 51.2: entries 0 to 50 follow the first line, entry
    // 51 the second, measured from 51.2. A kink at point 1 tells the two lines apart.
    CurvePoints points{};
    points[0] = {0, 50};
    points[1] = {10, 0};
    points[2] = {20, 100};
    Table table = patternedTable();
    buildTransferTableFrom(table.data(), points);
    const struct {
        int entry;
        CurvePoint from, to;
    } cases[] = {{0, points[0], points[1]},
                 {50, points[0], points[1]},
                 {51, points[1], points[2]},
                 {101, points[1], points[2]}};
    for (const auto& c : cases)
        EXPECT_NEAR(table[std::size_t(c.entry)], levelOnLine(c.entry, c.from, c.to), 4 * levelTolerance)
            << "entry " << c.entry;
    EXPECT_NEAR(table[51], 0.50390625, 4 * levelTolerance); // 0.5 + 0.2 / 51.2, not 0.5
    EXPECT_EQ(table[102], patternedTable()[102]) << "the third segment ends at 0 and fills nothing";
}

TEST(TransferTable, ASegmentThatRunsBackwardsFillsNothingAndTheNextStartsAtItsEnd) {
    const float x[] = {0, 50, 30, 80, 84, 88, 90, 92, 94, 97, 100};
    const float y[] = {100, 20, 80, 40, 10, 60, 0, 90, 30, 70, 50};
    CurvePoints points;
    for (std::size_t k = 0; k < points.size(); ++k)
        points[k] = {x[k], y[k]};
    Table table = patternedTable();
    buildTransferTableFrom(table.data(), points);
    const struct {
        int first, last;  // entries of one segment
        std::size_t from; // its first point; the segment from 50 back to 30 has no entries
    } segments[] = {{0, 255, 0},   {256, 408, 2}, {409, 429, 3}, {430, 449, 4}, {450, 459, 5},
                    {460, 470, 6}, {471, 480, 7}, {481, 495, 8}, {496, 511, 9}};
    // Entries are n x slope + intercept in 32 bits; on a steep segment far right both terms are large, so the
    // sum loses digits: a few 32-bit steps of 40.
    constexpr double steepTolerance = 2e-5;
    for (const auto& s : segments)
        for (int n = s.first; n <= s.last; ++n)
            EXPECT_NEAR(table[std::size_t(n)], levelOnLine(n, points[s.from], points[s.from + 1]),
                        steepTolerance)
                << "entry " << n;
}

// Steep between -0.1 V and +0.1 V, with points at grid x near 5, 23 and 33, whose positions a double 5.12
// would round differently from the 32-bit one.
const char steepShape[] =
    "(-5.0,-5.0)(-4.5,-5.0)(-2.7,-4.9)(-1.7,-4.8)(-0.1,-4.5)(0.1,4.5)(1.3,4.8)(2.3,4.9)(3.3,5.0)(4.5,5.0)(5.0,5.0)";
// Flat at 0 V from -1 V to +1 V.
const char flatPartShape[] =
    "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,0.0)(0.0,0.0)(1.0,0.0)(2.0,2.0)(3.0,3.0)(4.0,4.0)(5.0,5.0)";

// Points the editor never writes: fractional grid x and y, so that every product, quotient and sum of the
// build shows in the last bits.
CurvePoints unevenPoints() {
    const float x[] = {0, 5, 13, 23, 33, 50.5f, 63, 71.1f, 88, 93.7f, 100};
    const float y[] = {100, 91.1f, 77.7f, 71, 66.6f, 43, 37.3f, 20, 13.9f, 2.2f, 0};
    CurvePoints points;
    for (std::size_t k = 0; k < points.size(); ++k)
        points[k] = {x[k], y[k]};
    return points;
}

std::uint32_t wordOf(float entry) {
    std::uint32_t word;
    std::memcpy(&word, &entry, sizeof word);
    return word;
}

struct GoldenCase {
    const char* what;
    const char* text; // null: the points are given
    const std::uint32_t* words;
};

const GoldenCase goldenCases[] = {
    {"the identity line of the empty text", "", test::identityWords},
    {"a steep curve", steepShape, test::steepWords},
    {"the soft saturation", testkit::softSaturationShape, test::softSaturationWords},
    {"a curve with a flat part", flatPartShape, test::flatPartWords},
    {"uneven points", nullptr, test::unevenWords},
};

// 5.12 and 0.01 as 32-bit constants, every product, quotient and sum rounded to 32 bits: double constants, a
// fused multiply-add or excess precision change the last bits, on either build.
TEST(TransferTable, EntriesAreTheWordsTheWindowsBuildBuilds) {
    for (const GoldenCase& c : goldenCases) {
        SCOPED_TRACE(c.what);
        Table table = patternedTable();
        buildTransferTableFrom(table.data(), c.text ? pointsFrom(c.text) : unevenPoints());
        for (int n = 0; n <= transferTableLastEntry; ++n)
            ASSERT_EQ(wordOf(table[std::size_t(n)]), c.words[n]) << "entry " << n;
        EXPECT_TRUE(std::isnan(table[513]));
    }
}

TEST(TransferTable, AProcessorBuildsTheSameWordsIntoTheBlockItsHostShares) {
    for (const GoldenCase& c : goldenCases) {
        if (!c.text) continue;
        SCOPED_TRACE(c.what);
        test::ModuleDriver host;
        const test::ProcessorDriver processor = host.makeProcessor();
        processor.open();
        processor.setShapeText(c.text);
        processor.report(0, VL_PLUG_CHANGED);
        ASSERT_NE(host.lastArray, nullptr);
        for (int n = 0; n <= transferTableLastEntry; ++n)
            ASSERT_EQ(wordOf(host.lastArray[n]), c.words[n]) << "entry " << n;
        EXPECT_EQ(host.lastArray[513], test::blockSentinel);
    }
}

} // namespace
} // namespace vl

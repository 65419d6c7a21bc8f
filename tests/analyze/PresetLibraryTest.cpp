/*
 * Tests presets from two sides: the source presets as they stand, and the reading of preset files
 * from a folder. The source presets are parsed into whole tenths of a volt, held to what the
 * editor can write, then run through the loaded module to see that the curve passes through its
 * own points. The folder tests write small files into a fresh temporary folder and open a library
 * on it, checking names, line ends and refusal messages, and that a broken file leaves its
 * neighbours readable.
 */
#include "AnalysisFixture.h"

#include "testkit/ShapeTexts.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

namespace vl::host::analyze::test {
namespace {

struct Point {
    int x, y; // tenths of a volt
};

// The eleven pairs as the editor writes them: "(x.x,y.y)", one decimal, nothing between.
std::vector<Point> editorPoints(const std::string& shape) {
    static const std::regex pair(R"(\((-?\d)\.(\d),(-?\d)\.(\d)\))");
    std::vector<Point> points;
    std::string rest = shape;
    std::smatch m;
    // Each match must begin where the last one ended, so a separator or stray character ends the
    // loop instead of being skipped, and stays behind in rest.
    while (std::regex_search(rest, m, pair, std::regex_constants::match_continuous)) {
        auto tenths = [](const std::string& whole, const std::string& decimal) {
            // The sign is read from the text because stoi turns "-0" into plain 0: "-0.5" gives
            // magnitude 0 * 10 + 5 = 5, and the leading '-' makes it -5.
            int magnitude = std::abs(std::stoi(whole)) * 10 + std::stoi(decimal);
            return whole.front() == '-' ? -magnitude : magnitude;
        };
        // The match points into rest, so its four parts are used before rest is replaced.
        points.push_back({tenths(m[1], m[2]), tenths(m[3], m[4])});
        rest = m.suffix();
    }
    // Left-over text voids the whole shape, so a caller that checks the count sees 0 points rather
    // than a plausible part of them.
    if (!rest.empty()) points.clear();
    return points;
}

TEST(Presets, AreTheTenNamedCurves) {
    EXPECT_EQ(sourcePresets().names(), "asymmetric, dead-zone, half-wave, hard-clip, identity, inverter, "
                                       "rectifier, soft-saturation, staircase, wave-folder");
    for (const Preset& p : allSourcePresets())
        EXPECT_GT(p.description.size(), 20u) << p.name;
}

// The preset and the test kit's constant hold the same text, so a change to one needs the same
// change to the other.
TEST(Presets, SoftSaturationIsTheProcessDefault) {
    EXPECT_EQ(sourcePresets().shape("soft-saturation"), testkit::softSaturationShape);
}

TEST(Presets, AreElevenPointTextsThatTheEditorCouldWrite) {
    for (const Preset& p : allSourcePresets()) {
        std::vector<Point> points = editorPoints(p.shape);
        // Must stop the test on failure: front() and back() below are undefined on an empty
        // vector.
        ASSERT_EQ(points.size(), 11u) << p.name << ": " << p.shape;
        // Dragging holds point 0 at -5 V, point 10 at +5 V, every other point at least one grid unit
        // from its neighbours, and y within the grid.
        EXPECT_EQ(points.front().x, -50) << p.name;
        EXPECT_EQ(points.back().x, 50) << p.name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_LE(std::abs(points[i].y), 50) << p.name << " point " << i;
            if (i) {
                // Coordinates are whole tenths, so strictly greater already means at least 0.1 V
                // apart.
                EXPECT_GT(points[i].x, points[i - 1].x) << p.name << " point " << i;
            }
        }
    }
}

TEST(Presets, MeanThroughTheModuleWhatTheirPointsSay) {
    // The transfer curve read back at each point's input gives its output. A point between two table
    // entries is still exact: the entry below it is written by the segment that starts there, so both
    // entries that the module interpolates between lie on that segment's line.
    for (const Preset& p : allSourcePresets()) {
        ModuleCurve curve(loadedModule(), p.shape);
        std::vector<Point> points = editorPoints(p.shape);
        // Samples carry a tenth of the voltage: a point at -50 tenths, or -5 V, goes in as -0.5,
        // and the output is multiplied by 10 to compare in volts.
        std::vector<float> in;
        for (const Point& pt : points)
            in.push_back(float(pt.x / 100.0));
        std::vector<float> out = curve.process(in, 48000.0);
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(10.0 * out[i], points[i].y / 10.0, 1e-5) << p.name << " point " << i;
    }
}

class PresetFolder : public ::testing::Test {
  protected:
    // The test's name plus a random number mixed with the clock keeps parallel runs, and folders
    // left by a killed run, from sharing files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("vl-presets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(std::random_device()() ^
                        std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps "\r\n" as given on every platform, and the temporary stream closes at
        // the end of the statement, so the text is on file before a library reads it.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    PresetLibrary library() const { return PresetLibrary::at(folder.string()); }
};

TEST_F(PresetFolder, ListsTheShapeFilesByNameOnly) {
    write("b.shape", "Second\r\n(0,0)\r\n");
    write("a.shape", "First\n(1,1)");
    write("notes.txt", "not a preset");
    // A directory with the right extension must not be listed as a preset.
    std::filesystem::create_directories(folder / "folder.shape");
    EXPECT_EQ(library().list(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(library().names(), "a, b");
}

TEST_F(PresetFolder, ReadsDescriptionAndShapeWhateverTheLineEnds) {
    write("b.shape", "Second \r\n(0,0)\t\r\n\r\n\n");
    write("a.shape", "First\n(1,1)");
    Preset a = library().read("a");
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.description, "First");
    EXPECT_EQ(a.shape, "(1,1)");
    EXPECT_EQ(library().read("b").description, "Second");
    EXPECT_EQ(library().shape("b"), "(0,0)");
}

struct BrokenCase {
    std::string text;
    const char* reason;
};

TEST_F(PresetFolder, RefusesAFileThatIsNotADescriptionAndAShapeSayingWhy) {
    // The reason is only the tail of the message; the path before it is checked separately. The
    // explicit length 15 carries the zero byte into the string, where the bare literal would end
    // after 7 characters. The last text is 5 bytes over maxPresetBytes.
    const BrokenCase cases[] = {
        {"", "(it is empty)"},
        {"\n \r\n", "(it is empty)"},
        {"only a description\n", "(it has no shape text line)"},
        {"description\nnot a shape\n", "(its second line does not begin with '(')"},
        {"d\n(0,0)\nmore\n", "(it has more than two lines)"},
        {"\n(0,0)\n", "(its description line is blank)"},
        {std::string("d\n(0,0)\0(1,1)\n", 15), "(it holds a control character)"},
        {"d\x1b[2J\n(0,0)\n", "(it holds a control character)"},
        {"d\r\n(0,0)\r(1,1)\r\n", "(it holds a control character)"},
        {"d\n(" + std::string(maxPresetBytes, '0') + ")\n", "(larger than 64 KiB)"},
    };
    for (const BrokenCase& c : cases) {
        write("bad.shape", c.text);
        try {
            library().read("bad");
            // Reached only when read() returns without throwing; the text is cut to 40 characters
            // because one case is over the size limit.
            ADD_FAILURE() << "read: " << c.text.substr(0, 40);
        } catch (const std::runtime_error& e) {
            const std::string why = e.what();
            // Finding the prefix at position 0 means that the message starts with it.
            EXPECT_EQ(why.rfind("'" + (folder / "bad.shape").string() + "': not a preset ", 0), 0u) << why;
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
}

TEST_F(PresetFolder, ABrokenOrHugeFileBreaksNoOtherPreset) {
    write("good.shape", "Good\n(0,0)\n");
    write("empty.shape", "");
    // 200 MB that take no room on the disk: refused unread.
    write("stray.shape", "");
    std::filesystem::resize_file(folder / "stray.shape", 200u << 20);
    EXPECT_EQ(library().read("good").shape, "(0,0)");
    std::vector<PresetEntry> entries = library().readAll();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "empty");
    EXPECT_FALSE(entries[0].preset);
    EXPECT_NE(entries[0].problem.find("empty.shape': not a preset (it is empty)"), std::string::npos);
    // Stops here if the preset is absent, since the next line dereferences it.
    ASSERT_TRUE(entries[1].preset) << entries[1].problem;
    EXPECT_EQ(entries[1].preset->description, "Good");
    EXPECT_FALSE(entries[2].preset);
    EXPECT_NE(entries[2].problem.find("stray.shape': not a preset (larger than 64 KiB)"), std::string::npos);
}

TEST_F(PresetFolder, AnUnknownNameListsTheKnownOnes) {
    write("one.shape", "One\n(0,0)\n");
    write("two.shape", "Two\n(0,0)\n");
    // A path and a name with its extension count as unknown too: read() refuses the same names
    // that whyUnknown() explains.
    for (const char* name : {"three", "../one", "one.shape", ""}) {
        EXPECT_EQ(library().whyUnknown(name),
                  "unknown preset '" + std::string(name) + "'; known presets: one, two");
        EXPECT_THROW(library().read(name), std::runtime_error) << name;
    }
    EXPECT_EQ(library().whyUnknown("one"), "");
}

TEST(MissingPresetFolder, GivesAnEmptyLibrary) {
    // Opening a folder that does not exist is no error; the message then names the folder instead
    // of listing known presets.
    PresetLibrary missing = PresetLibrary::at("/nonexistent/vl-presets");
    EXPECT_TRUE(missing.list().empty());
    EXPECT_EQ(missing.whyUnknown("x"), "unknown preset 'x': no presets in /nonexistent/vl-presets");
}

} // namespace
} // namespace vl::host::analyze::test

#include "AnalysisFixture.h"

#include "testkit/ShapeTexts.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
    while (std::regex_search(rest, m, pair, std::regex_constants::match_continuous)) {
        auto tenths = [](const std::string& whole, const std::string& decimal) {
            int magnitude = std::abs(std::stoi(whole)) * 10 + std::stoi(decimal);
            return whole.front() == '-' ? -magnitude : magnitude;
        };
        points.push_back({tenths(m[1], m[2]), tenths(m[3], m[4])});
        rest = m.suffix();
    }
    if (!rest.empty()) points.clear();
    return points;
}

TEST(Presets, AreTheTenNamedCurves) {
    EXPECT_EQ(sourcePresets().names(), "asymmetric, dead-zone, half-wave, hard-clip, identity, inverter, "
                                       "rectifier, soft-saturation, staircase, wave-folder");
    for (const Preset& p : sourcePresets().all())
        EXPECT_GT(p.description.size(), 20u) << p.name;
}

TEST(Presets, SoftSaturationIsTheProcessDefault) {
    EXPECT_EQ(sourcePresets().shape("soft-saturation"), testkit::softSaturationShape);
}

TEST(Presets, AreElevenPointTextsThatTheEditorCouldWrite) {
    for (const Preset& p : sourcePresets().all()) {
        std::vector<Point> points = editorPoints(p.shape);
        ASSERT_EQ(points.size(), 11u) << p.name << ": " << p.shape;
        // Dragging holds point 0 at -5 V, point 10 at +5 V, every other point at least one grid unit
        // from its neighbours, and y within the grid.
        EXPECT_EQ(points.front().x, -50) << p.name;
        EXPECT_EQ(points.back().x, 50) << p.name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_LE(std::abs(points[i].y), 50) << p.name << " point " << i;
            if (i) {
                EXPECT_GT(points[i].x, points[i - 1].x) << p.name << " point " << i;
            }
        }
    }
}

TEST(Presets, MeanThroughTheModuleWhatTheirPointsSay) {
    // The transfer curve read back at each point's input gives its output. A point between two table
    // entries is still exact: the entry below it is written by the segment that starts there, so both
    // entries that the module interpolates between lie on that segment's line.
    for (const Preset& p : sourcePresets().all()) {
        ModuleCurve curve(loadedModule(), p.shape);
        std::vector<Point> points = editorPoints(p.shape);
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
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("vl-presets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
};

TEST_F(PresetFolder, ReadsDescriptionAndShapeAndIgnoresOtherFiles) {
    write("b.shape", "Second\r\n(0,0)\r\n");
    write("a.shape", "First\n(1,1)");
    write("notes.txt", "not a preset");
    PresetLibrary library = PresetLibrary::read(folder.string());
    ASSERT_EQ(library.all().size(), 2u);
    EXPECT_EQ(library.all()[0].name, "a");
    EXPECT_EQ(library.all()[0].description, "First");
    EXPECT_EQ(library.all()[0].shape, "(1,1)");
    EXPECT_EQ(library.all()[1].shape, "(0,0)");
}

TEST_F(PresetFolder, RefusesAFileThatIsNotADescriptionAndAShape) {
    for (const char* text : {"", "only a description\n", "description\nnot a shape\n", "d\n(0,0)\nmore\n"}) {
        write("bad.shape", text);
        EXPECT_THROW(PresetLibrary::read(folder.string()), std::runtime_error) << text;
    }
}

TEST_F(PresetFolder, AnUnknownNameListsTheKnownOnes) {
    write("one.shape", "One\n(0,0)\n");
    write("two.shape", "Two\n(0,0)\n");
    PresetLibrary library = PresetLibrary::read(folder.string());
    try {
        library.shape("three");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("known presets: one, two"), std::string::npos) << e.what();
    }
}

TEST(MissingPresetFolder, GivesAnEmptyLibrary) {
    EXPECT_TRUE(PresetLibrary::read("/nonexistent/vl-presets").all().empty());
}

} // namespace
} // namespace vl::host::analyze::test

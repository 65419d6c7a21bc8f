// vlhost analyze and presets as users run them: exit codes and messages, and the picture. Native build
// only (the test starts vlhost itself).
#if defined(VL_VLHOST_PATH)

#include "AnalysisFixture.h"
#include "support/ShellCommand.h"

#include "analyze/AnalysisPicture.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vl::host::analyze::test {
namespace {

using Outcome = vl::test::CommandOutcome;

Outcome vlhost(const std::string& arguments) {
    // The 2>&1 folds error messages into the captured output, so one search covers both streams.
    // The arguments reach the shell as they stand: a case with parentheses must bring its own
    // quotes, as '(0,0)' does, or the shell reads them as syntax.
    return vl::test::runShellCommand(std::string(VL_VLHOST_PATH) + " " + arguments + " 2>&1");
}

struct Case {
    const char* arguments;
    int code;
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << "vlhost " << c.arguments;
}

class AnalyzeCommand : public ::testing::TestWithParam<Case> {};

TEST_P(AnalyzeCommand, ExitsWithItsCodeAndSaysWhy) {
    const Case& c = GetParam();
    Outcome run = vlhost(c.arguments);
    EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
}

// Four cases expect this same list, so a new preset has to be added here in its alphabetical
// place, and the row count in the presets test raised with it.
constexpr const char* knownNames = "known presets: asymmetric, dead-zone, half-wave, hard-clip, identity, "
                                   "inverter, rectifier, soft-saturation, staircase, wave-folder";

// Refused command lines exit with 2, completed ones with 0. 24000 Hz at the default rate of 48000
// is exactly half the rate and already refused; at 44100 the limit printed is 22050.0. A sweep
// with step 0 and one that steps away from its end both yield no level, so they share a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyzeCommand,
    ::testing::Values(Case{"analyze --preset no-such-curve", 2, knownNames},
                      Case{"analyze --compare no-such-curve", 2, knownNames},
                      Case{"process --preset no-such-curve", 2, knownNames},
                      Case{"panel --preset no-such-curve", 2, knownNames},
                      Case{"analyze --freq 24000", 2, "below Nyquist (24000.0 Hz at --rate 48000)"},
                      Case{"analyze --freq 30000 --rate 44100", 2, "below Nyquist (22050.0 Hz"},
                      Case{"analyze --freq 0", 2, "must be above 0"}, Case{"analyze --rate 0", 2, "--rate"},
                      Case{"analyze --rate -48000", 2, "--rate"},
                      Case{"analyze --sweep 0:12:0", 2, "at least one level"},
                      Case{"analyze --sweep 12:0:3", 2, "at least one level"},
                      Case{"analyze --sweep -48:12", 2, "expected FROM:TO:STEP"},
                      Case{"analyze --out picture.jpg", 2, "must end in .png or .svg"},
                      Case{"analyze --preset identity --shape '(0,0)'", 2, "excludes"},
                      Case{"analyze --preset hard-clip", 0, "hard-clip"},
                      Case{"analyze --shape '(-5,-5)(5,5)' --compare rectifier --json", 0,
                           "\"name\": \"rectifier\""},
                      Case{"analyze --help", 0, "exact without a"}));

TEST(PresetsCommand, ListsEveryPresetWithItsThdAndDescription) {
    Outcome run = vlhost("presets");
    ASSERT_EQ(run.code, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line, name;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("name", 0), 0u) << line;
    int listed = 0;
    while (std::getline(lines, line)) {
        double thdDb = 0.0, thdPercent = 0.0;
        std::istringstream row(line);
        // Every line after the header must open with a name without spaces and two numbers; a
        // blank line or a closing remark would end the test here.
        ASSERT_TRUE(row >> name >> thdDb >> thdPercent) << line;
        if (name == "identity") {
            EXPECT_LT(thdDb, -100.0);
        }
        if (name == "hard-clip") {
            EXPECT_LT(thdDb, -60.0);
        }
        if (name == "soft-saturation") {
            // -27 dB is a ratio of 10^(-27/20), about 4.5 percent; the half decibel allowed either
            // way spans roughly 4.2 to 4.7 percent.
            EXPECT_NEAR(thdDb, -27.0, 0.5);
        }
        ++listed;
    }
    EXPECT_EQ(listed, 10);
}

class Picture : public ::testing::Test {
  protected:
    // One folder per test: CTest runs them at the same time.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("vl-analyze-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // create_directories accepts a folder left by an interrupted run, and TearDown removes it with
    // its contents even after a failed ASSERT.
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

// A pixel of the first curve's blue or the second's orange, well away from the grey and black of axes,
// grid and labels.
bool curveColoured(const unsigned char* p) {
    int r = p[0], b = p[2];
    // Grey has equal red and blue and so fails both tests. The difference also drops faint edge
    // pixels: red 110 and blue 170 pass the first two limits but differ by only 60.
    bool blue = b > 150 && r < 120 && b - r > 80;
    bool orange = r > 180 && b < 100 && r - b > 100;
    return blue || orange;
}

TEST_F(Picture, HasItsSizeAndACurveInEachOfItsFourPlots) {
    std::string png = (folder / "analysis.png").string();
    Outcome run = vlhost("analyze --preset hard-clip --compare soft-saturation --out " + png);
    ASSERT_EQ(run.code, 0) << run.output;
    int width = 0, height = 0, channels = 0;
    // The last argument forces three bytes a pixel whatever the file holds, which the factor 3 in
    // the index below relies on; channels receives the file's own count.
    unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, pictureWidth);
    EXPECT_EQ(height, pictureHeight);
    std::vector<PlotFrame> frames = plotFrames(width, height);
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        int coloured = 0;
        for (int y = int(frames[f].y) + 1; y < int(frames[f].y + frames[f].height); ++y)
            for (int x = int(frames[f].x) + 1; x < int(frames[f].x + frames[f].width); ++x)
                coloured +=
                    curveColoured(pixels + 3 * (std::size_t(y) * std::size_t(width) + std::size_t(x)));
        // A curve across a plot is hundreds of pixels long and a few wide.
        EXPECT_GT(coloured, 1000) << "plot " << f;
    }
    // Outside the four frames only the title, the labels and the legends' neighbours are drawn: no curve.
    int outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each frame is widened by two pixels a side so that a curve's stroke at the border
            // counts as inside; beyond that a single coloured pixel fails the test.
            bool inside = false;
            for (const PlotFrame& fr : frames)
                inside |=
                    x >= fr.x - 2 && x <= fr.x + fr.width + 2 && y >= fr.y - 2 && y <= fr.y + fr.height + 2;
            if (!inside)
                outside += curveColoured(pixels + 3 * (std::size_t(y) * std::size_t(width) + std::size_t(x)));
        }
    EXPECT_EQ(outside, 0);
    stbi_image_free(pixels);
}

TEST_F(Picture, IsAnSvgWhenItsNameSaysSo) {
    std::string svg = (folder / "analysis.svg").string();
    Outcome run = vlhost("analyze --preset rectifier --out " + svg);
    ASSERT_EQ(run.code, 0) << run.output;
    std::ifstream file(svg);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("<svg"), std::string::npos);
    EXPECT_NE(text.str().find("width=\"1200pt\""), std::string::npos) << text.str().substr(0, 300);
    EXPECT_NE(text.str().find("<path"), std::string::npos);
}

// Calls drawAnalysis directly, since each vlhost run is a new process and would start with fresh
// caches.
TEST_F(Picture, CanBeDrawnAgainInTheSameProcess) {
    // Each drawing ends by releasing cairo's and fontconfig's font caches; the next one builds them anew.
    AnalysisPlan plan;
    plan.sine = *CoherentSine::plan(1000.0, 48000.0);
    plan.pictures = true;
    plan.sweepLevels = {-12.0, 0.0};
    ModuleCurve curve(loadedModule(), "(-5,-5)(5,5)");
    std::vector<CurveAnalysis> curves = {analyzeCurve(curve, "identity", plan)};
    // The analysis is computed once and drawn three times; ending with an SVG also tries the other
    // format after two releases.
    for (const char* name : {"first.png", "second.png", "third.svg"}) {
        std::string path = (folder / name).string();
        drawAnalysis(path, plan, curves);
        EXPECT_GT(std::filesystem::file_size(path), 10000u) << name;
    }
}

} // namespace
} // namespace vl::host::analyze::test

#endif

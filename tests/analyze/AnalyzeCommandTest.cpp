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

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace vl::host::analyze::test {
namespace {

using Outcome = vl::test::CommandOutcome;

// Error output is merged into the captured text, so a case finds its message whichever stream it
// went to. The arguments pass through a shell: a curve text needs its single quotes, as
// parentheses are shell syntax.
Outcome vlhost(const std::string& arguments) {
    return vl::test::runShellCommand(std::string(VL_VLHOST_PATH) + " " + arguments + " 2>&1");
}

// One command line with the exit code it must give and a piece of text that must occur somewhere
// in its merged output.
struct Case {
    std::string arguments;
    int code;
    std::string says;
};

// --lib naming a module other than the waveshaper (fixtures/OtherModule.cpp).
std::string other(const char* kind) {
    // The pattern is itself the printf format, so it has to hold one conversion that takes the
    // string kind. A path longer than 511 characters would be cut.
    char path[512];
    std::snprintf(path, sizeof path, VL_OTHER_MODULE_PATTERN, kind);
    return std::string("--lib ") + path;
}

// GoogleTest finds this by argument-dependent lookup, so it must keep its name and stay in the
// namespace of Case. A failing case is then shown as its command line instead of the bytes of the
// struct.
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

// Compared as one run of text, so the order and the separators count as well as the names. A
// preset added among these has to be added here, and to the count in PresetsCommand.
constexpr const char* knownNames = "known presets: asymmetric, dead-zone, half-wave, hard-clip, identity, "
                                   "inverter, rectifier, soft-saturation, staircase, wave-folder";

// Several figures can be checked by hand. 24000 Hz at a rate of 48000 is refused because the limit
// itself is excluded. The second harmonic at 1998.0 Hz means a sine of 999.0 Hz: 341 whole cycles
// in 16384 samples at 48000 Hz make 999.02. In the sweep row a rectified sine has its RMS 3.010 dB
// below a peak of -6, and its mean is 2/pi of the peak: 5 x 0.50119 x 0.63662 = 1.59533. Half the
// amplitude is 20 log10(0.5) = -6.021 dB.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyzeCommand,
    ::testing::Values(
        Case{"analyze --preset no-such-curve", 2, knownNames},
        Case{"analyze --compare no-such-curve", 2, knownNames},
        Case{"process --preset no-such-curve", 2, knownNames},
        Case{"panel --preset no-such-curve", 2, knownNames},
        Case{"analyze --freq 24000", 2, "below Nyquist (24000.0 Hz at --rate 48000)"},
        Case{"analyze --freq 30000 --rate 44100", 2, "below Nyquist (22050.0 Hz"},
        Case{"analyze --freq 0", 2, "must be above 0"}, Case{"analyze --rate 0", 2, "--rate"},
        Case{"analyze --rate -48000", 2, "--rate"},
        Case{"analyze --sweep 0:12:0", 2, "a step of 0 dB gives no levels"},
        Case{"analyze --sweep 12:0:3", 2, "the step leads away from TO"},
        Case{"analyze --sweep -48:12", 2, "expected FROM:TO:STEP"},
        Case{"analyze --out picture.jpg", 2, "must end in .png or .svg"},
        Case{"analyze --preset identity --shape '(0,0)'", 2, "excludes"},
        Case{"analyze --preset hard-clip", 0, "hard-clip"},
        Case{"analyze --shape '(-5,-5)(5,5)' --compare rectifier --json", 0, "\"name\": \"rectifier\""},
        Case{"analyze --help", 0, "exact without a"},
        // A curve without a fundamental has no figure measured against one.
        Case{"analyze --preset rectifier", 0, "gain                dB    no fundamental    \n"},
        Case{"analyze --preset rectifier", 0, "thd                 dB    no fundamental    \n"},
        Case{"analyze --preset rectifier", 0, "harmonic 2          dBc   no fundamental    1998.0 Hz"},
        Case{"analyze --preset rectifier --json", 0, "\"thd_db\": null,"},
        Case{"analyze --preset rectifier --json", 0, "\"thd_db\": \"no fundamental\""},
        Case{"analyze --preset rectifier --sweep -6:0:6", 0,
             "-6.00           -6.000     -9.010    1.59533      no fundamental  no fundamental"},
        Case{"analyze --freq 1 --rate 16384", 0, ": 1 whole cycle in 16384 samples"},
        Case{"analyze --freq 3 --rate 16384", 0, ": 3 whole cycles in 16384 samples"},
        // Any module with one audio input and one output, through its own pins.
        Case{"analyze " + other("halfGain"), 0, "gain                dB    -6.021"},
        Case{"analyze " + other("halfGain") + " --json", 0,
             "\"name\": \"Half Gain\",\n      \"shape\": null"},
        Case{"analyze " + other("halfGain") + " --preset hard-clip", 2,
             "vlhost: analyze: 'Half Gain' takes no curve (it has no text pin 'shape')"},
        Case{"analyze " + other("halfGain") + " --compare identity", 2, "takes no curve"},
        Case{"presets " + other("halfGain"), 2, "vlhost: presets: 'Half Gain' takes no curve"},
        Case{"analyze " + other("twoInputs"), 1,
             "vlhost: 'Mixer' has 2 audio inputs and 1 audio output: only a module with one audio "
             "input and one audio output can be measured"},
        Case{"presets " + other("twoInputs"), 1, "'Mixer' has 2 audio inputs"}));

// Reads the table row by row after its heading. Only three presets have their THD checked against
// a bound, but each row has to parse and is counted.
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
        // Handled before the extraction below, which would fail on the word "no" where it expects
        // a number. The trailing space keeps a longer name that begins the same way from matching.
        if (line.rfind("rectifier ", 0) == 0) {
            // No fundamental to measure against: words, not a figure.
            EXPECT_EQ(line.find("rectifier         no fundamental        Full-wave rectifier"), 0u) << line;
            ++listed;
            continue;
        }
        ASSERT_TRUE(row >> name >> thdDb >> thdPercent) << line;
        if (name == "identity") {
            // As an amplitude ratio -100 dB is 0.001 %, the -60 dB below is 0.1 %, and -27 dB is
            // about 4.5 %.
            EXPECT_LT(thdDb, -100.0);
        }
        if (name == "hard-clip") {
            EXPECT_LT(thdDb, -60.0);
        }
        if (name == "soft-saturation") {
            EXPECT_NEAR(thdDb, -27.0, 0.5);
        }
        ++listed;
    }
    // The ten names of knownNames, the rectifier's row included.
    EXPECT_EQ(listed, 10);
}

// Gives each test a folder of its own, made before the body and removed with all its contents
// afterwards, also when an ASSERT has ended the body early. The folder's name can use the current
// test's name because GoogleTest constructs the fixture while that test is the current one.
class Picture : public ::testing::Test {
  protected:
    // One folder per test and run: CTest runs them at the same time, and other builds on the machine may
    // run the same test.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("vl-analyze-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(std::random_device()() ^
                        std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

// A pixel of the first curve's blue or the second's orange, well away from the grey and black of axes,
// grid and labels.
bool curveColoured(const unsigned char* p) {
    // Green is not needed: in a grey pixel red and blue are equal, so both differences are 0 and
    // fail. A blue of (31, 119, 180) passes with b - r = 149; mixed half and half with white its
    // red rises to 143 and it no longer counts, so the pale edges of a line are left out.
    int r = p[0], b = p[2];
    bool blue = b > 150 && r < 120 && b - r > 80;
    bool orange = r > 180 && b < 100 && r - b > 100;
    return blue || orange;
}

TEST_F(Picture, HasItsSizeAndACurveInEachOfItsFourPlots) {
    std::string png = (folder / "analysis.png").string();
    Outcome run = vlhost("analyze --preset hard-clip --compare soft-saturation --out " + png);
    ASSERT_EQ(run.code, 0) << run.output;
    int width = 0, height = 0, channels = 0;
    // The last argument asks for three bytes per pixel whatever the file holds, which is what the
    // 3 * index below relies on; channels receives the file's own count.
    unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, pictureWidth);
    EXPECT_EQ(height, pictureHeight);
    // The frames come from the program's own layout for the size just read, so the test follows a
    // change of layout.
    std::vector<PlotFrame> frames = plotFrames(width, height);
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        int coloured = 0;
        // Starts one pixel inside the frame and stops short of its far edge, so that the border is
        // not examined.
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
            // Two pixels of margin on every side allow for the width of a line that runs along a
            // frame's edge.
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

// The kind is read from the file's content: a PNG starts with the byte 0x89 and then the letters
// PNG. Index 6 of the name is the first letter after the point, P or S, so the two sides are both
// true for the first name and both false for the second.
TEST_F(Picture, TakesItsKindFromItsNameInAnyCase) {
    for (const char* name : {"upper.PNG", "upper.Svg"}) {
        std::string path = (folder / name).string();
        Outcome run = vlhost("analyze --preset hard-clip --out " + path);
        ASSERT_EQ(run.code, 0) << run.output;
        std::ifstream file(path, std::ios::binary);
        // Filled to 8 characters beforehand, so that substr stays in range even if the file is
        // shorter.
        std::string head(8, '\0');
        file.read(&head[0], 8);
        EXPECT_EQ(head.substr(1, 3) == "PNG", name[6] == 'P') << name << ": " << head;
    }
}

TEST_F(Picture, IsWrittenWholeOrNotAtAll) {
    // A file size limit of 16 KiB stops the picture, some 100 KB, part way: nothing is left of it.
    std::string png = (folder / "limited.png").string();
    // ulimit acts on the shell that runs it and on what that shell starts, so it has to stand in
    // the same command line as vlhost; the test's own process keeps its limit.
    Outcome run = vl::test::runShellCommand("ulimit -f 16; " + std::string(VL_VLHOST_PATH) +
                                            " analyze --preset hard-clip --out " + png + " 2>&1");
    // Going over the limit raises SIGXFSZ, which ends a process by default. Exit code 1 with the
    // system's message shows that the write came back as an error and was reported.
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("'" + png + "': cannot write: File too large"), std::string::npos)
        << run.output;
    // Looks at the whole folder, not just at limited.png, so a partial file under another name is
    // found too. ADD_FAILURE lets the loop go on and name each one.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        ADD_FAILURE() << entry.path() << " left behind";
}

// The pixels of the curves' colours in one plot of a picture drawn with that plot alone. A legend's line
// is some 60 of them; a curve hundreds at least.
int curvePixels(const std::string& png) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    if (!pixels) return -1;
    // A plot drawn alone has a frame of its own, different from the four that plotFrames gives.
    PlotFrame frame = singlePlotFrame(width, height);
    int coloured = 0;
    for (int y = int(frame.y) + 1; y < int(frame.y + frame.height); ++y)
        for (int x = int(frame.x) + 1; x < int(frame.x + frame.width); ++x)
            coloured += curveColoured(pixels + 3 * (std::size_t(y) * std::size_t(width) + std::size_t(x)));
    stbi_image_free(pixels);
    return coloured;
}

// A full-wave rectified sine repeats every half period, so it holds a constant and even harmonics
// but no fundamental. The half-wave curve keeps one, so its THD can be drawn, and shows that the
// count does rise when a curve is there. The bound of 200 leaves room for the legend's line.
TEST_F(Picture, DrawsNoThdWhereThereIsNoFundamental) {
    std::string png = (folder / "thd.png").string();
    ASSERT_EQ(vlhost("analyze --preset rectifier --plot thd --out " + png).code, 0);
    EXPECT_LT(curvePixels(png), 200);
    ASSERT_EQ(vlhost("analyze --preset half-wave --plot thd --out " + png).code, 0);
    EXPECT_GT(curvePixels(png), 1000);
}

// With a delay the output depends on earlier samples, so one input value has no single output to
// plot. The half gain, drawn over the same file, is the case that must show a curve.
TEST_F(Picture, DrawsATransferCurveOnlyForAModuleWithoutMemory) {
    std::string png = (folder / "transfer.png").string();
    ASSERT_EQ(vlhost("analyze " + other("delay") + " --plot transfer --out " + png).code, 0);
    EXPECT_LT(curvePixels(png), 200);
    ASSERT_EQ(vlhost("analyze " + other("halfGain") + " --plot transfer --out " + png).code, 0);
    EXPECT_GT(curvePixels(png), 1000);
}

// Calls the drawing code directly, because each run of vlhost is a new process and could not show
// what one drawing leaves behind for the next.
TEST_F(Picture, CanBeDrawnAgainInTheSameProcess) {
    // Each drawing ends by releasing cairo's and fontconfig's font caches; the next one builds them anew.
    AnalysisPlan plan;
    plan.sine = *CoherentSine::plan(1000.0, 48000.0);
    plan.pictures = true;
    plan.sweepLevels = {-12.0, 0.0};
    ModuleCurve curve(loadedModule(), "(-5,-5)(5,5)");
    std::vector<CurveAnalysis> curves = {analyzeCurve(curve, "identity", plan)};
    // The second name draws after one release of the caches, and the third does so in the other
    // format. file_size throws when there is no file, which also fails the test.
    for (const char* name : {"first.png", "second.png", "third.svg"}) {
        std::string path = (folder / name).string();
        drawAnalysis(path, plan, curves);
        EXPECT_GT(std::filesystem::file_size(path), 10000u) << name;
    }
}

} // namespace
} // namespace vl::host::analyze::test

#endif

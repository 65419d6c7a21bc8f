// vlhost as users run it: exit codes and messages. Native build only (the test starts vlhost itself).
#if defined(VL_VLHOST_PATH)

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace vl::host::test {
namespace {

struct Outcome {
    int code;
    std::string output; // standard output and standard error together
};

Outcome vlhost(const std::string& arguments) {
    std::string command = std::string(VL_VLHOST_PATH) + " " + arguments + " 2>&1";
    Outcome run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.output.append(chunk, n);
    int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct Case {
    const char* arguments;
    int code;
    const char* says;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << "vlhost " << c.arguments;
}

class VlhostCommand : public ::testing::TestWithParam<Case> {};

TEST_P(VlhostCommand, ExitsWithItsCodeAndSaysWhy) {
    const Case& c = GetParam();
    Outcome run = vlhost(c.arguments);
    EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, VlhostCommand,
    ::testing::Values(
        Case{"", 2, "Usage"}, Case{"frobnicate", 2, "Usage"}, Case{"info --bogus", 2, "Usage"},
        Case{"panel --size 0x100", 2, "expected WxH"}, Case{"panel --drag 100,50", 2, "expected X,Y:X,Y"},
        Case{"process --block 0", 2, "Usage"}, Case{"process --shape a --shape-file b", 2, "excludes"},
        Case{"process --out tone.mp9", 2, "unknown sound file type"},
        Case{"process --in no_such_input.wav", 2, "no_such_input.wav"}, Case{"info --help", 0, "--lib"},
        Case{"process --help", 0, "--shape-file"}, Case{"panel --help", 0, "--hold"},
        Case{"bench --help", 0, "--samples"},
        Case{"info --lib no_such_module.so", 1, "'no_such_module.so': no such file"},
        Case{"process --shape-file no_such_shape.txt --seconds 0.01", 1, "'no_such_shape.txt'"},
        Case{"info", 0, "Waveshaper (vlm)"}, Case{"process --seconds 0.1 --channels 3", 0, "channels      3"},
        Case{"panel --out vlhost_cli_panel.png --size 200x100 --drag 100,50:110,45", 0,
             "(-1.0,-1.0)(0.5,0.5)(1.0,1.0)"}));

} // namespace
} // namespace vl::host::test

#endif

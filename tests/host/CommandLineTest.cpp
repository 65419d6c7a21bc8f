// vlhost as users run it, whatever they type: exit codes and messages. Natively the test starts vlhost;
// in the Windows build it starts vlhost.exe beside itself, so that under Wine the rows run there too.
#if defined(VL_VLHOST_PATH) || defined(_WIN32)

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include "support/ShellCommand.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vl::host::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string output; // standard output and standard error together
};

#if defined(_WIN32)

std::string besideThisTest(const char* name) {
    char self[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return (fs::path(self).parent_path() / name).string();
}

// program: another copy of vlhost.exe, where a row needs one with presets of its own beside it.
Outcome vlhost(const std::string& arguments, const fs::path& folder, const char* /*shell*/,
               const std::string& program = besideThisTest("vlhost.exe")) {
    Outcome run{-1, {}};
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION child{};
    std::string command = "\"" + program + "\" " + arguments;
    std::string where = folder.string();
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, where.c_str(),
                                  &startup, &child);
    CloseHandle(writeEnd);
    if (started) {
        char chunk[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &n, nullptr) && n > 0)
            for (DWORD i = 0; i < n; ++i)
                if (chunk[i] != '\r') run.output += chunk[i]; // lines as the native build ends them
        WaitForSingleObject(child.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(child.hProcess, &code);
        run.code = int(code);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    CloseHandle(readEnd);
    return run;
}

int processNumber() {
    return _getpid();
}

#else

// program: another copy of vlhost, where a row needs one with presets of its own beside it.
Outcome vlhost(const std::string& arguments, const fs::path& folder, const char* shell,
               const std::string& program = VL_VLHOST_PATH) {
    // Grouped, so that a row may send standard output elsewhere while its messages still come here.
    const vl::test::CommandOutcome run = vl::test::runShellCommand(
        "cd '" + folder.string() + "' && { " + shell + " " + program + " " + arguments + "; } 2>&1");
    return Outcome{run.code, run.output};
}

int processNumber() {
    return int(getpid());
}

#endif

// A mono or wider 32-bit float WAV file whose data chunk says `declared` frames and holds `present`.
void writeWav(const fs::path& path, std::uint16_t channels, std::uint32_t rate, std::uint32_t declared,
              std::uint32_t present) {
    std::string bytes;
    auto word = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += char((value >> (8 * i)) & 0xFF);
    };
    const std::uint32_t frameBytes = 4u * channels;
    bytes += "RIFF";
    word(36 + declared * frameBytes, 4);
    bytes += "WAVEfmt ";
    word(16, 4);
    word(3, 2); // IEEE float
    word(channels, 2);
    word(rate, 4);
    word(rate * frameBytes, 4);
    word(frameBytes, 2);
    word(32, 2);
    bytes += "data";
    word(declared * frameBytes, 4);
    for (std::uint32_t f = 0; f < present * channels; ++f)
        word(0x3E800000u, 4); // 0.25
    std::ofstream(path, std::ios::binary) << bytes;
}

// An 84-byte WAV file whose chunk after "fmt " claims 0xFFFFFFF8 bytes: a 32-bit position moved on by
// 8 + size lands back on that chunk, and a reader that counts so walks it for ever.
void writeWrappingWav(const fs::path& path) {
    std::string bytes = "RIFF";
    auto word = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += char((value >> (8 * i)) & 0xFF);
    };
    word(76, 4);
    bytes += "WAVEfmt ";
    word(16, 4);
    for (std::uint32_t field : {1u, 1u}) // PCM, mono
        word(field, 2);
    word(44100, 4);
    word(88200, 4);
    word(2, 2);
    word(16, 2);
    bytes += "junk";
    word(0xFFFFFFF8u, 4);
    bytes += "data";
    word(32, 4);
    bytes += std::string(32, '\0');
    std::ofstream(path, std::ios::binary) << bytes;
}

// The files the rows name, in a folder of this test process's own, made before the first test and removed
// after the last.
class CommandLine : public ::testing::Environment {
  public:
    static const fs::path& folder() { return where; }

    void SetUp() override {
        where = fs::current_path() / ("vlhost_cli_" + std::to_string(processNumber()));
        fs::remove_all(where);
        fs::create_directories(where / "folder");
        writeWav(where / "tone.wav", 1, 44100, 441, 441);
        writeWav(where / "zero.wav", 1, 44100, 0, 100);
        writeWav(where / "cut.wav", 1, 44100, 44100, 239);
        writeWav(where / "wide.wav", 1024, 44100, 4, 4);
        writeWav(where / "fast.wav", 1, 384000, 100, 100);
        writeWav(where / "empty.wav", 1, 44100, 0, 0);
        writeWav(where / "long.wav", 1, 48000, 48000, 48000);
        writeWrappingWav(where / "wraps.wav");
        std::ofstream(where / "blank.txt") << "  \n\t\n";
        std::ofstream(where / "empty.txt");
        std::ofstream(where / "notalib.dll") << "just some text\n";
#if defined(_WIN32)
        // A library of the module's name in the folder the user is in, which is not the module: the one
        // named must be the one loaded, not the one beside vlhost.exe.
        fs::copy_file(besideThisTest("vlhost_fixture_RefusesModule.dll"), where / "waveshaper.dll");
        fs::create_directories(where / "module");
        fs::copy_file(besideThisTest("waveshaper.dll"), where / "module" / "waveshaper.dll");
#else
        fs::create_hard_link(where / "tone.wav", where / "hardlink.wav");
        fs::create_symlink("tone.wav", where / "symlink.wav");
        mkfifo((where / "fifo").c_str(), 0600);
#endif
    }
    void TearDown() override {
        fs::remove_all(where);
    }

  private:
    static fs::path where;
};
fs::path CommandLine::where;
::testing::Environment* const commandLineFiles = ::testing::AddGlobalTestEnvironment(new CommandLine);

struct Case {
    const char* arguments;
    int code;
    std::vector<const char*> says; // words the output holds, each of them
    const char* leavesNo = "";     // no file whose name holds this is left in the folder
    const char* shell = "";        // natively, what the shell does first (a file size limit)
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << "vlhost " << c.arguments;
}

class VlhostCommand : public ::testing::TestWithParam<Case> {};

TEST_P(VlhostCommand, ExitsWithItsCodeAndSaysWhyInItsOwnWords) {
    const Case& c = GetParam();
    Outcome run = vlhost(c.arguments, CommandLine::folder(), c.shell);
    EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.output;
    for (const char* word : c.says)
        EXPECT_NE(run.output.find(word), std::string::npos) << "no '" << word << "' in\n" << run.output;
    if (c.code != 0) {
        // A failure opens with vlhost's own words (a usage error's pointer to the help may follow); no
        // exception's bare text.
        std::string message = run.output.substr(0, run.output.find("\n\n"));
        EXPECT_EQ(message.rfind("vlhost: ", 0), 0u) << run.output;
        for (const char* bare : {"std::", "what()", "terminate", "bad_alloc", "Format not recognised"})
            EXPECT_EQ(message.find(bare), std::string::npos) << run.output;
    }
    if (*c.leavesNo) {
        for (const auto& entry : fs::directory_iterator(CommandLine::folder()))
            EXPECT_EQ(entry.path().filename().string().find(c.leavesNo), std::string::npos)
                << entry.path() << " left behind";
    }
}

// The straight line: the output is the input.
constexpr const char* straightLine = "peak out      0.3633   rms out 0.1937";

INSTANTIATE_TEST_SUITE_P(
    WhatAnyoneMayType, VlhostCommand,
    ::testing::Values(
        Case{
            "", 2, {"vlhost: no verb given", "info, process, panel", "Try 'vlhost --help' for the options."}},
        Case{"frobnicate", 2, {"'frobnicate': no such verb", "info, process, panel"}},
        Case{"info --bogus",
             2,
             {"'--bogus': info has no such option", "Try 'vlhost info --help' for the options."}},
        Case{"panel --size 0x100", 2, {"'0x100'", "from 1 to 16384 pixels"}},
        Case{"panel --size 100000x100000", 2, {"'100000x100000'", "from 1 to 16384 pixels"}},
        Case{"panel --drag 100,50", 2, {"expected X,Y:X,Y"}},
        Case{"process --block 0", 2, {"--block: '0' is not a whole number from 1 to 65536"}},
        Case{"process --shape a --shape-file b", 2, {"excludes"}}, Case{"info --help", 0, {"--lib"}},
        Case{"process --help", 0, {"--shape-file", "empty or blank text"}},
        Case{"panel --help", 0, {"--hold", "empty or blank text"}}, Case{"bench --help", 0, {"--samples"}},
        Case{"info --lib no_such_module.dll", 1, {"'no_such_module.dll': no such file"}},
        Case{"info --lib notalib.dll", 1, {"'notalib.dll': not a loadable library ("}},
        // What is no regular file is refused before anything opens it.
        Case{"info --lib folder", 1, {"'folder': not a regular file but a directory"}},
        Case{"validate --lib folder", 1, {"'folder': not a regular file but a directory"}},
        Case{"process --seconds 0.01 --lib folder", 1, {"'folder': not a regular file but a directory"}},
        Case{"process --shape-file no_such_shape.txt --seconds 0.01", 1, {"'no_such_shape.txt'"}},
        Case{"info", 0, {"Waveshaper (vlm)"}},
        Case{"process --seconds 0.1 --channels 3", 0, {"channels      3"}},
        Case{"panel --out vlhost_cli_panel.png --size 200x100 --drag 100,50:110,45",
             0,
             {"(-1.0,-1.0)(0.5,0.5)(1.0,1.0)"}},
        // A tone longer than 32-bit sizes can count is set up without memory for its length.
        Case{"process --seconds 1521.75 --channels 64 --lib no_such_module.dll", 1, {"no such file"}},
        // Two paths to one file.
        Case{"panel --out same.png --raw ./same.png",
             2,
             {"'./same.png': --out and --raw name the same file"},
             "same.png"},
        Case{"panel --out blank.txt --raw ./folder/../blank.txt", 2, {"--out and --raw name the same file"}},
        // Shape text: a folder is no shape file; empty and blank text are the module's default curve.
        Case{"process --shape-file folder --seconds 0.01",
             1,
             {"'folder': cannot read shape file: not a regular file but a directory"}},
        Case{"process --seconds 0.01 --channels 1 --shape \"\"", 0, {straightLine}},
        Case{"process --seconds 0.01 --channels 1 --shape \" \"", 0, {straightLine}},
        Case{"process --seconds 0.01 --channels 1 --shape-file blank.txt", 0, {straightLine}},
        Case{"process --seconds 0.01 --channels 1 --shape-file empty.txt", 0, {straightLine}},
        // Numbers: NaN and infinities are no numbers.
        Case{"process --seconds nan", 2, {"--seconds: 'nan' is not a number from 0.001 to 3600"}},
        Case{"process --seconds inf", 2, {"--seconds: 'inf' is not a number"}},
        Case{"process --gain nan", 2, {"--gain: 'nan' is not a number from -120 to 60"}},
        Case{"process --gain -inf", 2, {"--gain: '-inf' is not a number"}},
        Case{"process --channels nan", 2, {"--channels: 'nan' is not a whole number from 1 to 64"}},
        Case{"process --block 1e99", 2, {"--block: '1e99' is not a whole number"}},
        Case{"bench --samples nan", 2, {"--samples: 'nan' is not a number"}},
        Case{"bench --samples inf", 2, {"--samples: 'inf' is not a number"}},
        Case{"bench --samples 1000",
             0,
             {"clipping     16", "infinities   4096",
              "worst module/peer: ", "worst short/long (cost per sample, 16 "}},
        Case{"validate --seed -1", 2, {"--seed: '-1' is not a whole number from 0 to 4294967295"}},
        Case{"validate --only no_such_check", 2, {"--only: no check is named 'no_such_check'"}},
        // play reads its options as the other verbs do, before it opens a window.
        Case{"play --gain nan", 2, {"--gain: 'nan' is not a number from -120 to 60"}},
        Case{"play --block 0", 2, {"--block: '0' is not a whole number from 16 to 8192"}},
        Case{"play --size 0x100", 2, {"'0x100'", "from 1 to 4096 pixels"}},
        Case{"play --shape-file folder",
             1,
             {"'folder': cannot read shape file: not a regular file but a directory"}},
        Case{"play --preset no_such_curve", 2, {"no_such_curve", "hard-clip"}},
        Case{"play --help", 0, {"--preset", "empty or blank text"}},
        // Text pins by name, from the module's own pin table; --shape is the waveshaper's word for "shape".
        Case{"process --seconds 0.01 --channels 1 --pin shape=", 0, {straightLine}},
        Case{"process --seconds 0.01 --pin gain=6",
             2,
             {"--pin: 'gain': the module has no text pin of that name (its text pins: shape)"}},
        Case{"process --seconds 0.01 --pin shape", 2, {"'shape': expected NAME=TEXT"}},
        Case{"process --seconds 0.01 --pin shape= --shape \"\"",
             2,
             {"--shape: 'shape': set twice, by --pin and by a curve option"}},
        Case{"process --seconds 0.01 --pin shape= --pin shape=x", 2, {"--pin: 'shape': set twice by --pin"}},
        // One word per --pin: the next is no assignment of it, and the message shows the way.
        Case{"process --seconds 0.01 --pin shape= shape=x",
             2,
             {"'shape=x': process takes no such argument (each text pin is its own --pin: --pin NAME=TEXT"}},
        Case{"process --seconds 0.01 --pin=shape= x", 2, {"'x': process takes no such argument (each text"}},
        // Sound files on both builds: two paths to one file, damage, and what cannot be read.
        Case{"play --in tone.wav --save-shape tone.wav",
             2,
             {"'tone.wav': --in and --save-shape name the same file"}},
        Case{"play --in tone.wav --save-shape ./folder/../tone.wav",
             2,
             {"--in and --save-shape name the same"}},
        Case{"process --in zero.wav", 0, {"'zero.wav': its header says 0 frames, but 100 frames follow it"}},
        Case{"process --in cut.wav",
             0,
             {"'cut.wav': file ends after 239 of 44100 frames", "frames        239"}},
        Case{"process --in cut.wav --strict", 1, {"'cut.wav': file ends after 239 of 44100 frames"}},
        Case{"process --in tone.wav --strict", 0, {"frames        441"}},
        Case{"process --in wide.wav --seconds 0.01", 0, {"channels      1024", "frames        4"}},
        Case{"play --in empty.wav", 1, {"'empty.wav': holds no frames to play"}},
        Case{
            "play --in zero.wav", 1, {"'zero.wav': its header says 0 frames", "'zero.wav': holds no frames"}},
        // Both builds read WAV through the host's own reader: a chunk that claims more than the file holds
        // ends the walk instead of wrapping a 32-bit position back onto it (play spun on this file for ever).
        Case{
            "process --in wraps.wav",
            1,
            {"'wraps.wav': no data chunk (chunk 'junk' at byte 36 claims 4294967288 bytes, but the file ends 40 "
             "bytes after its header)"}},
        Case{"play --in wraps.wav", 1, {"'wraps.wav': no data chunk (chunk 'junk' at byte 36"}}));

// Modules laid out otherwise: a mixer of two inputs whose text pins are 2 and 3 and whose editor writes
// either; a generator with no audio input and text pins at 2, 3 and 9.
INSTANTIATE_TEST_SUITE_P(
    OtherLayouts, VlhostCommand,
    ::testing::Values(
        Case{"process --seconds 0.01 --lib " VL_MIXER_PATH " --pin \"level A=1\" --pin \"level A=2\"",
             2,
             {"--pin: 'level A': set twice by --pin"}},
        // panel prints each text the editor wrote, as --pin takes it back.
        Case{"panel --lib " VL_MIXER_PATH " --out mixer.png --drag 20,0:20,50", 0, {"level A=0.49\n"}},
        Case{"panel --lib " VL_MIXER_PATH " --out mixer.png --drag 150,99:150,99 --drag 20,0:20,0",
             0,
             {"level A=1.00\nlevel B=0.00\n"}},
        // A source renders --seconds of its outputs; a file has nowhere to go.
        Case{"process --lib " VL_GENERATOR_PATH " --seconds 0.01 --pin level=0.25",
             0,
             {"frames        441\n", "channels out  3\n", "peak out      0.2500"}},
        Case{"process --lib " VL_GENERATOR_PATH " --in tone.wav",
             1,
             {"the module has no audio input, so --in has nowhere to go"}},
        // analyze measures a module with its texts as given.
        Case{"analyze --lib " VL_DRIVE_PATH " --pin gain=6", 0, {"gain                dB    6.000"}},
        Case{"analyze --lib " VL_DRIVE_PATH " --pin gain=6 --pin gain=0", 2, {"'gain': set twice by --pin"}},
        // bench runs the module with its texts as given, by the module's own names.
        Case{"bench --samples 1000 --lib " VL_DRIVE_PATH " --pin gain=6", 0, {"in range     16"}},
        Case{"bench --samples 1000 --pin gain=6", 2, {"'gain': the module has no text pin of that name"}},
        // validate resolves --pin by the names its learning child read, and refuses as the other verbs do.
        Case{"validate --lib " VL_DRIVE_PATH " --pin gain=6 --pin gain=3",
             2,
             {"--pin: 'gain': set twice by --pin"}},
        Case{"validate --pin gain=6",
             2,
             {"--pin: 'gain': the module has no text pin of that name (its text pins: shape)"}},
        Case{"validate --in-process --pin gain=6",
             2,
             {"--pin: 'gain': the module has no text pin of that name"}},
        Case{"validate --pin shape", 2, {"'shape': expected NAME=TEXT"}},
        Case{"validate --pin shape= shape=x",
             2,
             {"'shape=x': validate takes no such argument (each text pin is its own --pin"}},
        Case{"validate --lib " VL_MIXER_PATH " --only signals.blockSizes --pin \"level B=0.5\"",
             0,
             {"PASS signals.blockSizes\n1 passed, 0 failed\n"}}));

#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(
    OnWindows, VlhostCommand,
    ::testing::Values(
        // The library named is the one loaded, from the user's folder, and info says its full path.
        Case{"validate --lib waveshaper.dll", 1, {"'waveshaper.dll': refuses module 0"}},
        Case{"info --lib waveshaper.dll", 1, {"'waveshaper.dll': refuses module 0"}},
        Case{"info --lib module\\waveshaper.dll", 0, {":\\", "\\module\\waveshaper.dll", "Waveshaper (vlm)"}},
        Case{"info --lib notalib.dll", 1, {"not a loadable library (", "the file", "(error 193)"}},
        Case{"panel --out Same.png --raw same.PNG", 2, {"--out and --raw name the same file"}, "ame."},
        // More than the address space holds is refused before painting.
        Case{"panel --size 16384x16384 --out huge.png",
             1,
             {"panel 16384 x 16384: needs 3584 MB", "more than can be had"},
             "huge"},
        Case{"panel --out no_such_folder\\p.png", 1, {"'no_such_folder\\p.png': cannot write"}},
        Case{"process --out tone.flac", 2, {"unknown sound file type (this build writes .wav)"}},
        Case{"process --in tone.wav --out copy.wav", 0, {"frames        441"}},
        Case{"process --seconds 0.1 --out no_such_folder\\x.wav",
             1,
             {"'no_such_folder\\x.wav': cannot write"}}));
#else
INSTANTIATE_TEST_SUITE_P(
    WithSoundFiles, VlhostCommand,
    ::testing::Values(
        Case{"info", 0, {"library         /"}},
        Case{"info >/dev/full", 1, {"vlhost: standard output: cannot write: No space left on device"}},
        Case{"process --out tone.mp9", 2, {"unknown sound file type"}},
        Case{"process --in no_such_input.wav", 2, {"no_such_input.wav"}},
        // Two paths to one file, refused before anything is written.
        Case{"process --in tone.wav --out hardlink.wav", 2, {"--in and --out name the same file"}},
        Case{"process --in symlink.wav --save-input tone.wav",
             2,
             {"--in and --save-input name the same file"}},
        // Full disks and failing writes: exit 1 with the reason, and no partial file.
        Case{"panel --raw /dev/full", 1, {"'/dev/full': cannot write: No space left on device"}},
        Case{"panel --size 10x10 --out /dev/full", 1, {"'/dev/full': cannot write: No space left on device"}},
        Case{"panel --out no_such_folder/p.png", 1, {"'no_such_folder/p.png': cannot write: No such file"}},
        Case{"panel --size 2000x2000 --out big.png",
             1,
             {"'big.png': cannot write: File too large"},
             "big",
             "ulimit -f 16;"},
        Case{"process --seconds 1 --out big.wav",
             1,
             {"'big.wav': cannot write sound file", "File too large"},
             "big",
             "ulimit -f 16;"},
        // Formats that cannot hold what is asked say so before writing.
        Case{"process --seconds 0.01 --channels 64 --out many.flac",
             1,
             {"'many.flac': FLAC holds at most 8 channels, not 64"},
             "many"},
        Case{"process --in wide.wav --out wide.ogg",
             1,
             {"'wide.ogg': Ogg Vorbis holds at most 255 channels, not 1024"},
             "wide.ogg"},
        Case{"process --in fast.wav --out fast.ogg",
             1,
             {"'fast.ogg': Ogg Vorbis holds sample rates up to 200000 Hz, not 384000"},
             "fast.ogg"},
        // A FIFO or a device as the library would block the loader or is no library: refused before it.
        Case{"info --lib fifo", 1, {"'fifo': not a regular file but a FIFO special file"}},
        Case{"validate --lib fifo", 1, {"'fifo': not a regular file but a FIFO special file"}},
        Case{"panel --lib fifo --out fifo.png", 1, {"'fifo': not a regular file but a FIFO special file"}},
        Case{"info --lib /dev/zero", 1, {"'/dev/zero': not a regular file but a character special file"}},
        Case{"process --seconds 0.01 --shape-file fifo",
             1,
             {"'fifo': cannot read shape file: not a regular file but a FIFO special file"}},
        // A pipe gives its bytes once: all of them reach the reader.
        Case{"process --in /dev/stdin", 0, {"frames        48000"}, "", "cat long.wav |"},
        Case{"process --in /dev/stdin --out piped.wav", 0, {"frames        48000"}, "", "cat long.wav |"},
        Case{"play --in hardlink.wav --save-shape tone.wav", 2, {"--in and --save-shape name the same file"}},
        Case{"play --lib " VL_MODULE_PATH " --save-shape " VL_MODULE_PATH,
             2,
             {"--lib and --save-shape name the same file"}},
        // play warns of damage as process does (here it then finds no display).
        Case{"play --in cut.wav --no-audio --seconds 0.01",
             1,
             {"'cut.wav': file ends after 239 of 44100 frames (read as it is)"},
             "",
             "env -u DISPLAY -u WAYLAND_DISPLAY"}));

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(VlhostCommandLine, RefusingToWriteOverItsInputLeavesTheInputAsItWas) {
    const fs::path tone = CommandLine::folder() / "tone.wav";
    std::string before = contents(tone);
    ASSERT_EQ(before.size(), 44u + 441u * 4u);
    EXPECT_EQ(vlhost("process --in tone.wav --out tone.wav", CommandLine::folder(), "").code, 2);
    EXPECT_EQ(vlhost("process --in tone.wav --out hardlink.wav", CommandLine::folder(), "").code, 2);
    EXPECT_EQ(contents(tone), before);
}
#endif

// ---- analyze and presets: numbers within their limits, usage errors on one line, a preset folder with
// broken files in it. Both builds. ----

// A copy of vlhost and the module in a folder of its own, beside a presets/ folder that holds the installed
// presets and two files that are none: an empty one and a stray 200 MB one (sparse, so it takes no room).
class OwnPresets : public ::testing::Environment {
  public:
    static const fs::path& folder() { return where; }
    static std::string program() { return (where / executable).string(); }

    void SetUp() override {
        where = fs::current_path() / ("vlhost_presets_" + std::to_string(processNumber()));
        fs::remove_all(where);
        fs::create_directories(where / "presets");
        const fs::path built = fs::path(builtProgram()).parent_path();
        fs::copy_file(builtProgram(), where / executable);
        fs::copy_file(built / module, where / module);
        for (const auto& entry : fs::directory_iterator(built / "presets"))
            fs::copy_file(entry.path(), where / "presets" / entry.path().filename());
        std::ofstream(where / "presets" / "empty.shape");
        std::ofstream(where / "presets" / "stray.shape");
        fs::resize_file(where / "presets" / "stray.shape", std::uintmax_t(200) << 20);
    }
    void TearDown() override { fs::remove_all(where); }

  private:
#if defined(_WIN32)
    static constexpr const char* executable = "vlhost.exe";
    static constexpr const char* module = "waveshaper.dll";
    static std::string builtProgram() {
        return besideThisTest("vlhost.exe");
    }
#else
    static constexpr const char* executable = "vlhost";
    static constexpr const char* module = "waveshaper.so";
    static std::string builtProgram() {
        return VL_VLHOST_PATH;
    }
#endif
    static fs::path where;
};
fs::path OwnPresets::where;
::testing::Environment* const ownPresets = ::testing::AddGlobalTestEnvironment(new OwnPresets);

class VlhostWithBrokenPresets : public ::testing::TestWithParam<Case> {};

TEST_P(VlhostWithBrokenPresets, ExitsWithItsCodeAndSaysWhy) {
    const Case& c = GetParam();
    Outcome run = vlhost(c.arguments, OwnPresets::folder(), c.shell, OwnPresets::program());
    EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.output;
    for (const char* word : c.says)
        EXPECT_NE(run.output.find(word), std::string::npos) << "no '" << word << "' in\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    OneBrokenFileBreaksNoOther, VlhostWithBrokenPresets,
    ::testing::Values(
        Case{"process --preset identity --seconds 0.01 --channels 1", 0, {"peak out      0.3633"}},
        Case{"analyze --preset hard-clip", 0, {"hard-clip"}},
        Case{"process --preset empty --seconds 0.01", 1, {"empty.shape': not a preset (it is empty)"}},
        Case{"analyze --compare stray", 1, {"stray.shape': not a preset (larger than 64 KiB)"}},
        Case{"process --preset none --seconds 0.01", 2, {"unknown preset 'none'; known presets: asymmetric"}},
        // The listing names each broken file with its reason, lists every other preset, and fails.
        Case{"presets",
             1,
             {"empty             not read\n", "hard-clip         -67.6", "stray             not read\n",
              "wave-folder       -13.7", "empty.shape': not a preset (it is empty)",
              "stray.shape': not a preset (larger than 64 KiB)", "vlhost: presets: 2 of 12 files in "}}));

// Usage errors: the reason on one line, then where the help is; the whole output.
struct UsageCase {
    const char* arguments;
    const char* output;
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << "vlhost " << c.arguments;
}

class VlhostUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(VlhostUsage, IsOneLineAndAPointerToTheHelp) {
    Outcome run = vlhost(GetParam().arguments, CommandLine::folder(), "");
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_EQ(run.output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    NumbersWithinTheirLimits, VlhostUsage,
    ::testing::Values(
        UsageCase{"analyze --level nan", "vlhost: --level: 'nan' is not a number from -200 to 60\n"
                                         "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --level 61", "vlhost: --level: '61' is not a number from -200 to 60\n"
                                        "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --rate 1e300", "vlhost: --rate: '1e300' is not a number from 1000 to 768000\n"
                                          "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --rate inf", "vlhost: --rate: 'inf' is not a number from 1000 to 768000\n"
                                        "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --rate nan", "vlhost: --rate: 'nan' is not a number from 1000 to 768000\n"
                                        "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --freq nan", "vlhost: --freq: 'nan' is not a number from 0 to 384000\n"
                                        "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --freq \"1000 \"", "vlhost: --freq: '1000 ' is not a number from 0 to 384000\n"
                                              "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --sweep -1e300:1e300:1e299",
                  "vlhost: --sweep: '-1e300:1e300:1e299': level -1e300 dB is not a level from -200 to 60 dB\n"
                  "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --sweep -300:0:1",
                  "vlhost: --sweep: '-300:0:1': level -300 dB is not a level from -200 to 60 dB\n"
                  "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --sweep -200:60:0.1",
                  "vlhost: --sweep: '-200:60:0.1': more than 1000 levels; a sweep holds at most 1000\n"
                  "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze --plot thd", "vlhost: --plot requires --out\n"
                                        "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"analyze stray words", "vlhost: 'stray': analyze takes no such argument\n"
                                         "Try 'vlhost analyze --help' for the options.\n"},
        UsageCase{"new", "vlhost: NAME is required\nTry 'vlhost new --help' for the options.\n"},
        UsageCase{"info --bogus", "vlhost: '--bogus': info has no such option\n"
                                  "Try 'vlhost info --help' for the options.\n"},
        UsageCase{"frobnicate",
                  "vlhost: 'frobnicate': no such verb; the verbs are info, process, panel, play, "
                  "analyze, presets, bench, validate, new\nTry 'vlhost --help' for the options.\n"},
        UsageCase{"",
                  "vlhost: no verb given: name one of info, process, panel, play, analyze, presets, bench, "
                  "validate, new\nTry 'vlhost --help' for the options.\n"}));

#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(PicturesOnWindows, VlhostUsage,
                         ::testing::Values(UsageCase{
                             "analyze --out x.png",
                             "vlhost: --out: this build draws no pictures: they need the native build of "
                             "vlhost (cairo and its fonts are not packaged for Windows)\n"
                             "Try 'vlhost analyze --help' for the options.\n"}));
#else
INSTANTIATE_TEST_SUITE_P(
    Pictures, VlhostCommand,
    ::testing::Values(Case{"analyze --preset hard-clip --out upper.PNG", 0, {"vlhost: wrote upper.PNG"}},
                      Case{"analyze --preset hard-clip --out picture.jpg",
                           2,
                           {"vlhost: --out: the picture's name must end in .png or .svg\n"
                            "Try 'vlhost analyze --help' for the options.\n"}}));
#endif

} // namespace
} // namespace vl::host::test

#endif

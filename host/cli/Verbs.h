// The verbs of the vlhost command line, each run from a plain struct of its options that the command line
// filled (VerbCommands.cpp says which option sets which field, and checks each value's form); each verb's
// work is in its own file (InfoVerb.cpp, ProcessVerb.cpp, ...). Each answers the exit code: 0 done, 1 failed
// (the reason on standard error), 2 a usage error found only once the module answered (an unknown pin).
#pragma once

#include "cli/CurveOptions.h"
#include "cli/PinTexts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host::cli {

// The module library built beside the running vlhost: every verb's --lib unless given.
std::string defaultLibraryPath();

// vlhost info: the module's description, its pins, and the words of both records.
struct InfoOptions {
    std::string library = defaultLibraryPath();
};
int runInfo(const InfoOptions& options);

// vlhost process: sound through the module, the file's channels onto its audio inputs (see
// ModuleChannels), its text pins set by name.
struct ProcessOptions {
    std::string library = defaultLibraryPath();
    CurveOptions curve;
    PinOptions pins;
    std::string inPath;
    std::string outPath;
    std::string savedInputPath;
    std::int32_t block = 1024;
    double gainDb = 0.0;
    double seconds = 2.0;
    std::int32_t channels = 2;
    bool strict = false;
};
int runProcess(const ProcessOptions& options);

// vlhost panel: the editor on a panel of its own, dragged, painted and saved as a picture.
struct PanelOptions {
    std::string library = defaultLibraryPath();
    CurveOptions curve;
    PinOptions pins;
    std::string size;               // WxH, checked; empty: the size the editor asks for
    std::vector<std::string> drags; // X,Y:X,Y[:X,Y...], each checked
    bool hold = false;
    std::string pngPath = "panel.png";
    std::string rawPath;
};
int runPanel(const PanelOptions& options);

// vlhost play: the module's editor in a live window, with live sound laid onto its inputs as process lays it.
struct PlayOptions {
    std::string library = defaultLibraryPath();
    std::string inPath;
    CurveOptions curve;
    PinOptions pins;
    std::string size = "400x300"; // checked
    double gainDb = 0.0;
    std::int32_t block = 256;
    std::string device;
    bool noAudio = false;
    bool bypass = false;
    std::string saveShapePath;
    double seconds = 0.0;
    double bufferMs = 0.0; // the platform's default unless given (set where the option is added)
};
int runPlay(const PlayOptions& options);

// vlhost analyze: what a curve does to a sine, measured by running sines through the module's own
// process routine: figures on the terminal or as JSON, and a picture of four plots.
struct AnalyzeOptions {
    std::string library = defaultLibraryPath();
    CurveOptions curve;
    PinOptions pins;
    std::string compare; // a shape text or a preset's name (checked); empty: none
    double frequency = 1000.0;
    double level = -6.0;
    std::string sweep; // FROM:TO:STEP, checked; empty with sweepGiven: the default sweep
    bool sweepGiven = false;
    double rate = 48000.0;
    bool json = false;
    std::string picturePath;
    std::string plot = "all";
};
int runAnalyze(const AnalyzeOptions& options);

// vlhost presets: the named curves beside vlhost, each with its description and its THD at -6 dB,
// measured through the module as the list is made.
struct PresetsOptions {
    std::string library = defaultLibraryPath();
};
int runPresets(const PresetsOptions& options);

// vlhost bench: the module's current routine, called through its record, against plain loops, a
// per-sample std::floor peer and memcpy of the same buffers.
struct BenchOptions {
    std::string library = defaultLibraryPath();
    PinOptions pins;
    double samplesPerRun = 8.0e6;
    bool manyOnly = false; // only the figures of many processors called in turn
};
int runBench(const BenchOptions& options);

// vlhost validate: the host-side checks of a module library, one line each, closing on the tally. Each check
// runs in a child process of its own (vlhost started again with the hidden --run-check NAME) unless
// inProcess. Answers 0 when every check passed or was skipped, 1 when any failed (a check that crashed, hung
// or could not run among them), 2 when --only names no check or a --pin names no text pin.
struct ValidateOptions {
    std::string library = defaultLibraryPath();
    std::uint32_t seed = 0; // the command line sets one from the clock unless given
    std::string only;
    double timeLimit = 10.0; // seconds per check
    bool inProcess = false;
    bool list = false;
    std::string expect; // "waveshaper" or empty
    PinOptions pins;    // the texts every check's instances start with
    // The hidden options of a child of a run: run this one check here, or learn the library, reporting on
    // this verdict channel; a child's texts by pin number (INDEX=TEXT), as the parent resolved them.
    std::string childCheck;
    bool learn = false;
    std::string channel;
    std::vector<std::string> childTexts;
};
int runValidate(const ValidateOptions& options);

} // namespace vl::host::cli

/*
 * Turns the command line of vlhost into calls of the run functions, using CLI11. Each builder
 * makes a struct of options on the heap, lets the parser write into its fields by reference, and
 * returns the subcommand with a closure that calls the run function on that struct. The closure's
 * shared pointer is what keeps the fields alive, so the returned commands have to exist until
 * parsing is over, not just until the options are added. Checks run while parsing and answer an
 * empty text for a good value or the refusal to print. They see values that were given, not
 * defaults, so a field's initial value has to be valid by itself.
 */
#include "cli/VerbCommands.h"

#include "analyze/LevelSweep.h"
#include "cli/NewVerb.h"
#include "cli/NumberCheck.h"
#include "cli/PanelArguments.h"
#include "cli/Verbs.h"
#include "play/PlayWindow.h"
#include "sound/SoundFiles.h"
#include "validate/Check.h"
#include "validate/Runner.h"
#include "validate/VerdictChannel.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vl::host::cli {
namespace {

// A verb's subcommand with its --lib.
CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description,
                     std::string& library) {
    CLI::App* command = app.add_subcommand(name, description);
    // The default shown in the help is read from the field at this call, so library must already
    // hold its path here. No check is attached: a path that cannot be loaded comes to light when
    // the verb runs.
    command->add_option("--lib", library, "Module library to load")->capture_default_str();
    return command;
}

// --size WxH: each side from 1 to maxSide pixels; example shows the form in the refusal.
CLI::Option* addSizeOption(CLI::App* verb, std::string& size, const std::string& help,
                           const std::string& example, std::int32_t maxSide = maxPanelSide) {
    // The lambda runs during parsing, long after this function has returned, so it holds copies of
    // example and maxSide. A text that does not parse is refused before width and height are read.
    // Just the upper limit is compared here; the lower one rests on parsePanelSize.
    return verb->add_option("--size", size, help)->check([example, maxSide](const std::string& text) {
        std::optional<PanelSize> parsed = parsePanelSize(text);
        return parsed && parsed->width <= maxSide && parsed->height <= maxSide
                   ? std::string()
                   : "'" + text + "' is not WxH with each side from 1 to " + std::to_string(maxSide) +
                         " pixels, e.g. " + example;
    });
}

// --gain DB: applied to the input before the module, -120 to +60 dB.
CLI::Option* addGainOption(CLI::App* verb, double& gainDb) {
    // As amplitude factors the limits are 0.000001 (-120 dB) and 1000 (+60 dB).
    return verb->add_option("--gain", gainDb, "Gain applied to the input before the module, in dB")
        ->check(numberIn(-120.0, 60.0))
        ->capture_default_str();
}

// Returns the option so that addCurveOptions can exclude it against the other ways to give a
// curve. The presets are asked for inside the check, thus not before a --preset is parsed.
CLI::Option* addPresetOption(CLI::App* verb, std::string& name) {
    return verb
        ->add_option("--preset", name, "Named curve from the presets beside vlhost (see vlhost presets)")
        ->check([](const std::string& text) { return installedPresets().whyUnknown(text); });
}

// --shape, --preset and (withFile) --shape-file, one at a time; shapeHelp says what --shape does and what
// the verb takes without a curve.
void addCurveOptions(CLI::App* verb, CurveOptions& curve, const std::string& shapeHelp,
                     bool withFile = true) {
    CLI::Option* shapeOption = verb->add_option("--shape", curve.shape, shapeHelp);
    CLI::Option* presetOption = addPresetOption(verb, curve.preset);
    shapeOption->excludes(presetOption);
    // Empty text is a curve too: whether --shape stood at all (the verb's own facts of this kind are taken in
    // its final callback).
    verb->parse_complete_callback([&curve, shapeOption] { curve.shapeGiven = shapeOption->count() > 0; });
    // By now the exclusion of --shape against --preset and the callback for shapeGiven are in
    // place, so a verb without --shape-file has them too.
    if (!withFile) return;
    CLI::Option* fileOption =
        verb->add_option("--shape-file", curve.shapeFile, "File holding the shape text");
    // CLI11 records an exclusion on both options, so one call per pair is enough: shape with
    // preset above, then shape with file and file with preset here.
    shapeOption->excludes(fileOption);
    fileOption->excludes(presetOption);
}

// --pin NAME=TEXT, repeatable, one word each.
void addPinOption(CLI::App* verb, PinOptions& pins) {
    // Bound to a vector, the option would by default swallow several words after one --pin; the
    // limits below stop that, and TakeAll keeps the repeats. So --pin a=x --pin b=y leaves two
    // assignments, in that order. The check sees the text alone; whether the module has such a pin
    // can be told only once it is loaded.
    verb->add_option("--pin", pins.assignments,
                     "A text pin set by its name, NAME=TEXT (repeatable; see vlhost info)")
        ->check([](const std::string& text) { return pinAssignmentProblem(text); })
        ->expected(1)
        ->allow_extra_args(false) // one word per --pin: a second is no pin's assignment
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// The options' struct for a verb, kept alive by the run that reads it.
template <typename Options> std::shared_ptr<Options> optionsOf() {
    // The field initializers run here, so a struct with a library field calls defaultLibraryPath()
    // while the command line is being built, before anything is parsed.
    return std::make_shared<Options>();
}

// Pairs a subcommand with its run. Options is deduced from both the struct and the function, so
// joining a verb to another verb's run function does not compile. The closure copies the shared
// pointer, not the struct, and therefore sees the values that parsing writes later.
template <typename Options>
VerbCommand command(CLI::App* app, std::shared_ptr<Options> options, int (*run)(const Options&)) {
    return {app, [options, run] { return run(*options); }};
}

VerbCommand infoCommand(CLI::App& app) {
    auto o = optionsOf<InfoOptions>();
    CLI::App* verb = addCommand(
        app, "info", "Show the module's properties, its pins and the words of both records", o->library);
    return command(verb, o, runInfo);
}

// Without --in, inPath stays empty and the tone options describe the input instead; nothing here
// forbids giving both.
VerbCommand processCommand(CLI::App& app) {
    auto o = optionsOf<ProcessOptions>();
    CLI::App* verb = addCommand(app, "process",
                                "Run a sound file (or a generated test tone) through the module", o->library);
    addCurveOptions(verb, o->curve,
                    "The waveshaper's curve, its pin \"shape\", as shape text (default: a soft "
                    "saturation; empty or blank text, here or in the file, is the module's default, the "
                    "straight line)");
    addPinOption(verb, o->pins);
    // ExistingFile refuses a missing path or a folder while parsing. It holds for that moment
    // only, so opening the file can still fail later.
    verb->add_option("--in", o->inPath,
                     std::string(readableSoundFiles()) + " (default: a generated test tone)")
        ->check(CLI::ExistingFile);
    // Shared by both output options, so that a name of an unsuitable type is refused during
    // parsing, before any sound is processed.
    auto isSoundName = [](const std::string& path) { return soundFileTypeProblem(path); };
    verb->add_option("--out", o->outPath, "Sound file to write the module's output to")->check(isSoundName);
    verb->add_option("--save-input", o->savedInputPath,
                     "Sound file to write the input to, as the module received it")
        ->check(isSoundName);
    verb->add_flag("--strict", o->strict,
                   "Refuse an input file whose header and contents disagree (by default a warning)");
    verb->add_option("--block", o->block, "Block size in samples")
        ->check(numberIn(1, 65536))
        ->capture_default_str();
    addGainOption(verb, o->gainDb);
    verb->add_option(
            "--seconds", o->seconds,
            "Length of the generated test tone (for a module without an audio input, of what it renders)")
        ->check(numberIn(0.001, 3600.0))
        ->capture_default_str();
    verb->add_option("--channels", o->channels, "Channels of the generated test tone")
        ->check(numberIn(1, 64))
        ->capture_default_str();
    return command(verb, o, runProcess);
}

VerbCommand panelCommand(CLI::App& app) {
    auto o = optionsOf<PanelOptions>();
    CLI::App* verb = addCommand(
        app, "panel",
        "Open the editor, apply drags, paint the panel into a PNG and print the texts the editor wrote",
        o->library);
    // The closing false leaves --shape-file out for this verb, so curve.shapeFile keeps its
    // initial value.
    addCurveOptions(verb, o->curve,
                    "The waveshaper's curve, its pin \"shape\", before the editor opens (default: the "
                    "editor's own; empty or blank text is the module's default, the straight line)",
                    false);
    addPinOption(verb, o->pins);
    // No default is captured: an empty size stands for the size the editor asks for, which is
    // unknown until the module is loaded, so the help says it in words.
    addSizeOption(verb, o->size, "Panel size WxH in pixels (default: the size the editor asks for)",
                  "200x100");
    // Unlike --pin, this vector option has no limit on words, so several paths may follow one
    // --drag, and the check runs on each of them.
    verb->add_option(
            "--drag", o->drags,
            "Press at the first point, move through the others, release at the last (X,Y:X,Y[:X,Y...]); "
            "repeatable")
        ->check([](const std::string& text) {
            // The parse serves as a test of form: its points are dropped and the text itself is
            // stored. They are not held against the panel's size, which may not be known yet.
            return parseDragPath(text) ? std::string() : "expected X,Y:X,Y[:X,Y...], e.g. 100,50:110,45";
        });
    verb->add_flag("--hold", o->hold, "Do not release the last drag, so the coordinate read-out shows");
    verb->add_option("--out", o->pngPath, "PNG file to write")->capture_default_str();
    // Example: a pixel 0x00112233 lies in the file as the bytes 33 22 11 00, and a panel of
    // 200x100 takes 200 * 100 * 4 = 80000 bytes.
    verb->add_option("--raw", o->rawPath,
                     "Also write the raw pixels: W x H little-endian words 0x00RRGGBB, rows top down");
    return command(verb, o, runPanel);
}

VerbCommand playCommand(CLI::App& app) {
    auto o = optionsOf<PlayOptions>();
    CLI::App* verb = addCommand(app, "play",
                                "Open the editor in a live window and play the input through the module "
                                "(a module without an editor on a blank panel, one without an audio input "
                                "on its own); Space bypass, R reset, S save, Esc quit",
                                o->library);
    verb->add_option("--in", o->inPath,
                     std::string(readableSoundFiles()) + ", looped (default: a generated test tone)")
        ->check(CLI::ExistingFile);
    addCurveOptions(verb, o->curve,
                    "The waveshaper's curve, its pin \"shape\", before the editor opens (default: the "
                    "editor's own; empty or blank text is the module's default, the straight line)");
    addPinOption(verb, o->pins);
    // The window has its own limit in place of maxPanelSide. Here the size has a real default, so
    // it is captured for the help; being a default, it does not pass through the check.
    addSizeOption(verb, o->size,
                  "Window size WxH in pixels (on Windows at 100 %, scaled by the system's DPI)", "400x300",
                  play::maxWindowSide)
        ->capture_default_str();
    addGainOption(verb, o->gainDb);
    verb->add_option(
            "--block", o->block,
            "Block size: the most samples the module gets at a time (each device buffer is run as it "
            "comes, so a drag is heard as soon at any block)")
        ->check(numberIn(16, 8192))
        ->capture_default_str();
    // Must come before the option is added: the struct starts at 0.0, which is below the option's
    // range of 1 to 1000, and capture_default_str would otherwise show that 0 in the help.
    o->bufferMs = play::defaultDeviceBufferMs;
    verb->add_option("--buffer", o->bufferMs, "Sound queued at the audio device, in milliseconds")
        ->check(numberIn(1.0, 1000.0))
        ->capture_default_str();
    verb->add_option("--device", o->device, "Audio device name (default: the system's)");
    verb->add_flag("--no-audio", o->noAudio, "Open the window without sound");
    verb->add_flag("--bypass", o->bypass, "Start with bypass on");
    verb->add_option("--save-shape", o->saveShapePath,
                     "File that S writes the texts to: the shape text for the waveshaper, NAME=TEXT lines "
                     "for a module of several text pins (default: print them)");
    // The upper limit is one day. No default is captured, so the help does not show the field's
    // initial 0.
    verb->add_option("--seconds", o->seconds,
                     "End the run after this many seconds of sound, played out to the last frame")
        ->check(numberIn(0.0, 86400.0));
    return command(verb, o, runPlay);
}

// Sample rates the module is told, up to the oversampled run's 16 times the highest: a float holds them
// exactly. Frequencies up to the highest Nyquist; below the rate's is checked with the rate.
constexpr double lowestRate = 1000.0;
// 16 * 768000 = 12288000, which is below 2^24 = 16777216, the limit up to which a float holds each
// whole number. Raising this to 1048577 or more would break that.
constexpr double highestRate = 768000.0;

// The picture's kind by its name's extension, in any case.
#if defined(VL_HAVE_CAIRO)
std::string checkPictureName(const std::string& path) {
    // Takes the part from the last dot on, dot included: "a.v2.PNG" gives ".PNG", which passes
    // once lowered, while "plot" and a bare ".png" give an empty extension and are refused. The
    // path itself is stored as typed.
    std::string ext = std::filesystem::path(path).extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png" || ext == ".svg" ? std::string() : "the picture's name must end in .png or .svg";
}
#else
// Refuses whatever name is given, so --out always ends in this reason in such a build; --plot,
// which needs --out, cannot be used there either.
std::string checkPictureName(const std::string&) {
    return "this build draws no pictures: they need the native build of vlhost (cairo and its fonts are not "
           "packaged for Windows)";
}
#endif

// Adjacent literals join into one text, and the semicolon stands after the #endif so that the
// statement ends in both builds. An example of the moved frequency: at 48000 Hz a bin is 48000 /
// 16384 = 2.93 Hz wide, 1000 Hz would be 341.33 cycles, and the nearest odd whole number, 341,
// gives 999.02 Hz.
constexpr const char* analyzeDescription =
    "Measure what a curve does to a sine, through the module's own process routine. Any module with one\n"
    "audio input and one audio output is measured; the curve options are for one with a text pin 'shape'\n"
    "(the waveshaper), and the transfer plot is drawn where the output depends on the present input alone.\n"
    "The sine has a whole, odd number of cycles in 16384 samples, so the spectrum is exact without a\n"
    "window: the frequency moves to the nearest such one (the table says which), every harmonic lies on\n"
    "a bin of its own and the images of the harmonics above Nyquist on bins between them. Level 0 dB\n"
    "and 0 dBFS are a sine of amplitude 0.5 (5 V, the curve's full span). 'folding harmonics' is what\n"
    "the curve folds back at this rate: its harmonics above Nyquist, measured at 16 times the rate."
#if defined(_WIN32)
    "\nThis build reads the bins by exact projection and draws no pictures (--out): the FFT and plotting\n"
    "libraries are not packaged for Windows."
#endif
    ;

VerbCommand analyzeCommand(CLI::App& app) {
    auto o = optionsOf<AnalyzeOptions>();
    CLI::App* verb = addCommand(app, "analyze", analyzeDescription, o->library);
    addCurveOptions(verb, o->curve,
                    "Curve as shape text (default: the soft saturation; empty text is the straight line)");
    addPinOption(verb, o->pins);
    verb->add_option("--compare", o->compare, "Second curve, a shape text or a preset name, measured beside")
        ->check([](const std::string& value) {
            // A leading parenthesis marks shape text, which is let through without reading it
            // further; anything else has to be a known preset. The test for empty comes first
            // because front() on an empty string is undefined.
            if (!value.empty() && value.front() == '(') return std::string();
            return installedPresets().whyUnknown(value);
        });
    // The limit is the Nyquist frequency of the highest rate, 384000 Hz, since this check does not
    // know --rate. With the rate at 48000, a frequency of 30000 passes here although it lies above
    // that rate's 24000.
    verb->add_option("--freq", o->frequency, "Sine frequency in Hz, below Nyquist")
        ->check(numberIn(0.0, highestRate / 2.0))
        ->capture_default_str();
    verb->add_option("--level", o->level, "Input level in dB (0 dB = amplitude 0.5, 5 V)")
        ->check(numberIn(analyze::lowestLevel, analyze::highestLevel))
        ->capture_default_str();
    // expected(0, 1) lets --sweep stand without a value. The text is then empty, just as when the
    // option is absent, so the pointer is kept for the callback below, which tells the two apart
    // by the count.
    CLI::Option* sweep =
        verb->add_option("--sweep", o->sweep,
                         std::string("Also measure at each input level FROM:TO:STEP in dB (alone: ") +
                             analyze::defaultSweep + "), at most " + std::to_string(analyze::maxSweepLevels) +
                             " levels")
            ->expected(0, 1)
            ->check([](const std::string& value) {
                return value.empty() ? std::string() : analyze::readSweep(value).problem;
            });
    verb->add_option("--rate", o->rate, "Sample rate in Hz")
        ->check(numberIn(lowestRate, highestRate))
        ->capture_default_str();
    verb->add_flag("--json", o->json, "Write the figures as JSON (layout version 1) instead of the table");
    // Offered by both builds, so that the Windows one says why it draws no picture.
    CLI::Option* out =
        verb->add_option("--out", o->picturePath, "Picture of four plots to write, .png or .svg")
            ->check(checkPictureName);
    // The captured "all" does not count as given, so needs(out) takes effect only when --plot is
    // typed: --plot thd without --out is refused.
    verb->add_option("--plot", o->plot, "The picture's plots: all four, or one of them alone")
        ->check(CLI::IsMember({"all", "transfer", "period", "spectrum", "thd"}))
        ->needs(out)
        ->capture_default_str();
    // An app holds one parse_complete_callback, and addCurveOptions has set it on this verb;
    // setting it again here would replace it and leave curve.shapeGiven false. The plain pointer
    // stays valid because the returned command shares ownership of the struct.
    verb->final_callback([options = o.get(), sweep] { options->sweepGiven = sweep->count() > 0; });
    return command(verb, o, runAnalyze);
}

VerbCommand presetsCommand(CLI::App& app) {
    auto o = optionsOf<PresetsOptions>();
    CLI::App* verb = addCommand(
        app, "presets",
        "List the named curves beside vlhost with their description and THD of a 1 kHz sine at -6 dB "
        "(48 kHz), measured through the module (one that takes a curve: the waveshaper). A file that "
        "is no preset is listed with its reason, and the exit code is then 1",
        o->library);
    return command(verb, o, runPresets);
}

VerbCommand benchCommand(CLI::App& app) {
    auto o = optionsOf<BenchOptions>();
    CLI::App* verb =
        addCommand(app, "bench",
                   "Time the module's process routine against plain loops, a std::floor peer and memcpy "
                   "(each of the waveshaper's mappers: process_benchmark)",
                   o->library);
    // Held as a double, so counts beyond 32 bits fit. At the default of 8 million, the 15 rounds
    // of one figure come to 120 million samples.
    verb->add_option("--samples", o->samplesPerRun, "Samples per timed round of each figure (15 rounds each)")
        ->check(numberIn(1.0e3, 1.0e10))
        ->capture_default_str();
    verb->add_flag("--many", o->manyOnly,
                   "Only the figures of 256 processors called in turn, each with buffers of its own");
    addPinOption(verb, o->pins);
    return command(verb, o, runBench);
}

VerbCommand validateCommand(CLI::App& app) {
    auto o = optionsOf<ValidateOptions>();
    CLI::App* verb =
        addCommand(app, "validate",
                   "Run the host-side checks of the module, each in a process of its own: one line per "
                   "check, then 'N passed, N failed'",
                   o->library);
    // Any seed the clock gives; the run prints it first, so that --seed replays it.
    o->seed = std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
    // The range is the whole of the 32-bit field. The type is spelled out because the two literals
    // differ in type, one signed and one unsigned. No default is captured, as the clock's number
    // would change the help on each call.
    verb->add_option("--seed", o->seed, "Seed of the random inputs (default: from the clock)")
        ->check(numberIn<std::uint32_t>(0, 4294967295u));
    // Not checked while parsing: runValidate matches the text against the checks and answers 2
    // when none fits.
    verb->add_option("--only", o->only,
                     "Run only the check of this name, or the checks whose names contain it");
    // Up to a day: beyond that a limit means none.
    verb->add_option("--timeout", o->timeLimit,
                     "Seconds each check may take; a check without an answer by then fails (default: 10)")
        ->check(numberIn<double>(0.001, 86400.0));
    verb->add_flag("--in-process", o->inProcess,
                   "Run every check in this process, each on a thread of its own (for a debugger): a crash "
                   "or an exit ends the run, with the checks not run counted");
    // runValidate handles this first and returns before it touches the library, so the list can be
    // printed without a module.
    verb->add_flag("--list", o->list, "Print the checks, one a line with its group, and run none");
    verb->add_option("--expect", o->expect,
                     "Hold the module to the expectations of this module too (the waveshaper's run on the "
                     "waveshaper by themselves)")
        ->check(CLI::IsMember({std::string(validate::waveshaperGroup)}));
    addPinOption(verb, o->pins);
    // Hidden: what a child of a run does, and where it reports.
    verb->add_option(validate::childOption, o->childCheck)->group("");
    // The empty group keeps an option out of the help while it still parses. runValidate opens the
    // channel first, then looks at learn, then at childCheck, so learning wins if both are given.
    verb->add_flag(validate::learnOption, o->learn)->group("");
    verb->add_option(validate::channelOption, o->channel)->group("");
    // Takes one word per use and keeps the repeats, as --pin does. The INDEX=TEXT form is not
    // checked here: runValidate reads each word when it runs a child's check and answers 2 for one
    // that does not fit.
    verb->add_option(validate::childTextOption, o->childTexts)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group("");
    return command(verb, o, runValidate);
}

VerbCommand newCommand(CLI::App& app) {
    auto o = optionsOf<NewOptions>();
    // No --lib: the verb makes a module rather than loading one.
    CLI::App* verb =
        app.add_subcommand("new", "Write a new module project in folder NAME: a processor, an editor with "
                                  "one control, its description, a CMakeLists.txt that builds NAME.so / "
                                  "NAME.dll against the installed kit, and a test that validates it");
    // A name without dashes makes this a positional argument, and parsing fails when it is
    // missing. The rule on letters is just stated in the help here; runNew receives the name as
    // typed.
    verb->add_option("NAME", o->name, "The module's name: a-z first, then a-z, 0-9 or _")->required();
    return command(verb, o, runNew);
}

} // namespace

// A braced list is evaluated from left to right, unlike function arguments, so the calls add their
// subcommands in the order written, which is the order of the help. The vector copies the commands
// out of the list; the copied closures share the same structs, so the references held by the
// parser stay good.
std::vector<VerbCommand> addVerbCommands(CLI::App& app) {
    return {infoCommand(app),  processCommand(app),  panelCommand(app),
            playCommand(app),  analyzeCommand(app),  presetsCommand(app),
            benchCommand(app), validateCommand(app), newCommand(app)};
}

} // namespace vl::host::cli

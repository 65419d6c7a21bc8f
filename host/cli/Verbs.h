// The verbs of the vlhost command line. Each adds its subcommand and options to the app and runs when
// chosen; each verb's work is in its own file (InfoVerb.cpp, ProcessVerb.cpp, ...).
#pragma once

#include "cli/CurveOptions.h"
#include "cli/PinTexts.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl::host {
class SoundSource;
}

namespace vl::host::cli {

class Verb {
  public:
    virtual ~Verb() = default;
    // Adds the subcommand to app; every verb takes --lib.
    virtual void add(CLI::App& app) = 0;
    // The exit code: 0 done, 1 failed (the reason on standard error).
    virtual int run() = 0;
    bool chosen() const { return command && command->parsed(); }
    std::string name() const { return command ? command->get_name() : std::string(); }

  protected:
    CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description);
    std::string library;
    CLI::App* command = nullptr;
};

// The module library built beside the running vlhost.
std::string defaultLibraryPath();

// vlhost info: the module's description, its pins, and the words of both records.
class InfoVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;
};

// vlhost process: sound through the module, the file's channels onto its audio inputs (see
// ModuleChannels), its text pins set by name.
class ProcessVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    bool pathsNameDistinctFiles() const; // otherwise says which two name one file
    // The --in file, or a test tone of toneChannels (none for a module without an audio input).
    std::unique_ptr<SoundSource> openSource(std::int32_t toneChannels) const;
    bool damageAccepted(const SoundSource& source) const; // warns, or refuses with --strict

    CurveOptions curveOptions;
    PinOptions pinOptions;
    std::string inPath;
    std::string outPath;
    std::string savedInputPath;
    std::int32_t block = 1024;
    double gainDb = 0.0;
    double seconds = 2.0;
    std::int32_t channels = 2;
    bool strict = false;
};

// vlhost panel: the editor on a panel of its own, dragged, painted and saved as a picture.
class PanelVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    CurveOptions curveOptions;
    PinOptions pinOptions;
    std::string size;
    std::vector<std::string> drags;
    bool hold = false;
    std::string pngPath = "panel.png";
    std::string rawPath;
};

// vlhost play: the module's editor in a live window, with live sound through one processor per channel.
class PlayVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    std::string inPath;
    CurveOptions curveOptions;
    PinOptions pinOptions;
    std::string size = "400x300";
    double gainDb = 0.0;
    std::int32_t block = 256;
    std::string device;
    bool noAudio = false;
    bool bypass = false;
    std::string saveShapePath;
    double seconds = 0.0;
    double bufferMs = 0.0; // set to the platform's default when the option is added
};

// vlhost analyze: what a curve does to a sine, measured by running sines through the module's own
// process routine: figures on the terminal or as JSON, and a picture of four plots.
class AnalyzeVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    CurveOptions curveOptions;
    PinOptions pinOptions;
    std::string compare;
    double frequency = 1000.0;
    double level = -6.0;
    std::string sweep;
    CLI::Option* sweepOption = nullptr;
    double rate = 48000.0;
    bool json = false;
    std::string picturePath;
    std::string plot = "all";
};

// vlhost presets: the named curves beside vlhost, each with its description and its THD at -6 dB,
// measured through the module as the list is made.
class PresetsVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;
};

// vlhost bench: the module's current routine, called through its record, against a per-sample
// std::floor peer and memcpy of the same buffers.
class BenchVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    PinOptions pinOptions;
    double samplesPerRun = 8.0e6;
};

// vlhost validate: the host-side checks of a module library, one line each, closing on the tally. Each check
// runs in a child process of its own (vlhost started again with the hidden --run-check NAME) unless
// --in-process is given.
class ValidateVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    // 0 when every check passed or was skipped, 1 when any failed (a check that crashed, hung or could not
    // run among them), 2 when --only names no check.
    int run() override;

  private:
    std::uint32_t seed = 0;
    std::string only;
    double timeLimit = 10.0; // seconds per check
    bool inProcess = false;
    bool list = false;
    std::string expect;     // "waveshaper" or empty
    std::string childCheck; // the hidden options of a child of a run: run this one check here,
    bool learn = false;     // or learn the library,
    std::string channel;    // and report on this verdict channel
};

} // namespace vl::host::cli

// vlhost play: the module's editor in a live window, with live sound through one processor per channel.
#pragma once

#include "host/cli/CurveOptions.h"
#include "host/cli/Verb.h"

#include <cstdint>
#include <string>

namespace vl::host::cli {

class PlayVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    std::string inPath;
    CurveOptions curveOptions;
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

} // namespace vl::host::cli

// vlhost panel: the editor on a panel of its own, dragged, painted and saved as a picture.
#pragma once

#include "cli/CurveOptions.h"
#include "cli/Verb.h"

#include <string>
#include <vector>

namespace vl::host::cli {

class PanelVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    CurveOptions curveOptions;
    std::string size;
    std::vector<std::string> drags;
    bool hold = false;
    std::string pngPath = "panel.png";
    std::string rawPath;
};

} // namespace vl::host::cli

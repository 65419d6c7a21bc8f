// vlhost new NAME: a new module project in folder NAME/, ready to build against the installed kit for this
// system and for Windows, with a test that runs vlhost validate on its library.
#pragma once

#include "cli/Verbs.h"

#include <string>

namespace vl::host::cli {

class NewVerb : public Verb {
  public:
    void add(CLI::App& app) override;
    int run() override;

  private:
    std::string name;
};

// The project's text for module NAME: every placeholder of text replaced.
std::string fillTemplate(const std::string& text, const std::string& name);

} // namespace vl::host::cli

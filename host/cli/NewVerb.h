// vlhost new NAME: a new module project in folder NAME/, ready to build against the installed kit for this
// system and for Windows, with a test that runs vlhost validate on its library.
#pragma once

#include <string>

namespace vl::host::cli {

struct NewOptions {
    std::string name;
};
int runNew(const NewOptions& options);

// The project's text for module NAME: every placeholder of text replaced.
std::string fillTemplate(const std::string& text, const std::string& name);

} // namespace vl::host::cli

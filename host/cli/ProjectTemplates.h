// The files of a new module project (host/cli/templates/), compiled into vlhost. Names and texts hold the
// placeholders @name@ (the module's name), @Class@ (its class prefix), @id@ and @libraryNumber@.
#pragma once

#include <string>
#include <vector>

namespace vl::host::cli {

struct ProjectTemplate {
    const char* name; // file name in the project's folder
    const char* text;
};

const std::vector<ProjectTemplate>& projectTemplates();

} // namespace vl::host::cli

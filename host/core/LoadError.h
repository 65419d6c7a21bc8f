// A module library that cannot be used: the message names the file and the reason.
#pragma once

#include <stdexcept>
#include <string>

namespace vl::host {

class LoadError : public std::runtime_error {
  public:
    LoadError(const std::string& file, const std::string& reason)
        : std::runtime_error("'" + file + "': " + reason) {}
};

} // namespace vl::host

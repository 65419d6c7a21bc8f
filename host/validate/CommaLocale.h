// The process switched to a locale whose decimal point is a comma, when the system has one, for as long as
// the object lives; the "C" locale again afterwards. Both the C locale and the global C++ locale change.
#pragma once

#include <string>

namespace vl::host::validate {

class CommaLocale {
  public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return !chosen.empty(); }
    const std::string& name() const { return chosen; }
    bool cppLocaleToo() const { return cpp; } // the global C++ locale took the name as well

  private:
    std::string chosen;
    bool cpp = false;
};

} // namespace vl::host::validate

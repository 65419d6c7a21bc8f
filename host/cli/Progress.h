// A progress bar on standard error, drawn only when standard error is a terminal.
#pragma once

#include <cstdint>

namespace vl::host::cli {

class Progress {
  public:
    explicit Progress(std::int64_t total); // 0: unknown, no bar
    void show(std::int64_t done);
    void finish();

  private:
    std::int64_t total;
    int shown = -1;
    bool terminal;
};

} // namespace vl::host::cli

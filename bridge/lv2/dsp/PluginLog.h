// Messages of the plug-in for the user: through the host's log:log when it offers one, else on standard
// error. [any thread but the audio thread]
#pragma once

#include <lv2/log/log.h>
#include <lv2/urid/urid.h>

#include <string>

namespace vl::lv2 {

class PluginLog {
  public:
    PluginLog() = default;
    PluginLog(const LV2_Log_Log* log, LV2_URID_Map* map);

    void error(const std::string& text) const { write(errorType, text); }
    void note(const std::string& text) const { write(noteType, text); }

  private:
    void write(LV2_URID type, const std::string& text) const;

    const LV2_Log_Log* log = nullptr;
    LV2_URID errorType = 0;
    LV2_URID noteType = 0;
};

} // namespace vl::lv2

/*
 * Sends each message through the host's log, or through bridge::logLine when the constructor kept
 * no host log.
 */
#include "dsp/PluginLog.h"

#include "bridgecore/BridgeLog.h"

namespace vl::lv2 {

PluginLog::PluginLog(const LV2_Log_Log* host, LV2_URID_Map* map) {
    // Message types need the map, so a log without one leaves log null.
    if (!host || !map) return;
    log = host;
    errorType = map->map(map->handle, LV2_LOG__Error);
    noteType = map->map(map->handle, LV2_LOG__Note);
}

void PluginLog::write(LV2_URID type, const std::string& text) const {
    if (log)
        log->printf(log->handle, type, "vl-lv2: %s\n", text.c_str());
    else
        bridge::logLine("vl-lv2", text);
}

} // namespace vl::lv2

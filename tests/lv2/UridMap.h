// The URID map of the in-process LV2 hosts of the tests: URIs numbered from 1 in the order first asked for.
#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>

namespace vl::lv2::test {

class UridMap {
  public:
    LV2_URID map(const char* uri) {
        auto found = ids.find(uri);
        if (found != ids.end()) return found->second;
        const LV2_URID id = LV2_URID(ids.size() + 1);
        ids.emplace(uri, id);
        return id;
    }
    LV2_URID_Map* feature() { return &lv2Map; }

  private:
    static LV2_URID call(LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    }
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map lv2Map{this, call};
};

} // namespace vl::lv2::test

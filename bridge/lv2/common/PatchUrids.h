// The URIDs of the atoms and patch messages the bridge reads and writes, mapped once through the host's
// urid:map; all zero (and the messages ignored) when the host offers no map.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

namespace vl::lv2 {

struct PatchUrids {
    LV2_URID atomString = 0;
    LV2_URID atomUrid = 0;
    LV2_URID atomObject = 0;
    LV2_URID atomBlank = 0;
    LV2_URID atomEventTransfer = 0;
    LV2_URID patchSet = 0;
    LV2_URID patchGet = 0;
    LV2_URID patchProperty = 0;
    LV2_URID patchValue = 0;

    bool mapped() const { return patchSet != 0; }

    static PatchUrids map(LV2_URID_Map* map) {
        PatchUrids u;
        if (!map) return u;
        auto m = [map](const char* uri) { return map->map(map->handle, uri); };
        u.atomString = m(LV2_ATOM__String);
        u.atomUrid = m(LV2_ATOM__URID);
        u.atomObject = m(LV2_ATOM__Object);
        u.atomBlank = m(LV2_ATOM__Blank);
        u.atomEventTransfer = m(LV2_ATOM__eventTransfer);
        u.patchSet = m(LV2_PATCH__Set);
        u.patchGet = m(LV2_PATCH__Get);
        u.patchProperty = m(LV2_PATCH__property);
        u.patchValue = m(LV2_PATCH__value);
        return u;
    }
};

} // namespace vl::lv2

// The process-wide table of GDI objects. A handle is the slot number plus one in the low 16 bits and the
// slot's generation above, so handles stay small integers and a stale one does not reach a reused slot.
// Every caller holds the lock for the whole of its operation.
#pragma once

#include "gdi/GdiObject.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace vl {

class HandleTable {
  public:
    static HandleTable& instance();

    std::mutex& lock() { return mutex; }

    // The new object's handle, or 0 when the table is full.
    std::uint32_t add(const GdiObject& object);
    // The live object (deletion perhaps pending) behind the handle if it is of that kind, else null.
    GdiObject* find(std::uint32_t handle, ObjectKind kind);
    // The live pen, brush or font behind the handle, else null.
    GdiObject* findDrawingObject(std::uint32_t handle);
    std::uint32_t stockObject(int which) const;

    // Selection bookkeeping: an object whose deletion is pending goes once nothing selects it.
    void selected(std::uint32_t handle);
    void deselected(std::uint32_t handle);
    // DeleteObject: false for a handle that is not a live pen, brush or font.
    bool remove(std::uint32_t handle);
    // DeleteDC: its selections end first.
    bool removeDeviceContext(std::uint32_t handle);

    int liveDrawingObjects() const;

  private:
    HandleTable();
    GdiObject* slotOf(std::uint32_t handle);
    void release(std::uint32_t handle);

    std::mutex mutex;
    std::deque<GdiObject> slots; // a deque keeps references valid while it grows
    std::deque<std::uint32_t> freeSlots;
    std::uint32_t stock[SYSTEM_FONT + 1] = {};
};

} // namespace vl

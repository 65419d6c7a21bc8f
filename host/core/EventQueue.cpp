/*
 * Inserts each event at its sorted place, within the room reserved up front.
 */
#include "core/EventQueue.h"

#include <algorithm>

namespace vl::host {

bool EventQueue::push(const HostEvent& event, std::uint64_t due) {
    if (full()) return false;
    // With clocks 5, 5, 9 queued, a new 5 lands just before the 9.
    auto at = std::upper_bound(pending.begin(), pending.end(), due,
                               [](std::uint64_t d, const Pending& p) { return d < p.due; });
    pending.insert(at, Pending{due, event});
    return true;
}

} // namespace vl::host

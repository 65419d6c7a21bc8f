// Host events waiting for their sample clock, and the splitting of one audio block where they fall. The
// room for every event is taken up front, so that queueing on the audio thread allocates nothing.
#pragma once

#include "vl/vl_processor.h"

#include <cstdint>
#include <vector>

namespace vl::host {

class EventQueue {
  public:
    static constexpr std::size_t capacity = 1024; // events beyond this are refused

    EventQueue() { pending.reserve(capacity); }

    // Queues event for clock due, after every event due at the same clock or earlier; false when full.
    bool push(const HostEvent& event, std::uint64_t due);
    bool full() const { return pending.size() >= capacity; }
    // True when an event waits that is due before clock.
    bool dueBefore(std::uint64_t clock) const { return !pending.empty() && pending.front().due < clock; }
    // True when an event waits that is due by clock.
    bool dueBy(std::uint64_t clock) const { return !pending.empty() && pending.front().due <= clock; }

    // Runs a block of frames samples that starts at clock start as stretches: before each stretch every
    // event due by its first sample goes to deliver(event), and a stretch ends where the next queued event
    // falls. stretch(offset, count) runs samples [offset, offset + count) of the block; beginStretch(offset)
    // is told where the clock stands before each delivery. Events that deliver queues come due in turn.
    template <typename BeginStretch, typename Deliver, typename Stretch>
    void runBlock(std::uint64_t start, std::int32_t frames, BeginStretch beginStretch, Deliver deliver,
                  Stretch stretch) {
        std::int32_t position = 0;
        for (;;) {
            beginStretch(position);
            deliverDue(start + std::uint64_t(position), deliver);
            if (position >= frames) break;
            std::int32_t end = frames;
            if (!pending.empty() && pending.front().due < start + std::uint64_t(frames))
                end = std::int32_t(pending.front().due - start);
            stretch(position, end - position);
            position = end;
        }
    }

    // Every event due by now, in order, to deliver(event).
    template <typename Deliver> void deliverDue(std::uint64_t now, Deliver deliver) {
        while (!pending.empty() && pending.front().due <= now) {
            const HostEvent next = pending.front().event;
            pending.erase(pending.begin());
            deliver(next);
        }
    }

  private:
    struct Pending {
        std::uint64_t due;
        HostEvent event;
    };
    std::vector<Pending> pending; // in order of due clock; equal clocks in order of arrival
};

} // namespace vl::host

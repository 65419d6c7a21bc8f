// One value handed from one thread to another without a lock and without allocating: the writer fills its
// own slot and swaps it with the middle one; the reader swaps its slot with the middle one when a fresh value
// waits there. Each side only ever touches the slot it holds, so a value is never read while written.
// Exactly one writer thread and one reader thread at a time.
#pragma once

#include <atomic>
#include <cstdint>

namespace vl::bridge {

template <typename T> class TripleBuffer {
  public:
    // [writer] the slot to fill before publish().
    T& writing() noexcept { return slots[back]; }
    // [writer] hands the filled slot to the reader; a value the reader has not taken yet is replaced.
    void publish() noexcept {
        back = std::uint8_t(middle.exchange(std::uint8_t(back | fresh), std::memory_order_acq_rel) & index);
    }

    // [reader] true when a value was published since the last take; reading() then shows it.
    bool take() noexcept {
        if (!(middle.load(std::memory_order_acquire) & fresh)) return false;
        front = std::uint8_t(middle.exchange(front, std::memory_order_acq_rel) & index);
        return true;
    }
    // [reader] true when a value was published since the last take, taking nothing.
    bool waiting() const noexcept { return middle.load(std::memory_order_acquire) & fresh; }
    // [reader] the value last taken (a default T before any).
    const T& reading() const noexcept { return slots[front]; }

  private:
    static constexpr std::uint8_t index = 3, fresh = 4;
    T slots[3] = {};
    std::uint8_t back = 0;               // the writer's
    std::atomic<std::uint8_t> middle{1}; // shared: a slot index and the fresh mark
    std::uint8_t front = 2;              // the reader's
};

} // namespace vl::bridge

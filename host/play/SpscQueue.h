// A bounded queue between exactly one producer thread and one consumer thread, without locks: each side
// owns one index and publishes it with release order, so a value is complete before the other side sees
// it. Holds Capacity - 1 values; push and pop never allocate and never wait.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace vl::host {

template <typename T, std::size_t Capacity> class SpscQueue {
    static_assert(Capacity >= 2, "one slot always stays empty");
    static_assert(std::is_trivially_copyable_v<T>, "values are copied in and out as they are");

  public:
    // [producer] false when full: the value is not taken.
    bool push(const T& value) noexcept {
        const std::size_t tail = back.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) % Capacity;
        if (next == front.load(std::memory_order_acquire)) return false;
        slots[tail] = value;
        back.store(next, std::memory_order_release);
        return true;
    }

    // [consumer] false when empty.
    bool pop(T& value) noexcept {
        const std::size_t head = front.load(std::memory_order_relaxed);
        if (head == back.load(std::memory_order_acquire)) return false;
        value = slots[head];
        front.store((head + 1) % Capacity, std::memory_order_release);
        return true;
    }

  private:
    std::array<T, Capacity> slots{};
    alignas(64) std::atomic<std::size_t> front{0}; // next slot to read, written by the consumer
    alignas(64) std::atomic<std::size_t> back{0};  // next slot to write, written by the producer
};

} // namespace vl::host

// A bounded queue between exactly one producer thread and one consumer thread, without locks: each side
// owns one index and publishes it with release order, so a value is complete before the other side sees
// it. Holds capacity - 1 values (Capacity, or the capacity it is made with when that is 0); push and pop
// never allocate and never wait.
#pragma once

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace vl::host {

template <typename T, std::size_t Capacity = 0> class SpscQueue {
    static_assert(Capacity == 0 || Capacity >= 2, "one slot always stays empty");
    static_assert(std::is_trivially_copyable_v<T>, "values are copied in and out as they are");

  public:
    // Allocates its slots here, once.
    explicit SpscQueue(std::size_t capacity = Capacity) : slots(capacity) {
        if (capacity < 2) throw std::invalid_argument("a queue needs two slots: one always stays empty");
    }

    // [producer] false when full: the value is not taken.
    bool push(const T& value) noexcept {
        const std::size_t tail = back.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) % slots.size();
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
        front.store((head + 1) % slots.size(), std::memory_order_release);
        return true;
    }

  private:
    std::vector<T> slots;
    alignas(64) std::atomic<std::size_t> front{0}; // next slot to read, written by the consumer
    alignas(64) std::atomic<std::size_t> back{0};  // next slot to write, written by the producer
};

} // namespace vl::host

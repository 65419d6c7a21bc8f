// The texts of a module's text pins on their way to the host's audio thread: the main thread (or whichever
// one thread restores state) publishes a text into a triple buffer, numbered; at the start of its next block
// the audio thread takes it into one of two slots of its own and points every processor's pin variable at it,
// so that a processor never sees a text being written. A text that arrives on the audio thread itself (a
// message in the host's event stream) is set there the same way. Nothing here allocates after construction.
#pragma once

#include "bridgecore/TextSlot.h"
#include "bridgecore/TripleBuffer.h"
#include "core/Instance.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl::bridge {

class TextHandOver {
  public:
    // One hand-over per text pin, in the order given.
    explicit TextHandOver(const std::vector<std::int32_t>& textPins);

    // [main thread] hands text (at most maxTextBytes) to the audio thread; false, nothing handed, if longer.
    bool publish(std::size_t k, const char* text, std::size_t length) noexcept;
    bool publish(std::size_t k, const std::string& text) noexcept {
        return publish(k, text.data(), text.size());
    }
    // [main thread] how many texts of hand-over k were published: the number of the last one.
    std::uint64_t publishes(std::size_t k) const { return pins[k]->publishes; }

    // [audio thread, processing off] makes texts the current ones without telling the processors: they were
    // opened on them. Every processor of instance is pointed at the bridge's copy.
    void start(host::Instance& instance, const std::vector<std::string>& texts) noexcept;
    // [audio thread] takes every text published since the last block: the processors of instance point at
    // it and hear of a changed pin. No allocation, lock or print.
    void take(host::Instance& instance) noexcept;
    // [audio thread] true when some text was published since the last take: a block with none needs no take.
    // Nearly every block reads one counter here rather than every pin's buffer: the pins are only looked at
    // when something was published since they were last found all taken.
    bool waiting() noexcept {
        const std::uint64_t now = publishedCount.load(std::memory_order_acquire);
        if (now == scannedCount) return false;
        for (const auto& pin : pins)
            if (pin->published.waiting()) return true;
        scannedCount = now; // every text counted in now was taken
        return false;
    }
    // [audio thread] the same for hand-over k alone; true when a text was taken.
    bool take(host::Instance& instance, std::size_t k) noexcept;
    // [audio thread] text k becomes the current one at once, as a taken one does; false, nothing changed, for
    // a text longer than maxTextBytes.
    bool set(host::Instance& instance, std::size_t k, const char* text, std::size_t length) noexcept;
    // [audio thread] the current text of hand-over k, and the number of the last published text taken.
    const TextSlot& current(std::size_t k) const { return pins[k]->audio[pins[k]->current]; }
    std::uint64_t taken(std::size_t k) const { return pins[k]->taken; }

    std::size_t size() const { return pins.size(); }

  private:
    struct Numbered {
        TextSlot text;
        std::uint64_t number = 0;
    };
    struct Pin {
        std::int32_t pin = 0;
        TripleBuffer<Numbered> published;
        std::uint64_t publishes = 0; // main thread
        TextSlot audio[2];           // audio thread from here on
        int current = 0;
        std::uint64_t taken = 0;
    };
    void point(host::Instance& instance, Pin& pin, bool report) noexcept;

    std::vector<std::unique_ptr<Pin>> pins;
    // Texts published on all pins, counted after each is in its buffer (main thread, released), and the count
    // at which the audio thread last found every pin taken.
    std::atomic<std::uint64_t> publishedCount{0};
    std::uint64_t scannedCount = 0;
};

} // namespace vl::bridge

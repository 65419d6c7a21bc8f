// The texts of a module's text pins on their way from the host's main thread to its audio thread: the main
// thread publishes a text into a triple buffer; at the start of its next block the audio thread takes it into
// one of two slots of its own and points every processor's pin variable at it, so that a processor never
// sees a text being written. Nothing here allocates after construction.
#pragma once

#include "bridgecore/TextSlot.h"
#include "bridgecore/TripleBuffer.h"
#include "core/Instance.h"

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
    bool publish(std::size_t k, const std::string& text) noexcept;

    // [audio thread, processing off] makes texts the current ones without telling the processors: they were
    // opened on them. Every processor of instance is pointed at the bridge's copy.
    void start(host::Instance& instance, const std::vector<std::string>& texts) noexcept;
    // [audio thread] takes every text published since the last block: the processors of instance point at
    // it and hear of a changed pin. No allocation, lock or print.
    void take(host::Instance& instance) noexcept;

    std::size_t size() const { return pins.size(); }

  private:
    struct Pin {
        std::int32_t pin = 0;
        TripleBuffer<TextSlot> published;
        TextSlot audio[2];
        int current = 0;
    };
    void point(host::Instance& instance, Pin& pin, bool report) noexcept;

    std::vector<std::unique_ptr<Pin>> pins;
};

} // namespace vl::bridge

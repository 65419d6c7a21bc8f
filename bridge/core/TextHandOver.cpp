/*
 * Carries each pin's text from the publishing thread to the audio thread and points the processors
 * at it. Published texts pass through the pin's triple buffer; take copies the newest into the
 * pin's idle audio slot through set, and point then tells the processors. Before the first take,
 * start brings both sides to the given texts.
 */
#include "bridgecore/TextHandOver.h"

namespace vl::bridge {

TextHandOver::TextHandOver(const std::vector<std::int32_t>& textPins) {
    for (std::int32_t pin : textPins) {
        // A Pin holds an atomic and cannot be moved, so the vector keeps pointers.
        pins.push_back(std::make_unique<Pin>());
        pins.back()->pin = pin;
    }
}

bool TextHandOver::publish(std::size_t k, const char* text, std::size_t length) noexcept {
    if (k >= pins.size() || length > maxTextBytes) return false;
    Pin& pin = *pins[k];
    Numbered& next = pin.published.writing();
    next.text.assign(text, length);
    // Numbers count replaced texts too: after three publishes without a take, taken goes from 0 to
    // 3.
    next.number = ++pin.publishes;
    pin.published.publish();
    publishedCount.fetch_add(1, std::memory_order_release);
    return true;
}

void TextHandOver::point(host::Instance& instance, Pin& pin, bool report) noexcept {
    const char* text = pin.audio[pin.current].chars;
    // Only a processor whose pointTextPin returns true hears of the change.
    for (const auto& processor : instance.processors())
        if (processor->pointTextPin(pin.pin, text) && report) processor->reportPin(pin.pin, VL_PLUG_CHANGED);
}

void TextHandOver::start(host::Instance& instance, const std::vector<std::string>& texts) noexcept {
    for (std::size_t k = 0; k < pins.size(); ++k) {
        Pin& pin = *pins[k];
        while (pin.published.take()) {
        } // what waits is older than texts
        pin.taken = pin.published.reading().number;
        pin.audio[pin.current].assign(k < texts.size() ? texts[k] : std::string());
        point(instance, pin, false);
    }
}

bool TextHandOver::set(host::Instance& instance, std::size_t k, const char* text,
                       std::size_t length) noexcept {
    Pin& pin = *pins[k];
    // The processors still point at the current slot, so the new text is written into the other
    // one.
    const int next = 1 - pin.current;
    if (!pin.audio[next].assign(text, length)) return false;
    pin.current = next;
    point(instance, pin, true);
    return true;
}

bool TextHandOver::take(host::Instance& instance, std::size_t k) noexcept {
    Pin& pin = *pins[k];
    if (!pin.published.take()) return false;
    const Numbered& fresh = pin.published.reading();
    pin.taken = fresh.number;
    set(instance, k, fresh.text.chars, fresh.text.length);
    return true;
}

void TextHandOver::take(host::Instance& instance) noexcept {
    for (std::size_t k = 0; k < pins.size(); ++k)
        take(instance, k);
}

} // namespace vl::bridge

#include "bridgecore/TextHandOver.h"

namespace vl::bridge {

TextHandOver::TextHandOver(const std::vector<std::int32_t>& textPins) {
    for (std::int32_t pin : textPins) {
        pins.push_back(std::make_unique<Pin>());
        pins.back()->pin = pin;
    }
}

bool TextHandOver::publish(std::size_t k, const std::string& text) noexcept {
    if (k >= pins.size() || text.size() > maxTextBytes) return false;
    Pin& pin = *pins[k];
    pin.published.writing().assign(text);
    pin.published.publish();
    return true;
}

void TextHandOver::point(host::Instance& instance, Pin& pin, bool report) noexcept {
    const char* text = pin.audio[pin.current].chars;
    for (const auto& processor : instance.processors())
        if (processor->pointTextPin(pin.pin, text) && report) processor->reportPin(pin.pin, VL_PLUG_CHANGED);
}

void TextHandOver::start(host::Instance& instance, const std::vector<std::string>& texts) noexcept {
    for (std::size_t k = 0; k < pins.size(); ++k) {
        Pin& pin = *pins[k];
        while (pin.published.take()) {
        } // what waits is older than texts
        pin.audio[pin.current].assign(k < texts.size() ? texts[k] : std::string());
        point(instance, pin, false);
    }
}

void TextHandOver::take(host::Instance& instance) noexcept {
    for (auto& p : pins) {
        Pin& pin = *p;
        if (!pin.published.take()) continue;
        const TextSlot& fresh = pin.published.reading();
        const int next = 1 - pin.current;
        pin.audio[next].assign(fresh.chars, fresh.length);
        pin.current = next;
        point(instance, pin, true);
    }
}

} // namespace vl::bridge

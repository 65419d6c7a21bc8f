// The host's copy of a module instance's pin values: texts (pin 0 holds the curve) and 32-bit values.
// The host owns every text; the address of a pin's text stays valid until that pin is written again.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vl::host {

class PinStore {
  public:
    // The pin's text; an empty text for a pin never written.
    const std::string& text(std::int32_t pin);
    void setText(std::int32_t pin, std::string value) { texts[pin] = std::move(value); }

    // The pin's 32-bit value as stored (an integer or the bits of a float); 0 for a pin never written.
    std::uint32_t value(std::int32_t pin) const;
    void setValue(std::int32_t pin, std::uint32_t bits) { values[pin] = bits; }

  private:
    std::map<std::int32_t, std::string> texts;
    std::map<std::int32_t, std::uint32_t> values;
};

} // namespace vl::host

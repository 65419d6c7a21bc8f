// The gain as pin 0 ("gain") carries it: decibels as text with "." as the decimal point, for example "6.0".
// Processor and editor share nothing but this.
#pragma once

#include <string>

namespace vl {

constexpr float minGainDb = -24.0f;
constexpr float maxGainDb = 24.0f;

// The decibels at the start of text, clamped to -24..+24; a text that starts with no number (empty text and
// no text included) is 0 dB. Reads the text where it lies and allocates nothing: the audio thread calls it.
float readGainText(const char* text);

// The gain with one decimal, an exact tie away from zero; a gain that rounds to zero is "0.0", unsigned.
std::string formatGainText(float db);

// The factor a gain multiplies samples by: 10^(dB / 20), in double precision, rounded once to float.
float gainFactor(float db);

} // namespace vl

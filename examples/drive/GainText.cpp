#include "drive/GainText.h"

#include "text/DecimalText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vl {

float readGainText(const char* text) {
    if (!text) return 0.0f;
    // No number reads 0; beyond the float range reads as an infinity, which the clamp brings back.
    return std::clamp(readDecimal(text, text + std::strlen(text)), minGainDb, maxGainDb);
}

std::string formatGainText(float db) {
    std::string text;
    appendOneDecimal(text, double(db));
    if (text == "-0.0") text = "0.0";
    return text;
}

float gainFactor(float db) {
    return static_cast<float>(std::pow(10.0, double(db) / 20.0));
}

} // namespace vl

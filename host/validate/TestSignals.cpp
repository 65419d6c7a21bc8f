/*
 * Builds the float samples that the checks feed to a processor. fillMixed draws from the list of
 * hostileSamples, and its randomness comes from the caller's generator alone, so the generator's
 * state on entry decides the whole result.
 */
#include "validate/TestSignals.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace vl::host::validate {

// Copies the bits unchanged, where a cast would convert the number: 0x3F800000 gives 1.0f.
float fromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::vector<float> hostileSamples() {
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<float> samples = {0.0f, -0.0f, 0.1f, -0.25f, 0.333333f, 0.5f, -0.5f, 1.0f, -1.0f, 10.0f,
                                  -10.0f, 1.0e10f, -1.0e10f, FLT_MAX, -FLT_MAX, infinity, -infinity,
                                  std::nanf(""), -std::nanf(""), fromBits(0x7F800001u), fromBits(0xFF800001u),
                                  fromBits(0x7FFFFFFFu), FLT_TRUE_MIN, -FLT_TRUE_MIN, 1.0e-40f, -1.0e-40f,
                                  FLT_MIN, -FLT_MIN, std::nextafter(0.5f, 0.0f), std::nextafter(0.5f, 1.0f),
                                  std::nextafter(-0.5f, -1.0f), std::nextafter(-0.5f, 0.0f),
                                  -0.5f - 1.0f / 1024.0f, 0.5f - 1.0f / 1024.0f, 0.8f, -0.7f,
                                  // Positions far beyond an int, and just beyond the table.
                                  3.0e9f, -3.0e9f, 0.5f + 1.0f / 512.0f};
    // Steps of 1/512 are exact in a float: n = 0 gives -0.5, 256 gives 0 and 512 gives 0.5.
    for (int n = 0; n <= 512; ++n)
        samples.push_back(float(n) / 512.0f - 0.5f);
    return samples;
}

void fillMixed(float* samples, std::int32_t count, std::mt19937& random) {
    // Built on the first call and then shared by later ones, so it must stay const.
    static const std::vector<float> hostile = hostileSamples();
    std::uniform_real_distribution<float> noise(-0.75f, 0.75f);
    std::uniform_int_distribution<int> kind(0, 9);
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, hostile.size() - 1);
    std::uniform_int_distribution<int> entry(0, 512);
    for (std::int32_t i = 0; i < count; ++i) {
        // Of the ten equally likely values, 0 to 5 give noise, 6 and 7 a hostile sample, 8 a table
        // position and 9 raw bits.
        int k = kind(random);
        if (k < 6)
            samples[i] = noise(random);
        else if (k < 8)
            samples[i] = hostile[pick(random)];
        else if (k < 9)
            samples[i] = float(entry(random)) / 512.0f - 0.5f;
        else
            samples[i] = fromBits(std::uint32_t(random()));
    }
}

} // namespace vl::host::validate

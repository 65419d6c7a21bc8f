/*
 * Turns the body of a WAV format chunk into a checked WavFormat, then uses that to convert stored
 * samples to floats. The parser admits only the encodings and widths that the decoder handles, so
 * the decoder does no checks of its own and must be given a format that passed the parser.
 */
#include "sound/WavFormat.h"

#include "sound/LittleEndian.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace vl::host {
namespace {

constexpr std::uint32_t tagPcm = 1;
constexpr std::uint32_t tagFloat = 3;
constexpr std::uint32_t tagExtensible = 0xFFFE;

[[noreturn]] void refuse(const std::string& why) {
    throw std::runtime_error(why);
}

std::string hex4(std::uint32_t value) {
    const char* digits = "0123456789ABCDEF";
    std::string text = "0x";
    // Goes from the highest four bits to the lowest, so leading zeros stay: 85 gives "0x0055".
    for (int shift = 12; shift >= 0; shift -= 4)
        text += digits[(value >> shift) & 0xF];
    return text;
}

} // namespace

WavFormat parseWavFormat(const unsigned char* body, std::size_t present) {
    // The fields read below end at byte 16; the extensible tag at byte 24 needs the longer check
    // further down.
    if (present < 16) refuse("format chunk too short (" + std::to_string(present) + " bytes)");
    std::uint32_t tag = readLittleEndian(body, 2);
    WavFormat format;
    format.channels = std::int32_t(readLittleEndian(body + 2, 2));
    std::uint32_t rate = readLittleEndian(body + 4, 4);
    format.bits = std::int32_t(readLittleEndian(body + 14, 2));
    if (tag == tagExtensible) {
        if (present < 40) refuse("extensible format chunk too short (" + std::to_string(present) + " bytes)");
        tag = readLittleEndian(body + 24, 2); // the sub-format GUID's first two bytes
    }
    if (format.channels == 0) refuse("the format chunk says 0 channels");
    // The rate is stored unsigned but kept as a signed 32-bit number, so larger values are refused
    // before the cast.
    if (rate == 0 || rate > 0x7FFFFFFFu) refuse("sample rate " + std::to_string(rate) + " Hz");
    format.sampleRate = std::int32_t(rate);
    const int bits = format.bits;
    if (tag == tagPcm) {
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            refuse("PCM of " + std::to_string(bits) + " bits (8, 16, 24 and 32 are read)");
        format.encoding = WavEncoding::pcm;
    } else if (tag == tagFloat) {
        if (bits != 32 && bits != 64)
            refuse("float of " + std::to_string(bits) + " bits (32 and 64 are read)");
        format.encoding = WavEncoding::ieeeFloat;
    } else {
        // A type of its own, because openSoundSource on the native build catches it to hand the
        // file to libsndfile. Bad channels or rates are refused earlier, as plain runtime errors.
        throw UnreadWavEncoding("format " + hex4(tag) + " (PCM and IEEE float are read)");
    }
    return format;
}

void decodeWavSamples(const WavFormat& format, const unsigned char* bytes, std::size_t count, float* into) {
    // Samples are taken as packed, each starting where the last one ended; the accepted bit counts
    // are all multiples of 8.
    const std::size_t width = std::size_t(format.bits / 8);
    for (std::size_t i = 0; i < count; ++i, bytes += width) {
        if (format.encoding == WavEncoding::ieeeFloat) {
            if (width == 4) {
                std::uint32_t word = readLittleEndian(bytes, 4);
                // The word already holds the float's bits, so they are copied, not converted; no
                // clamping is done.
                std::memcpy(&into[i], &word, 4);
            } else {
                std::uint64_t word =
                    std::uint64_t(readLittleEndian(bytes + 4, 4)) << 32 | readLittleEndian(bytes, 4);
                double value;
                std::memcpy(&value, &word, 8);
                into[i] = float(value);
            }
            continue;
        }
        switch (width) {
        // Byte 0 gives -1.0, 128 gives 0 and 255 gives 0.9921875.
        case 1: into[i] = float(int(bytes[0]) - 128) * (1.0f / 128.0f); break; // 8-bit PCM is unsigned
        case 2: into[i] = float(std::int16_t(readLittleEndian(bytes, 2))) * (1.0f / 32768.0f); break;
        case 3:
            // Shifting up and back down spreads the sign bit: 0xFFFFFF becomes 0xFFFFFF00, which
            // is -256, and then -1.
            into[i] = float(std::int32_t(readLittleEndian(bytes, 3) << 8) >> 8) * (1.0f / 8388608.0f);
            break;
        default: into[i] = float(std::int32_t(readLittleEndian(bytes, 4))) * (1.0f / 2147483648.0f); break;
        }
    }
}

} // namespace vl::host

// The Windows build's WAV reader, from bytes made here: each sample format read and scaled as libsndfile
// scales it, the extensible header, chunks it skips, and the files it refuses.
#include "play/WavReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace vl::host::play {
namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low bytes of value, least significant first, as RIFF stores numbers; higher bits are
// dropped. With bytes = 2, 48000 (0xBB80) becomes 80 BB. At most 4 bytes may be asked for, since a
// shift by 32 is undefined for this type.
void put(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back((unsigned char)(value >> (8 * i)));
}

void chunk(Bytes& out, const char* id, const Bytes& body) {
    out.insert(out.end(), id, id + 4);
    put(out, std::uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start on even offsets. The size written above leaves the pad out: a body of 3
    // bytes stores size 3 but takes 4 bytes.
    if (body.size() & 1) out.push_back(0);
}

Bytes wav(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, const Bytes& samples,
          bool extensible = false, bool extraChunk = false) {
    Bytes format;
    put(format, extensible ? 0xFFFE : tag, 2);
    put(format, channels, 2);
    put(format, 48000, 4);
    // Bytes per second: 2 channels of 16 bits give 192000. The line after it holds the bytes of
    // one frame, 4 in that case.
    put(format, 48000u * channels * bits / 8, 4);
    put(format, channels * bits / 8, 2);
    put(format, bits, 2);
    if (extensible) {
        put(format, 22, 2);   // extra bytes
        put(format, bits, 2); // valid bits
        put(format, 0, 4);    // channel mask
        put(format, tag, 2);  // sub-format GUID, whose first two bytes are the format tag
        const unsigned char rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        format.insert(format.end(), rest, rest + 14);
    }
    Bytes body = {'W', 'A', 'V', 'E'};
    chunk(body, "fmt ", format);
    if (extraChunk) chunk(body, "LIST", Bytes{'a', 'b', 'c'}); // odd size: a pad byte follows
    chunk(body, "data", samples);
    Bytes file = {'R', 'I', 'F', 'F'};
    // The RIFF size counts "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size
    // itself.
    put(file, std::uint32_t(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The cast to unsigned keeps the two's complement bits, so a negative value survives being cut to
// fewer bytes: -1 in 3 bytes is FF FF FF.
Bytes ints(std::initializer_list<std::int32_t> values, int bytes) {
    Bytes out;
    for (std::int32_t v : values)
        put(out, std::uint32_t(v), bytes);
    return out;
}

Bytes floats(std::initializer_list<float> values) {
    Bytes out;
    for (float v : values) {
        std::uint32_t word;
        std::memcpy(&word, &v, 4);
        put(out, word, 4);
    }
    return out;
}

struct Case {
    const char* name;
    Bytes file;
    std::int32_t channels;
    std::vector<float> samples;
};

TEST(WavReader, ReadsEachSampleFormatScaledAsLibsndfileScalesIt) {
    // Integers are divided by 2 to the power (bits - 1): 16384 / 32768 = 0.5 and 0x400000 /
    // 8388608 = 0.5. The quotients are exact in a float, so the samples can be compared with ==.
    // In the last case three 2-byte samples make one 4-byte stereo frame and half of another.
    const Case cases[] = {
        {"pcm 16",
         wav(1, 2, 16, ints({0, 16384, -32768, 32767}, 2)),
         2,
         {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}},
        {"pcm 24", wav(1, 1, 24, ints({0x400000, -0x800000, -1}, 3)), 1, {0.5f, -1.0f, -1.0f / 8388608.0f}},
        {"float 32", wav(3, 2, 32, floats({0.25f, -1.5f})), 2, {0.25f, -1.5f}},
        {"extensible pcm 16", wav(1, 1, 16, ints({-16384}, 2), true), 1, {-0.5f}},
        {"extensible float, other chunk first", wav(3, 1, 32, floats({0.125f}), true, true), 1, {0.125f}},
        {"a partial last frame is dropped", wav(1, 2, 16, ints({16384, 16384, 16384}, 2)), 2, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavSound sound = parseWav(c.file, c.name);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.sampleRate, 48000);
        EXPECT_EQ(sound.samples, c.samples);
    }
}

TEST(WavReader, RefusesWhatItCannotReadWithTheFileName) {
    Bytes noData = wav(1, 1, 16, {});
    // With no samples the file ends in the 8 bytes of that header, so cutting them removes the
    // chunk entirely. The RIFF size still counts them.
    noData.resize(noData.size() - 8); // the data chunk's header gone
    const std::pair<const char*, Bytes> cases[] = {
        {"not riff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"8-bit pcm", wav(1, 1, 8, Bytes{0x80})},
        {"64-bit float", wav(3, 1, 64, Bytes(8, 0))},
        {"no data chunk", noData},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Caught by hand because the message matters too: it must quote the name given to
        // parseWav. An exception of another type leaves the test and fails it.
        try {
            parseWav(bytes, "x.wav");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("'x.wav'"), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace vl::host::play

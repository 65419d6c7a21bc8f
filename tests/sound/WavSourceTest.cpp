// The host's own WAV reader (the Windows build's), from bytes made here: each sample format read and
// scaled as libsndfile scales it, the extensible header, chunks it skips, the damage it reports, and the
// files it refuses, among them sizes that a 32-bit position would wrap.
#include "sound/WavSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace vl::host {
namespace {

using Bytes = std::vector<unsigned char>;

// Lowest byte first, and only as many bytes as asked for: 0x1234 in 2 bytes becomes 34 12. At most
// 4 bytes may be asked for, since a shift by 32 is undefined for this type.
void put(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back((unsigned char)(value >> (8 * i)));
}

// A chunk whose header claims size bytes (by default as many as body holds).
void chunk(Bytes& out, const char* id, const Bytes& body, std::int64_t size = -1) {
    out.insert(out.end(), id, id + 4);
    // The parameter is 64 bits wide so that a claimed 0xFFFFFFFF stays positive and is not taken
    // for the default of -1.
    put(out, size < 0 ? std::uint32_t(body.size()) : std::uint32_t(size), 4);
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets, so an odd body gets a pad byte that its size does not
    // count. A chunk with a claimed size gets exactly the bytes of its body.
    if (size < 0 && (body.size() & 1)) out.push_back(0);
}

// The body is 16 bytes in the plain form and 40 in the extensible one, where the real tag moves
// into the sub-format and 0xFFFE takes its place.
Bytes formatChunk(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, bool extensible = false) {
    Bytes format;
    put(format, extensible ? 0xFFFE : tag, 2);
    put(format, channels, 2);
    put(format, 48000, 4);
    // Multiplied before dividing: 2 channels of 16 bits give 48000 * 2 * 16 / 8 = 192000 bytes a
    // second.
    put(format, 48000u * channels * bits / 8, 4);
    put(format, channels * bits / 8, 2);
    put(format, bits, 2);
    if (extensible) {
        // Counts what follows this field: 2 bytes of valid bits, 4 of mask and 16 of GUID.
        put(format, 22, 2);   // extra bytes
        put(format, bits, 2); // valid bits
        put(format, 0, 4);    // channel mask
        put(format, tag, 2);  // sub-format GUID, whose first two bytes are the format tag
        const unsigned char rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        format.insert(format.end(), rest, rest + 14);
    }
    return format;
}

Bytes riff(const Bytes& chunks) {
    Bytes file = {'R', 'I', 'F', 'F'};
    // The RIFF size covers "WAVE" and the chunks but not the 8 bytes before them, hence the 4.
    put(file, std::uint32_t(chunks.size() + 4), 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

Bytes wav(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, const Bytes& samples,
          bool extensible = false, bool extraChunk = false) {
    Bytes chunks;
    chunk(chunks, "fmt ", formatChunk(tag, channels, bits, extensible));
    // The reader has to step over 8 + 3 + 1 = 12 bytes here; without counting the pad it would
    // look for "data" one byte early.
    if (extraChunk) chunk(chunks, "LIST", Bytes{'a', 'b', 'c'}); // odd size: a pad byte follows
    chunk(chunks, "data", samples);
    return riff(chunks);
}

// Negative values wrap to 32 bits and put() keeps the low bytes, which is their two's complement
// form: -32768 in 2 bytes becomes 00 80.
Bytes ints(std::initializer_list<std::int64_t> values, int bytes) {
    Bytes out;
    for (std::int64_t v : values)
        put(out, std::uint32_t(v), bytes);
    return out;
}

Bytes floats(std::initializer_list<float> values) {
    Bytes out;
    for (float v : values) {
        // The bits are copied, not converted, so the file holds the exact float.
        std::uint32_t word;
        std::memcpy(&word, &v, 4);
        put(out, word, 4);
    }
    return out;
}

Bytes doubles(std::initializer_list<double> values) {
    Bytes out;
    for (double v : values) {
        std::uint64_t word;
        std::memcpy(&word, &v, 8);
        // The low half goes first, which makes the eight bytes little-endian as a whole.
        put(out, std::uint32_t(word), 4);
        put(out, std::uint32_t(word >> 32), 4);
    }
    return out;
}

WavSource open(const Bytes& bytes, const std::string& name = "x.wav") {
    return WavSource(std::make_unique<MemoryBytes>(bytes), name);
}

std::vector<float> everything(WavSource& source) {
    return readAll(source);
}

// The expected samples are interleaved, so their number divided by the channels is the number of
// frames expected.
struct Case {
    const char* name;
    Bytes file;
    std::int32_t channels;
    std::vector<float> samples;
};

TEST(WavSource, ReadsEachSampleFormatScaledAsLibsndfileScalesIt) {
    const Case cases[] = {
        {"pcm 8 is unsigned",
         wav(1, 1, 8, Bytes{0x80, 0xC0, 0x00, 0xFF}),
         1,
         {0.0f, 0.5f, -1.0f, 127.0f / 128.0f}},
        {"pcm 16",
         wav(1, 2, 16, ints({0, 16384, -32768, 32767}, 2)),
         2,
         {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}},
        {"pcm 24", wav(1, 1, 24, ints({0x400000, -0x800000, -1}, 3)), 1, {0.5f, -1.0f, -1.0f / 8388608.0f}},
        // float(2147483647) rounds to 2^31: libsndfile's 1.0 as well.
        {"pcm 32", wav(1, 1, 32, ints({0x40000000, -0x80000000LL, 0x7FFFFFFF}, 4)), 1, {0.5f, -1.0f, 1.0f}},
        {"float 32", wav(3, 2, 32, floats({0.25f, -1.5f})), 2, {0.25f, -1.5f}},
        {"float 64, rounded to float", wav(3, 1, 64, doubles({0.1, -2.0})), 1, {float(0.1), -2.0f}},
        {"extensible pcm 16", wav(1, 1, 16, ints({-16384}, 2), true), 1, {-0.5f}},
        {"extensible float, other chunk first", wav(3, 1, 32, floats({0.125f}), true, true), 1, {0.125f}},
        {"a partial last frame is dropped", wav(1, 2, 16, ints({16384, 16384, 16384}, 2)), 2, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavSource source = open(c.file, c.name);
        EXPECT_EQ(source.channels(), c.channels);
        EXPECT_EQ(source.sampleRate(), 48000);
        EXPECT_EQ(source.frames(), std::int64_t(c.samples.size()) / c.channels);
        // Exact comparison works because integer samples are divided by a power of two: 8-bit 0xC0
        // is (192 - 128) / 128 = 0.5 with no rounding.
        EXPECT_EQ(everything(source), c.samples);
        EXPECT_EQ(source.damage(), "");
    }
}

TEST(WavSource, ReadInOddBlocksGivesEveryFrameOnceAndThenNothing) {
    Bytes samples;
    // The values climb to 2999 * 7 = 20993, which fits 16 bits, so no two samples are alike and a
    // lost or repeated frame shows up.
    for (int i = 0; i < 3 * 1000; ++i)
        put(samples, std::uint32_t(i * 7), 2);
    WavSource source = open(wav(1, 3, 16, samples));
    // read() counts frames, so a block of 37 needs room for 111 floats.
    std::vector<float> block(3 * 37), all;
    // 1000 frames make 27 full blocks and a last one of a single frame; only n * 3 floats are
    // taken, as the rest of the block is left from the read before.
    for (std::int64_t n; (n = source.read(block.data(), 37)) > 0;)
        all.insert(all.end(), block.begin(), block.begin() + n * 3);
    ASSERT_EQ(all.size(), 3000u);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(all[std::size_t(i)], float(std::int16_t(i * 7)) / 32768.0f) << i;
    EXPECT_EQ(source.read(block.data(), 37), 0);
}

// What libsndfile reads of the same files, so that both builds hear the same frames; the damage in the
// words the native build prints.
TEST(WavSource, ReadsWhatADamagedFileHoldsAndSaysWhatItsHeaderClaims) {
    Bytes cut;
    chunk(cut, "fmt ", formatChunk(1, 1, 16));
    // Claims 88200 bytes, which is 44100 mono frames of 2 bytes, but holds 3 frames.
    chunk(cut, "data", ints({16384, 16384, 16384}, 2), 44100 * 2);
    Bytes zero;
    chunk(zero, "fmt ", formatChunk(1, 1, 16));
    // Claims nothing although 4 bytes, or 2 frames, follow.
    chunk(zero, "data", ints({16384, 16384}, 2), 0);
    Bytes unknown;
    chunk(unknown, "fmt ", formatChunk(1, 1, 16));
    chunk(unknown, "data", ints({16384, 16384}, 2), 0xFFFFFFFF);
    Bytes emptyChunkFirst;
    chunk(emptyChunkFirst, "fmt ", formatChunk(1, 1, 16));
    chunk(emptyChunkFirst, "zero", Bytes{}); // a size of 0 still moves on by the header
    chunk(emptyChunkFirst, "data", ints({16384}, 2));
    const struct {
        const char* name;
        Bytes file;
        std::int64_t frames;
        const char* damage;
    } cases[] = {
        {"cut", riff(cut), 3, "file ends after 3 of 44100 frames"},
        {"header says 0", riff(zero), 0, "its header says 0 frames, but 2 frames follow it"},
        {"a stream's unknown size reads to the end", riff(unknown), 2, ""},
        {"an empty chunk before the data", riff(emptyChunkFirst), 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WavSource source = open(c.file);
        EXPECT_EQ(source.frames(), c.frames);
        // All these files are mono, so the samples read are as many as the frames.
        EXPECT_EQ(everything(source).size(), std::size_t(c.frames));
        EXPECT_EQ(source.damage(), c.damage);
    }
}

TEST(WavSource, RefusesWhatItCannotReadWithTheFileNameAndTheReason) {
    // An empty data chunk is just its 8-byte header at the end of the file, so cutting 8 bytes
    // leaves the format chunk last.
    Bytes noData = wav(1, 1, 16, {});
    noData.resize(noData.size() - 8); // the data chunk's header gone
    // A chunk that claims 0xFFFFFFF8 bytes: a 32-bit position plus 8 + size lands back on the chunk itself.
    Bytes wraps;
    chunk(wraps, "fmt ", formatChunk(1, 1, 16));
    chunk(wraps, "junk", Bytes{}, 0xFFFFFFF8);
    // A sound data chunk follows, yet the refusal must name the false claim: the reader may not
    // search on past it.
    chunk(wraps, "data", ints({1, 2, 3}, 2));
    Bytes dataOnly;
    chunk(dataOnly, "data", ints({1}, 2));
    Bytes shortFormat;
    // Two bytes short of the plain form. The expected reason is the length, not the meaningless
    // tag these bytes spell.
    chunk(shortFormat, "fmt ", Bytes(14, 1));
    chunk(shortFormat, "data", ints({1}, 2));
    const std::pair<const char*, Bytes> cases[] = {
        {"not a RIFF file", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"not a WAV file", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
        {"not a RIFF file", Bytes{'R', 'I', 'F', 'F'}}, // shorter than its header
        {"PCM of 12 bits", wav(1, 1, 12, Bytes{0, 0})},
        {"float of 16 bits", wav(3, 1, 16, Bytes(2, 0))},
        {"format 0x0002", wav(2, 1, 16, Bytes(2, 0))},
        {"0 channels", wav(1, 0, 16, Bytes(2, 0))},
        {"no data chunk", noData},
        {"claims 4294967288 bytes, but the file ends", riff(wraps)},
        {"no format chunk", riff(dataOnly)},
        {"format chunk too short (14 bytes)", riff(shortFormat)},
    };
    for (const auto& [why, bytes] : cases) {
        SCOPED_TRACE(why);
        try {
            open(bytes, "x.wav");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("'x.wav': ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace vl::host

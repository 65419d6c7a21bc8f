// The host's own WAV writer (the Windows build's): what it writes reads back bit for bit, its header says
// the sizes, and a file it did not finish leaves the target as it was.
#include "sound/WavSink.h"
#include "sound/WavSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vl::host {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own, named after the test, so a count of the files in it
// shows whatever a sink left there, under any name.
class WavSinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::current_path() /
                 ("wav_sink_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was stopped before TearDown may have left files here, and they would upset
        // the counts.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string path(const char* name) const { return (folder / name).string(); }
    std::size_t filesInFolder() const {
        return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    fs::path folder;
};

// A file that cannot be opened reads as an empty string, not as a failure of its own.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Little-endian, built from the highest byte down: the bytes 01 02 00 00 give 0x201, or 513. The
// caller must see to it that four bytes exist at the offset.
std::uint32_t wordAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

TEST_F(WavSinkTest, WhatItWritesReadsBackBitForBitWithTheSizesInTheHeader) {
    std::vector<float> samples;
    for (int i = 0; i < 3 * 1001; ++i)
        samples.push_back(float(std::sin(0.01 * i)) * 1.5f); // beyond full scale: written as it is
    // Negative zero equals 0.0f under ==, so only the memcmp at the end can tell whether its sign
    // survived.
    samples[5] = -0.0f;
    {
        WavSink sink(path("out.wav"), 96000, 3);
        sink.write(samples.data(), 1000);
        // The sink counts frames and the pointer counts floats: 1000 frames of 3 channels end at
        // float 3000, where the last frame starts.
        sink.write(samples.data() + 3000, 1);
        sink.finish();
    }
    const std::string bytes = contents(path("out.wav"));
    // 58 header bytes and 12012 bytes of samples make 12070, so the RIFF size, which leaves out
    // its own first 8 bytes, is 12062.
    ASSERT_EQ(bytes.size(), 58u + 3u * 1001u * 4u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(wordAt(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(38, 4), "fact");
    EXPECT_EQ(wordAt(bytes, 46), 1001u);
    EXPECT_EQ(wordAt(bytes, 54), 3u * 1001u * 4u);

    WavSource source(openFileBytes(path("out.wav")), "out.wav");
    EXPECT_EQ(source.channels(), 3);
    EXPECT_EQ(source.sampleRate(), 96000);
    EXPECT_EQ(source.frames(), 1001);
    EXPECT_EQ(source.damage(), "");
    std::vector<float> back = readAll(source);
    ASSERT_EQ(back.size(), samples.size());
    EXPECT_EQ(std::memcmp(back.data(), samples.data(), samples.size() * 4), 0);
}

TEST_F(WavSinkTest, ASinkNotFinishedLeavesTheTargetAsItWasAndNoFileBehind) {
    std::ofstream(path("kept.wav"), std::ios::binary) << "before";
    {
        // The block ends without finish(), so the destructor alone has to discard what was
        // written.
        WavSink sink(path("kept.wav"), 44100, 1);
        float one = 1.0f;
        sink.write(&one, 1);
    }
    EXPECT_EQ(contents(path("kept.wav")), "before");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(WavSinkTest, RefusesWhatAWavHeaderCannotHoldBeforeMakingAFile) {
    // The middle pair would need 2147483647 * 2 * 4 bytes a second, far more than a 32-bit field
    // holds.
    for (auto [rate, channels] : {std::pair{44100, 1025}, std::pair{2147483647, 2}, std::pair{44100, 0}}) {
        SCOPED_TRACE(channels);
        EXPECT_THROW(WavSink(path("no.wav"), rate, channels), std::runtime_error);
    }
    EXPECT_EQ(filesInFolder(), 0u);
}

} // namespace
} // namespace vl::host

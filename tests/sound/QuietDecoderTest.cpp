// Damaged MPEG audio through the native reader: libsndfile's decoder says nothing on standard error, and
// the reader refuses the file with a reason or reads it and ends; the host's message is the only one.
#include "sound/SoundFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vl::host {
namespace {

// What the code under test writes on file descriptor 2 while it runs.
template <typename Code> std::string standardErrorOf(Code code) {
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    const int saved = dup(2);
    dup2(fileno(capture), 2);
    code();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string written;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;)
        written += char(c);
    std::fclose(capture);
    return written;
}

// An MPEG-1 layer III frame header (128 kbit/s, 44.1 kHz): a 417-byte frame follows.
const std::string frameHeader = "\xFF\xFB\x90\x64";

TEST(QuietDecoder, DamagedMpegAudioIsReadOrRefusedWithoutANoteOnStandardError) {
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"a frame header and then zeros", frameHeader + std::string(400, '\0')},
        {"frames of zeros between broken headers",
         frameHeader + std::string(413, '\0') + frameHeader + std::string(200, '\x55') + frameHeader +
             std::string(413, '\0') + "\xFF\xFB\x00\x00" + std::string(800, '\0')},
        {"an ID3 tag and no frame",
         std::string("ID3\x03\x00\x00\x00\x00\x00\x10", 10) + std::string(300, 'x')},
        {"a header cut short", "\xFF\xFB\x90"},
    };
    const std::filesystem::path path = std::filesystem::current_path() / "quiet_decoder.mp3";
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << file.bytes;
        std::string outcome;
        const std::string noise = standardErrorOf([&] {
            try {
                std::unique_ptr<SoundSource> source = openSoundSource(path.string());
                std::vector<float> buffer(std::size_t(1024) * std::size_t(source->channels()));
                while (source->read(buffer.data(), 1024) > 0) {
                }
                outcome = "read";
            } catch (const std::runtime_error& e) {
                outcome = e.what();
            }
        });
        EXPECT_EQ(noise, "") << outcome;
        EXPECT_FALSE(outcome.empty());
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace vl::host

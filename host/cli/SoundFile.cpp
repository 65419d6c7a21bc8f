#include "host/cli/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vl::host::cli {
namespace {

SNDFILE* handle(void* file) {
    return static_cast<SNDFILE*>(file);
}

std::string extensionOf(const std::string& path) {
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

} // namespace

int SoundFile::formatFor(const std::string& path) {
    std::string ext = extensionOf(path);
    if (ext == "wav") return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (ext == "aiff" || ext == "aif") return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
    if (ext == "au") return SF_FORMAT_AU | SF_FORMAT_FLOAT;
    if (ext == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    if (ext == "ogg") return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    return 0;
}

SoundFile SoundFile::openRead(const std::string& path) {
    SF_INFO info = {};
    SNDFILE* opened = sf_open(path.c_str(), SFM_READ, &info);
    if (!opened)
        throw std::runtime_error("'" + path + "': cannot read sound file (" + sf_strerror(nullptr) + ")");
    SoundFile result;
    result.file = opened;
    result.name = path;
    result.channelCount = info.channels;
    result.rate = info.samplerate;
    result.length = info.frames;
    return result;
}

SoundFile SoundFile::openWrite(const std::string& path, std::int32_t sampleRate, std::int32_t channels) {
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = formatFor(path);
    if (!info.format) throw std::runtime_error("'" + path + "': unknown sound file type");
    SNDFILE* opened = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!opened)
        throw std::runtime_error("'" + path + "': cannot write sound file (" + sf_strerror(nullptr) + ")");
    sf_command(opened, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    SoundFile result;
    result.file = opened;
    result.name = path;
    result.channelCount = channels;
    result.rate = sampleRate;
    return result;
}

SoundFile::SoundFile(SoundFile&& other) noexcept
    : file(other.file), name(std::move(other.name)), channelCount(other.channelCount), rate(other.rate),
      length(other.length) {
    other.file = nullptr;
}

SoundFile::~SoundFile() {
    if (file) sf_close(handle(file));
}

std::int64_t SoundFile::read(float* interleaved, std::int64_t count) {
    return sf_readf_float(handle(file), interleaved, count);
}

void SoundFile::write(const float* interleaved, std::int64_t count) {
    if (sf_writef_float(handle(file), interleaved, count) != count)
        throw std::runtime_error("'" + name + "': cannot write sound file (" + sf_strerror(handle(file)) +
                                 ")");
}

} // namespace vl::host::cli

/*
 * Reads and writes sound files as interleaved floats and owns the libsndfile handle for the life
 * of the object. Reading opens the file and also compares a WAV header with the file's real
 * length. Writing checks the format's limits, sends the samples to a temporary file beside the
 * target and renames it in finish(). If finish() is not reached or fails, the destructor removes
 * the temporary file, so an existing target keeps its old contents.
 */
#include "cli/SoundFile.h"

#include "base/SystemError.h"

#include <sndfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace vl::host::cli {
namespace {

SNDFILE* handle(void* file) {
    return static_cast<SNDFILE*>(file);
}

std::string extensionOf(const std::string& path) {
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "take.1/kick" has no extension, while
    // "take.1/kick.WAV" gives "wav".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// What each written format can hold; libsndfile's own answer for a format beyond them is only "Format not
// recognised", and for Ogg Vorbis it comes at the first write.
struct FormatLimits {
    int format;
    const char* name;
    std::int32_t channels;
    std::int32_t rate;
};
constexpr FormatLimits limits[] = {{SF_FORMAT_WAV, "WAV", 1024, 2147483647},
                                   {SF_FORMAT_AIFF, "AIFF", 1024, 2147483647},
                                   {SF_FORMAT_AU, "AU", 1024, 2147483647},
                                   {SF_FORMAT_FLAC, "FLAC", 8, 655350},
                                   {SF_FORMAT_OGG, "Ogg Vorbis", 255, 200000}};

// Takes at most 4 bytes, last one first: 44 AC 00 00 in hex becomes 0xAC44, which is 44100.
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// A WAV file's data chunk against the bytes that really follow it. libsndfile reads what is there and says
// nothing: a data size of 0 reads no frames although the samples follow, and a cut file reads its rest.
std::string wavDamage(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    unsigned char header[16];
    // An empty answer means nothing to report, which covers files that are not RIFF WAVE or cannot
    // be examined here.
    if (!file || std::fread(header, 1, 12, file.get()) != 12) return {};
    if (std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE")
        return {};
    if (fseeko(file.get(), 0, SEEK_END) != 0) return {};
    const std::int64_t fileLength = ftello(file.get());
    std::uint32_t blockAlign = 0;
    // Chunks start after the 12 bytes of RIFF, size and WAVE. Each has an 8-byte header, so the
    // walk stops when no whole header fits.
    for (std::int64_t at = 12; at + 8 <= fileLength;) {
        if (fseeko(file.get(), at, SEEK_SET) != 0 || std::fread(header, 1, 8, file.get()) != 8) return {};
        std::string id(reinterpret_cast<char*>(header), 4);
        std::uint32_t size = littleEndian(header + 4, 4);
        // Bytes 12 and 13 of the format chunk hold the size of one frame over all channels. It
        // stays 0 until that chunk is met, which the data branch tests before dividing.
        if (id == "fmt " && size >= 16 && std::fread(header, 1, 16, file.get()) == 16)
            blockAlign = littleEndian(header + 12, 2);
        if (id == "data") {
            if (blockAlign == 0 || size == 0xFFFFFFFFu) return {}; // no frame size, or a stream's "unknown"
            // With 4-byte frames, a data chunk at 36 in a file of 1000 bytes has (1000 - 36 - 8) /
            // 4 = 239 frames present. A claimed size of 176400 bytes means 44100 frames, so the
            // file is reported as cut.
            std::int64_t present = (fileLength - at - 8) / blockAlign;
            std::int64_t claimed = std::int64_t(size) / blockAlign;
            if (claimed == 0 && present > 0)
                return "its header says 0 frames, but " + std::to_string(present) + " frames follow it";
            if (claimed > present)
                return "file ends after " + std::to_string(present) + " of " + std::to_string(claimed) +
                       " frames";
            return {};
        }
        // RIFF pads chunks of odd size with one byte that the size leaves out: a size of 5 moves
        // on by 14. The 64-bit sum cannot wrap for sizes near 4 GB.
        at += 8 + std::int64_t(size) + (size & 1u);
    }
    return {};
}

} // namespace

int SoundFile::formatFor(const std::string& path) {
    std::string ext = extensionOf(path);
    if (ext == "wav") return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (ext == "aiff" || ext == "aif") return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
    if (ext == "au") return SF_FORMAT_AU | SF_FORMAT_FLOAT;
    // FLAC stores integers only, so it gets 24-bit samples where WAV, AIFF and AU keep the floats.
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
    // Handed over at once, so that the destructor closes the handle if a later step throws.
    result.file = opened;
    result.name = path;
    result.channelCount = info.channels;
    result.rate = info.samplerate;
    result.length = info.frames;
    result.damaged = wavDamage(path);
    return result;
}

SoundFile SoundFile::openWrite(const std::string& path, std::int32_t sampleRate, std::int32_t channels) {
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = formatFor(path);
    if (!info.format) throw std::runtime_error("'" + path + "': unknown sound file type");
    for (const FormatLimits& limit : limits) {
        // The format also carries the sample encoding; the mask leaves the container type that the
        // table lists.
        if ((info.format & SF_FORMAT_TYPEMASK) != limit.format) continue;
        if (channels > limit.channels)
            throw std::runtime_error("'" + path + "': " + limit.name + " holds at most " +
                                     std::to_string(limit.channels) + " channels, not " +
                                     std::to_string(channels));
        if (sampleRate > limit.rate)
            throw std::runtime_error("'" + path + "': " + limit.name + " holds sample rates up to " +
                                     std::to_string(limit.rate) + " Hz, not " + std::to_string(sampleRate));
    }

    SoundFile result;
    result.name = path;
    result.channelCount = channels;
    result.rate = sampleRate;
    struct stat existing {};
    SNDFILE* opened = nullptr;
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        opened = sf_open(path.c_str(), SFM_WRITE, &info); // a device or a pipe is written in place
    } else {
        std::size_t slash = path.find_last_of('/');
        std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        // In the target's own folder, because rename() cannot move a file to another file system.
        std::string temporary =
            folder + "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".XXXXXX";
        int fd = ::mkstemp(&temporary[0]);
        if (fd < 0) throw std::runtime_error("'" + path + "': cannot write sound file: " + errnoText(errno));
        // mkstemp creates the file for its owner alone, so it is given the permissions of an
        // ordinary new file: a mask of 022 gives 0644. The mask can be read only by setting it,
        // hence the second call that puts it back.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        // From here on the destructor removes the temporary file, also when opening it below
        // fails.
        result.temporary = temporary;
        opened = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
        if (!opened) ::close(fd);
    }
    if (!opened)
        throw std::runtime_error("'" + path + "': cannot write sound file (" + sf_strerror(nullptr) + ")");
    // Samples beyond full scale then stop at the limit when converted to integers, instead of
    // wrapping round to the other sign.
    sf_command(opened, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    result.file = opened;
    return result;
}

SoundFile::SoundFile(SoundFile&& other) noexcept
    : file(other.file), name(std::move(other.name)), temporary(std::move(other.temporary)),
      damaged(std::move(other.damaged)), channelCount(other.channelCount), rate(other.rate),
      length(other.length) {
    // The source must give up both handle and temporary name, or its destructor would close and
    // delete the file that the new object is writing. A moved-from string need not be empty, hence
    // the clear.
    other.file = nullptr;
    other.temporary.clear();
}

SoundFile::~SoundFile() {
    if (file) sf_close(handle(file));
    if (!temporary.empty()) ::unlink(temporary.c_str());
}

// Counts are in frames, so the buffer needs count times channels floats. Fewer frames than asked
// is the normal end of the file unless libsndfile also reports an error.
std::int64_t SoundFile::read(float* interleaved, std::int64_t count) {
    sf_count_t n = sf_readf_float(handle(file), interleaved, count);
    if (n < count && sf_error(handle(file)) != SF_ERR_NO_ERROR)
        throw std::runtime_error("'" + name + "': cannot read sound file (" + sf_strerror(handle(file)) +
                                 ")");
    return n;
}

void SoundFile::write(const float* interleaved, std::int64_t count) {
    if (sf_writef_float(handle(file), interleaved, count) != count || sf_error(handle(file)))
        throw std::runtime_error("'" + name + "': cannot write sound file (" + sf_strerror(handle(file)) +
                                 ")");
}

void SoundFile::finish() {
    SNDFILE* closing = handle(file);
    // Cleared first, so that the destructor does not close the handle again when this throws.
    file = nullptr;
    sf_write_sync(closing);
    // The error and its text are taken before sf_close, which frees the handle they come from.
    int error = sf_error(closing);
    std::string why = error ? sf_strerror(closing) : std::string();
    if (sf_close(closing) != 0 && !error) why = "the file could not be closed";
    // The rename comes after the close and only if nothing failed, so the target's name never goes
    // to a file with a known write error.
    if (why.empty() && !temporary.empty() && std::rename(temporary.c_str(), name.c_str()) != 0)
        why = errnoText(errno);
    if (!why.empty()) throw std::runtime_error("'" + name + "': cannot write sound file (" + why + ")");
    temporary.clear();
}

} // namespace vl::host::cli

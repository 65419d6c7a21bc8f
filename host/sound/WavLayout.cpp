/*
 * Walks a RIFF file's chunks until it has a format and a data chunk, in either order, then works
 * out how many whole frames can be read. The format's frame width turns the byte counts into
 * frames. A header that claims more than the file holds is not refused: the frame count is lowered
 * and the difference put into words in damage.
 */
#include "sound/WavLayout.h"

#include "sound/RiffChunks.h"

#include <optional>
#include <stdexcept>

namespace vl::host {
namespace {

// A data chunk whose size says "unknown", as a recorder writing to a stream leaves it.
constexpr std::uint32_t unknownSize = 0xFFFFFFFFu;

std::string describe(const RiffChunk& chunk) {
    return "chunk '" + chunk.id + "' at byte " + std::to_string(chunk.at) + " claims " +
           std::to_string(chunk.size) + " bytes, but the file ends " + std::to_string(chunk.present) +
           " bytes after its header";
}

} // namespace

WavLayout readWavLayout(ByteReader& bytes) {
    RiffChunks chunks(bytes);
    if (chunks.form() != "WAVE")
        throw std::runtime_error("not a WAV file (a RIFF '" + chunks.form() + "' file)");
    std::optional<WavFormat> format;
    std::optional<RiffChunk> data, last;
    while (!format || !data) {
        std::optional<RiffChunk> chunk = chunks.next();
        if (!chunk) break;
        // Kept for the error text: if the walk runs out, a chunk that the end of the file cut
        // short may explain why a later one was not found.
        last = chunk;
        if (last->id == "fmt " && !format) {
            unsigned char body[40] = {};
            // A longer body is read only up to these 40 bytes; a shorter one passes on its real
            // length.
            std::size_t present = std::size_t(last->present < 40 ? last->present : 40);
            if (bytes.readAt(last->body(), body, present) != present)
                throw std::runtime_error("format chunk cut short");
            format = parseWavFormat(body, present);
        } else if (last->id == "data" && !data) {
            data = last;
        }
    }
    const std::string after = last && last->cut() ? " (" + describe(*last) + ")" : std::string();
    if (!format) throw std::runtime_error("no format chunk" + after);
    if (!data) throw std::runtime_error("no data chunk" + after);

    WavLayout layout;
    layout.format = *format;
    layout.dataAt = data->body();
    const std::uint64_t width = format->frameBytes();
    const std::uint64_t following = bytes.length() - data->body(); // to the end of the file
    const std::int64_t present = std::int64_t(data->present / width);
    if (data->size == unknownSize) {
        layout.frames = std::int64_t(following / width);
        return layout;
    }
    const std::int64_t claimed = std::int64_t(data->size / width);
    // In 16-bit mono, a claim of 88200 bytes with 478 present gives 44100 claimed and 239 present,
    // so frames is 239 and damage names both.
    layout.frames = claimed < present ? claimed : present;
    if (claimed == 0 && following / width > 0)
        layout.damage =
            "its header says 0 frames, but " + std::to_string(following / width) + " frames follow it";
    else if (claimed > present)
        layout.damage =
            "file ends after " + std::to_string(present) + " of " + std::to_string(claimed) + " frames";
    return layout;
}

} // namespace vl::host

/*
 * Turns the bridge's state into a byte chunk and back. Encoding appends words and length-prefixed
 * texts to a string; decoding walks the same order with a Reader that checks the bytes left before
 * each read. The decoder builds a separate state and moves it to the caller's only after the last
 * check.
 */
#include "bridgecore/StateChunk.h"

#include "bridgecore/TextSlot.h"

namespace vl::bridge {
namespace {

const char magic[4] = {'V', 'L', 'S', 'T'};

// Lowest byte first, whatever the machine's own order: 258 becomes 02 01 00 00.
void putWord(std::string& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        out += char((word >> shift) & 0xff);
}

void putText(std::string& out, const std::string& text) {
    putWord(out, std::uint32_t(text.size()));
    out += text;
}

// A cursor over bytes it does not own: the string must outlive it. The position never passes the
// end, so the size minus the position cannot wrap below zero.
class Reader {
  public:
    explicit Reader(const std::string& bytes) : data(bytes) {}

    bool word(std::uint32_t& value) {
        if (data.size() - at < 4) return false;
        value = 0;
        for (int k = 0; k < 4; ++k)
            value |= std::uint32_t(static_cast<unsigned char>(data[at + std::size_t(k)])) << (8 * k);
        at += 4;
        return true;
    }
    // The limit is checked before the bytes left, so an oversized length is reported as too long
    // even when the chunk is cut short. After false the position may stand behind the length word,
    // so reading must not go on.
    bool text(std::string& value, std::uint32_t limit, bool& tooLong) {
        std::uint32_t length = 0;
        if (!word(length)) return false;
        tooLong = length > limit;
        if (tooLong || data.size() - at < length) return false;
        value.assign(data, at, length);
        at += length;
        return true;
    }
    bool done() const { return at == data.size(); }

  private:
    const std::string& data;
    std::size_t at = 0;
};

// Callers may pass a null error; the result is false so that a refusal is a single return.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

} // namespace

// Checks no limits: a state with more or longer texts than the header allows gives a chunk that
// decodeState refuses.
std::string encodeState(const BridgeState& state) {
    std::string out(magic, sizeof magic);
    putWord(out, stateVersion);
    putWord(out, state.bypassed ? 1u : 0u);
    putWord(out, std::uint32_t(state.texts.size()));
    for (const NamedText& text : state.texts) {
        putText(out, text.name);
        putText(out, text.text);
    }
    return out;
}

bool decodeState(const std::string& bytes, BridgeState& state, std::string* error) {
    if (bytes.size() < sizeof magic || bytes.compare(0, sizeof magic, magic, sizeof magic) != 0)
        return fail(error, "not a state of this plug-in");
    Reader read(bytes);
    std::uint32_t skipped = 0, version = 0, flags = 0, count = 0;
    // Steps over the magic, whose four bytes are already known to be there.
    read.word(skipped);
    if (!read.word(version)) return fail(error, "the state ends inside its header");
    // Checked before the flags and count are read, since another version may lay them out
    // differently.
    if (version != stateVersion)
        return fail(error, "state version " + std::to_string(version) + ", this plug-in reads version " +
                               std::to_string(stateVersion));
    if (!read.word(flags) || !read.word(count)) return fail(error, "the state ends inside its header");
    if (flags & ~1u) return fail(error, "the state has flags this plug-in does not know");
    if (count > maxStateTexts)
        return fail(error, "the state holds " + std::to_string(count) + " texts, more than the " +
                               std::to_string(maxStateTexts) + " this plug-in takes");
    BridgeState decoded;
    decoded.bypassed = flags & 1u;
    for (std::uint32_t k = 0; k < count; ++k) {
        NamedText text;
        bool tooLong = false;
        if (!read.text(text.name, maxPinNameBytes, tooLong))
            return fail(error,
                        tooLong ? "a pin name in the state is too long" : "the state ends inside a name");
        if (!read.text(text.text, std::uint32_t(maxTextBytes), tooLong))
            return fail(error, tooLong ? "the text of '" + text.name + "' is longer than the " +
                                             std::to_string(maxTextBytes) + " bytes this plug-in takes"
                                       : "the state ends inside the text of '" + text.name + "'");
        if (!isUtf8(text.name) || !isUtf8(text.text))
            return fail(error, "the state's entry " + std::to_string(k) + " is not UTF-8");
        decoded.texts.push_back(std::move(text));
    }
    if (!read.done()) return fail(error, "bytes after the state's last text");
    state = std::move(decoded);
    return true;
}

// Each lead byte sets how many bytes follow and the least code that needs this length. E2 82 AC
// gives 0x2, 0x82, then 0x20AC, which is at least 0x800 and passes; C0 80 gives 0, below 0x80, and
// is refused as overlong.
bool isUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        std::size_t extra = 0;
        std::uint32_t code = 0, least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1, code = c & 0x1f, least = 0x80;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2, code = c & 0x0f, least = 0x800;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3, code = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // The lead byte and its extra bytes must all fit: with 2 bytes left and extra 2, the text
        // is cut off.
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xc0) != 0x80) return false;
            code = (code << 6) | (s[i + k] & 0x3f);
        }
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

} // namespace vl::bridge

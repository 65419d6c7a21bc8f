/*
 * Pads a copy of the input to whole 64-byte blocks, folds each block into five 32-bit words and
 * writes those out as 20 bytes, high byte first. Nothing is kept between calls.
 */
#include "Sha1.h"

namespace vl::vst3 {
namespace {

// n must be 1 to 31: at 0 the right shift would be by 32, which is undefined.
std::uint32_t rotate(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

} // namespace

std::array<std::uint8_t, 20> sha1(const std::string& bytes) {
    std::uint32_t h[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u, 0xc3d2e1f0u};
    std::string message = bytes;
    const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    message += char(0x80);
    // Leaves 8 bytes for the length: 3 input bytes and the marker take 52 zeros to reach 56, while
    // 56 input bytes run on to 120 and so fill two blocks.
    while (message.size() % 64 != 56)
        message += char(0);
    for (int shift = 56; shift >= 0; shift -= 8)
        message += char((bits >> shift) & 0xff);
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t w[80];
        for (int t = 0; t < 16; ++t) {
            w[t] = 0;
            // Without the unsigned cast, a byte from 0x80 up could sign-extend and overwrite the
            // bytes already shifted in.
            for (int k = 0; k < 4; ++k)
                w[t] = (w[t] << 8) | static_cast<unsigned char>(message[block + std::size_t(4 * t + k)]);
        }
        for (int t = 16; t < 80; ++t)
            w[t] = rotate(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int t = 0; t < 80; ++t) {
            std::uint32_t f, k;
            if (t < 20)
                f = (b & c) | (~b & d), k = 0x5a827999u;
            else if (t < 40)
                f = b ^ c ^ d, k = 0x6ed9eba1u;
            else if (t < 60)
                f = (b & c) | (b & d) | (c & d), k = 0x8f1bbcdcu;
            else
                f = b ^ c ^ d, k = 0xca62c1d6u;
            const std::uint32_t next = rotate(a, 5) + f + e + k + w[t];
            e = d, d = c, c = rotate(b, 30), b = a, a = next;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
    std::array<std::uint8_t, 20> digest{};
    // Byte 5, for example, is h[1] >> 16.
    for (int i = 0; i < 20; ++i)
        digest[std::size_t(i)] = std::uint8_t(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

} // namespace vl::vst3

// A memory device context over a bitmap that sits between two guard bands, everything filled with a
// sentinel, so that a test sees both what was drawn and any write beyond the bitmap.
#pragma once

#include "gdi/WinGdi.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace vl::test {

struct Pixel {
    int x;
    int y;
    bool operator==(const Pixel& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Pixel& other) const { return !(*this == other); }
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << '(' << p.x << ',' << p.y << ')';
}

class TestBitmap {
  public:
    static constexpr std::uint32_t sentinel = 0x005A5A5A;
    static constexpr int guard = 64; // pixels before and after the bitmap

    TestBitmap(int width, int height)
        : width(width), height(height),
          storage(static_cast<std::size_t>(width * height + 2 * guard), sentinel),
          context(vlCreateMemoryDC(width, height, storage.data() + guard)) {}
    ~TestBitmap() { DeleteDC(context); }
    TestBitmap(const TestBitmap&) = delete;
    TestBitmap& operator=(const TestBitmap&) = delete;

    HDC dc() const { return context; }
    std::uint32_t at(int x, int y) const { return storage[guard + y * width + x]; }

    // The pixels that no longer hold the sentinel, row by row.
    std::vector<Pixel> lit() const {
        std::vector<Pixel> result;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) != sentinel) result.push_back({x, y});
        return result;
    }

    bool guardsIntact() const {
        auto untouched = [](std::uint32_t p) { return p == sentinel; };
        return std::all_of(storage.begin(), storage.begin() + guard, untouched) &&
               std::all_of(storage.end() - guard, storage.end(), untouched);
    }

    const int width;
    const int height;

  private:
    std::vector<std::uint32_t> storage;
    const HDC context;
};

} // namespace vl::test

// Zeroed blocks of 32-bit floats cut one after another from large chunks, each starting on a cache line:
// blocks taken in turn (the pin buffers of processors made one after another, the tables of instances
// made one after another) lie side by side, so that a host that calls many processors in turn walks a few
// pages in order rather than a few lines on each of many scattered pages. A block given back is kept for
// the next request of the same length; a block too long to share a chunk has an allocation of its own,
// freed when given back. Chunks go back to the system when the arena ends, so it outlives every block.
// [one thread at a time] made and given back where processors are made and resized, never on the audio
// thread.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace vl::host {

class BlockArena {
  public:
    static constexpr std::size_t lineBytes = 64;
    static constexpr std::size_t lineFloats = lineBytes / sizeof(float);

    // chunkFloats: the length of each shared chunk; a block longer than a quarter of it gets its own
    // allocation (with 0, every block does).
    explicit BlockArena(std::size_t chunkFloats = 16384);
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A zeroed block of at least floats floats (whole cache lines), starting on a cache line; null for 0.
    // Throws std::bad_alloc as new does.
    float* take(std::size_t floats);
    // Back for reuse: a block take answered for the same floats, or null (nothing happens).
    void give(float* block, std::size_t floats);

    // What take hands out for floats: whole cache lines.
    static std::size_t rounded(std::size_t floats) {
        return (floats + lineFloats - 1) / lineFloats * lineFloats;
    }

  private:
    struct Free {
        void operator()(float* memory) const;
    };
    using Memory = std::unique_ptr<float, Free>;
    static Memory allocate(std::size_t floats);
    bool ownAllocation(std::size_t floats) const { return floats > chunkLength / 4; }

    std::size_t chunkLength;
    std::vector<Memory> chunks;
    std::size_t used = 0;                     // floats of the newest chunk handed out
    std::multimap<std::size_t, float*> spare; // blocks given back, by rounded length
};

} // namespace vl::host

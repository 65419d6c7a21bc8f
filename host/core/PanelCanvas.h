// A memory device context over a pixel buffer, for painting a panel without a display: on Windows a
// top-down 32-bit DIB section, elsewhere the drawing layer's memory DC. The handle passes as an index.
#pragma once

#include "base/PanelPicture.h"
#include "vl/vl.h"

#include <cstdint>
#include <vector>

namespace vl::host {

class Editor;

class PanelCanvas {
  public:
    // All pixels start black. A size below 1 paints into a 1 x 1 surface and yields no pixels.
    PanelCanvas(std::int32_t width, std::int32_t height);
    ~PanelCanvas();
    PanelCanvas(const PanelCanvas&) = delete;
    PanelCanvas& operator=(const PanelCanvas&) = delete;

    SignedWord deviceContext() const { return dc; }
    PanelPicture picture() const;

  private:
    std::int32_t width;
    std::int32_t height;
    SignedWord dc = 0;
    [[maybe_unused]] void* surface = nullptr;  // the Windows bitmap, or null
    [[maybe_unused]] void* previous = nullptr; // the object the bitmap replaced in the DC
    std::uint32_t* bits = nullptr;
    std::vector<std::uint32_t> own; // the pixel buffer of the drawing layer's memory DC
};

// The editor's paint (opcode 2) into a fresh canvas of its panel's size.
PanelPicture paintPanel(Editor& editor);

} // namespace vl::host

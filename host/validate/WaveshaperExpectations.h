// What vlhost validate expects of the waveshaper in particular, beyond what any module of the format must
// do: its description, its pin table, the name and length of its shared table, the requests its editor makes
// while it is made, its default curve and the limits of its drags. The checks of the group "waveshaper" hold
// these against the module; the format's checks never read them. The table's own numbers (514 floats, entry
// 512 the last one written) come from the output oracle, testkit/TransferOracle.h.
#pragma once

#include "core/ModuleLibrary.h"
#include "testkit/TransferOracle.h"
#include "vl/vl.h"

#include <cstdint>
#include <optional>

namespace vl::host::validate::waveshaper {

// The description of module 0 (getModuleProperties).
constexpr const char* name = "Waveshaper (vlm)";
constexpr const char* id = "Velarion Waveshaper"; // the waveshaper is recognised by this
constexpr Word flags = 0x180;                     // 384: bits 7 and 8
constexpr Word libraryNumber = 2190;

// One row of the pin table as the processor answers dispatch opcode 6.
struct ExpectedPin {
    const char* name;
    Word direction;
    Word datatype;
    std::optional<Word> flags; // nothing: the word is not written
};
constexpr int pinCount = 3;
extern const ExpectedPin pins[pinCount];
constexpr std::int32_t shapePin = 0; // the curve's text

// The shared table is asked for (request 20) by this name, the table number of request 18 in lower-case
// hexadecimal without leading zeros, with opt -1.
constexpr const char* tableNamePrefix = "VL wave shaper curve ";
constexpr float tableRequestOpt = -1.0f;
// The entries a build writes, 0 to 512: what two tables are compared over.
constexpr int tableEntriesWritten = transferTableLastEntry + 1;

// The editor's requests while it is made, before makeModule answers: its preferred size, then its options.
constexpr std::int32_t preferredWidth = 100;
constexpr std::int32_t preferredHeight = 100;
constexpr std::int32_t panelOptions = 1;

// Drags, in grid units (0 to 100 on both axes): point 0 stays at x 0 and point 10 at x 100, the others at
// least one unit from their neighbours; y within the grid. A press picks a point within 3 pixels.
constexpr float gridLow = 0.0f;
constexpr float gridHigh = 100.0f;
constexpr float neighbourGap = 1.0f;
constexpr float handleReach = 3.0f;

// The curve of an empty pin, exactly as the editor writes it.
const char* defaultCurve();

// True when the library's module 0 is the waveshaper (its id).
bool isWaveshaper(const ModuleDescription& description);

} // namespace vl::host::validate::waveshaper

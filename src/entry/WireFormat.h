// The module's side of the wire format: word type, callback type, magics, opcodes and flag bits.
// Every record that crosses to the host is built from pointer-sized words; on the product target
// (32-bit Windows) a word is exactly the 32-bit word of the format. Word indices never change.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define VL_CDECL __cdecl
#else
#define VL_CDECL
#endif

namespace vl {

using Word = std::uintptr_t;
using SignedWord = std::intptr_t;

// The host's callback: (own record, opcode, index, value, ptr, opt) -> pointer-sized answer.
// index is pointer-sized because request 20 carries an address in it.
using HostCallback = SignedWord(VL_CDECL*)(void* record, std::int32_t opcode, SignedWord index,
                                           std::int32_t value, void* ptr, float opt);

// A four-character code keeps its first character in the most significant byte.
constexpr std::uint32_t fourCharCode(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) << 24 | std::uint32_t(std::uint8_t(b)) << 16 |
           std::uint32_t(std::uint8_t(c)) << 8 | std::uint32_t(std::uint8_t(d));
}

constexpr std::uint32_t processorMagic = fourCharCode('V', 'L', 'P', '{');
constexpr std::uint32_t editorMagic = fourCharCode('V', 'L', 'P', 'M');
constexpr Word recordVersion = 1;

constexpr std::int32_t moduleTypeProcessor = 1;
constexpr std::int32_t moduleTypeEditor = 2;

// Host to processor: dispatch opcodes.
namespace processor_op {
constexpr std::int32_t open = 0;
constexpr std::int32_t close = 1;
constexpr std::int32_t setSampleRate = 2;
constexpr std::int32_t setBlockSize = 3;
constexpr std::int32_t getPinProperties = 6;
constexpr std::int32_t hostOpcode8 = 8;
constexpr std::int32_t hostOpcode12 = 12;
constexpr std::int32_t getRoutine = 13;
} // namespace processor_op

// Processor to host: requests.
namespace processor_request {
constexpr std::int32_t plugState = 0;
constexpr std::int32_t plugQuery1 = 1;
constexpr std::int32_t sampleClock = 3;
constexpr std::int32_t plugRequest4 = 4;
constexpr std::int32_t plugBuffer = 7;
constexpr std::int32_t plugBufferStart = 8;
constexpr std::int32_t outputSettled = 10;
constexpr std::int32_t plugCount = 14;
constexpr std::int32_t tableNumber = 18;
constexpr std::int32_t addEvent = 19;
constexpr std::int32_t sharedBlock = 20;
constexpr std::int32_t routineChanged = 22;
} // namespace processor_request

// Host to editor: dispatch opcodes.
namespace editor_op {
constexpr std::int32_t initialise = 0;
constexpr std::int32_t close = 1;
constexpr std::int32_t paint = 2;
constexpr std::int32_t mouseDown = 3;
constexpr std::int32_t mouseUp = 4;
constexpr std::int32_t mouseMove = 5;
constexpr std::int32_t opcode6 = 6;
constexpr std::int32_t pinChanged = 7;
constexpr std::int32_t opcode8 = 8;
constexpr std::int32_t opcode9 = 9;
constexpr std::int32_t query10 = 10;
constexpr std::int32_t opcode11 = 11;
constexpr std::int32_t opcode12 = 12;
} // namespace editor_op

// Editor to host: requests.
namespace editor_request {
constexpr std::int32_t repaint = 0;
constexpr std::int32_t request1 = 1;
constexpr std::int32_t request2 = 2;
constexpr std::int32_t preferredSize = 3;
constexpr std::int32_t panelOptions = 4;
constexpr std::int32_t setPinText = 6;
constexpr std::int32_t getPinText = 7;
constexpr std::int32_t request8 = 8;
constexpr std::int32_t getPinValue = 14;
constexpr std::int32_t setPinValue = 15;
constexpr std::int32_t setCapture = 18;
constexpr std::int32_t releaseCapture = 19;
constexpr std::int32_t hasCapture = 20;
} // namespace editor_request

// Pin flag bits that the processor framework's open looks at.
namespace pin_flag {
constexpr Word noPlug = 0x0400;     // the pin gets no plug ...
constexpr Word keepPlug = 0x8000;   // ... unless this bit is set as well
constexpr Word repeatLast = 0x0008; // the last pin's datatype fills the remaining plugs
} // namespace pin_flag

// Host event types the processor handles; all others are ignored.
namespace event_type {
constexpr Word plugState = 0;
constexpr Word hostEvent2 = 2;
constexpr Word scheduledCall = 21;
} // namespace event_type

} // namespace vl

// The host's view of the module wire format: the two exports, the records as word indices, the entries
// and the opcodes of both call paths. Every record word is pointer-sized: on the product target (32-bit
// Windows) that is exactly the 32-bit word of the format, and the indices are the same on every build.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define VLHOST_CDECL __cdecl
#else
#define VLHOST_CDECL
#endif

namespace vl::host {

using Word = std::uintptr_t;
using SignedWord = std::intptr_t;

// [module to host] (caller's record, opcode, index, value, ptr, opt) -> pointer-sized answer.
using HostCallback = SignedWord(VLHOST_CDECL*)(void* record, std::int32_t opcode, SignedWord index,
                                               std::int32_t value, void* ptr, float opt);

// The two exports. getModuleProperties fills six words; makeModule answers a record address or null.
using GetModulePropertiesExport = std::int32_t(VLHOST_CDECL*)(std::int32_t index, Word* properties);
using MakeModuleExport = void*(VLHOST_CDECL*)(std::int32_t index, std::int32_t type, HostCallback callback,
                                              Word hostHandle);

// The entries that the records hold.
using DispatchEntry = SignedWord(VLHOST_CDECL*)(void* record, std::int32_t opcode, SignedWord index,
                                                std::int32_t value, void* ptr, float opt);
using EventEntry = void(VLHOST_CDECL*)(void* object, Word* event);
using RoutineEntry = void(VLHOST_CDECL*)(void* object, std::int32_t offset, std::int32_t count);

// A four-character code keeps its first character in the most significant byte.
constexpr std::uint32_t fourCharCode(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) << 24 | std::uint32_t(std::uint8_t(b)) << 16 |
           std::uint32_t(std::uint8_t(c)) << 8 | std::uint32_t(std::uint8_t(d));
}

constexpr Word processorMagic = fourCharCode('V', 'L', 'P', '{');
constexpr Word editorMagic = fourCharCode('V', 'L', 'P', 'M');

constexpr std::int32_t moduleTypeProcessor = 1;
constexpr std::int32_t moduleTypeEditor = 2;

namespace module_properties {
constexpr int name = 0;          // display name text
constexpr int id = 1;            // unique identifier text
constexpr int about = 2;         // author credit text
constexpr int hostWord = 3;      // left as the host filled it
constexpr int flags = 4;         // flag bits, the host's meaning
constexpr int libraryNumber = 5; // written on every call
constexpr int words = 6;
} // namespace module_properties

namespace processor_record {
constexpr int magic = 0;          // "VLP{"
constexpr int version = 1;        // 1
constexpr int hostHandle = 2;     // our value from makeModule
constexpr int object = 3;         // first argument of the event entry and of the routine
constexpr int dispatchEntry = 5;  // DispatchEntry, called with the record address
constexpr int currentRoutine = 6; // RoutineEntry; re-read on request 22
constexpr int eventEntry = 7;     // EventEntry
constexpr int words = 12;
} // namespace processor_record

namespace editor_record {
constexpr int magic = 0;         // "VLPM"
constexpr int version = 1;       // 1
constexpr int dispatchEntry = 2; // DispatchEntry, called with the record address
constexpr int hostHandle = 3;    // our value from makeModule
constexpr int object = 4;        // the editor object
constexpr int words = 10;
} // namespace editor_record

namespace pin_properties {
constexpr int variable = 0;  // address of the processor's variable that the host keeps current
constexpr int direction = 1; // 0 into the module, 1 out of it
constexpr int datatype = 2;  // see pin_datatype
constexpr int name = 3;      // NUL-terminated name
constexpr int flags = 6;     // see pin_flag
constexpr int words = 8;
} // namespace pin_properties

namespace pin_datatype {
constexpr Word text = 1;  // variable holds the address of a NUL-terminated text
constexpr Word audio = 5; // variable holds the address of a block buffer of 32-bit floats
} // namespace pin_datatype

namespace pin_direction {
constexpr Word in = 0;
constexpr Word out = 1;
} // namespace pin_direction

namespace pin_flag {
constexpr Word noPlug = 0x0400;   // the pin gets no plug ...
constexpr Word keepPlug = 0x8000; // ... unless this bit is set as well
} // namespace pin_flag

namespace host_event {
constexpr int stamp = 0;        // sender's value; the host's events carry the sample clock
constexpr int type = 1;         // see event_type
constexpr int intValue = 2;     // type 0: the new plug state
constexpr int extraValue = 3;   // type 2: low 16 bits handed on
constexpr int pointerValue = 4; // type 0: plug position
constexpr int reserved = 5;     // 0
constexpr int words = 6;
} // namespace host_event

namespace event_type {
constexpr Word plugState = 0;
} // namespace event_type

namespace plug_state {
constexpr std::int32_t steady = 0;
constexpr std::int32_t changed = 1;
constexpr std::int32_t streaming = 2;
} // namespace plug_state

// Host to processor.
namespace processor_op {
constexpr std::int32_t open = 0;
constexpr std::int32_t close = 1;         // the object deletes itself; answers 1
constexpr std::int32_t setSampleRate = 2; // opt
constexpr std::int32_t setBlockSize = 3;  // value
constexpr std::int32_t pinProperties = 6; // index pin, ptr eight-word record; answers 1 for a pin
constexpr std::int32_t routineReply = 13; // answers the address of a four-word reply
} // namespace processor_op

// Processor to host.
namespace processor_request {
constexpr std::int32_t plugState = 0;       // index plug, value state, ptr sample clock
constexpr std::int32_t plugQuery = 1;       // index plug; non-zero means true
constexpr std::int32_t sampleClock = 3;     // answers the current sample clock
constexpr std::int32_t plugRequest4 = 4;    // index plug, value, ptr
constexpr std::int32_t plugBuffer = 7;      // index plug; answers a buffer for a plug without variable
constexpr std::int32_t plugBufferClock = 8; // index plug; clock of the first sample in the plug's buffer
constexpr std::int32_t outputSettled = 10;  // the processor's output repeats from now on
constexpr std::int32_t plugCount = 14;      // answers the number of plugs
constexpr std::int32_t tableNumber = 18;    // answers the instance's number
constexpr std::int32_t addEvent = 19;       // ptr HostEvent, delivered at the next stretch boundary
constexpr std::int32_t sharedBlock = 20;    // index address of a pointer variable, value length, ptr name
constexpr std::int32_t routineChanged = 22; // record word 6 holds a new routine
} // namespace processor_request

// Host to editor.
namespace editor_op {
constexpr std::int32_t initialise = 0; // index 1
constexpr std::int32_t close = 1;      // the object deletes itself; answers 1
constexpr std::int32_t paint = 2;      // index device context, ptr PanelInfo
constexpr std::int32_t mouseDown = 3;  // index x, value y, ptr PanelInfo
constexpr std::int32_t mouseUp = 4;
constexpr std::int32_t mouseMove = 5;
constexpr std::int32_t pinChanged = 7; // index pin
} // namespace editor_op

// Editor to host.
namespace editor_request {
constexpr std::int32_t repaint = 0;
constexpr std::int32_t preferredSize = 3; // index width, value height
constexpr std::int32_t panelOptions = 4;  // index options
constexpr std::int32_t setPinText = 6;    // index pin, ptr text valid during the request
constexpr std::int32_t getPinText = 7;    // index pin; answers the address of the host's text
constexpr std::int32_t getPinValue = 14;  // index pin, ptr 32-bit location the host fills
constexpr std::int32_t setPinValue = 15;  // index pin, value integer or opt float
constexpr std::int32_t setCapture = 18;   // ptr PanelInfo
constexpr std::int32_t releaseCapture = 19;
constexpr std::int32_t hasCapture = 20; // answers non-zero while captured
} // namespace editor_request

// The record passed with paint and the mouse calls; the module reads the first two fields.
struct PanelInfo {
    std::int32_t width;
    std::int32_t height;
    std::int32_t reserved[6];
};
static_assert(sizeof(PanelInfo) == 32, "eight 32-bit words on every build");

} // namespace vl::host

/* The audio processor as the host sees it: its record and entries, the dispatch opcodes, the requests it
 * makes, the events it takes, its pins and its process routine. */
#ifndef VL_PROCESSOR_H
#define VL_PROCESSOR_H

#include "vl/vl_module.h"

#ifdef __cplusplus
namespace vl {
#endif

#define VL_PROCESSOR_MAGIC VL_FOURCC('V', 'L', 'P', '{')
#define VL_PROCESSOR_VERSION 1

struct ProcessorHostRecord;
struct HostEvent;

/* [host's audio thread; calls of one processor never overlap] The dispatch entry, called with the record's
 * address. Opcodes below. */
typedef SignedWord(VL_CDECL* ProcessorDispatchEntry)(struct ProcessorHostRecord* record, int32_t opcode,
                                                     SignedWord index, int32_t value, void* ptr, float opt);
/* [audio thread] The event entry, called with the object word (not the record) and an event that the host
 * owns and keeps for the length of the call. */
typedef void(VL_CDECL* ProcessorEventEntry)(void* object, struct HostEvent* event);
/* [audio thread, no allocation] A process routine: the object word, the offset of the first sample within
 * the current buffers and the number of samples. */
typedef void(VL_CDECL* ProcessRoutineEntry)(void* object, int32_t offset, int32_t count);

/* The record at the head of every processor; its address is the processor's handle for the host. The
 * module fills it before makeModule returns and changes only currentRoutine afterwards. */
typedef struct ProcessorHostRecord {
    Word magic;                           /* 0: VL_PROCESSOR_MAGIC */
    Word version;                         /* 1: VL_PROCESSOR_VERSION */
    Word hostHandle;                      /* 2: the host's value from makeModule */
    void* object;                         /* 3: first argument of the event entry and the routine */
    Word reserved4;                       /* 4: 0 */
    ProcessorDispatchEntry dispatchEntry; /* 5 */
    ProcessRoutineEntry currentRoutine;   /* 6: re-read by the host on VL_PROCESSOR_REQ_ROUTINE_CHANGED */
    ProcessorEventEntry eventEntry;       /* 7 */
    Word reserved8[4];                    /* 8-11: 0 */
} ProcessorHostRecord;

VL_ASSERT_WORDS(ProcessorHostRecord, 12, 48);
VL_ASSERT_WORD(ProcessorHostRecord, magic, 0);
VL_ASSERT_WORD(ProcessorHostRecord, version, 1);
VL_ASSERT_WORD(ProcessorHostRecord, hostHandle, 2);
VL_ASSERT_WORD(ProcessorHostRecord, object, 3);
VL_ASSERT_WORD(ProcessorHostRecord, dispatchEntry, 5);
VL_ASSERT_WORD(ProcessorHostRecord, currentRoutine, 6);
VL_ASSERT_WORD(ProcessorHostRecord, eventEntry, 7);
VL_ASSERT_WORD(ProcessorHostRecord, reserved8, 8);

/* Host to processor: the dispatch opcodes. Any other opcode is answered 0 and does nothing. */
enum {
    VL_PROCESSOR_OP_OPEN = 0,               /* pins to plugs; the table and first routine are set up */
    VL_PROCESSOR_OP_CLOSE = 1,              /* the object deletes itself; answers 1; the record is gone */
    VL_PROCESSOR_OP_SET_SAMPLE_RATE = 2,    /* opt: samples per second */
    VL_PROCESSOR_OP_SET_BLOCK_SIZE = 3,     /* value: samples per block */
    VL_PROCESSOR_OP_GET_PIN_PROPERTIES = 6, /* index pin, ptr PinProperties; answers 1 for a pin */
    VL_PROCESSOR_OP_HOST_OPCODE_8 = 8,      /* no meaning in this format; index > 0 is handed on */
    VL_PROCESSOR_OP_HOST_OPCODE_12 = 12,    /* no meaning in this format; value, index, ptr handed on */
    VL_PROCESSOR_OP_GET_ROUTINE = 13        /* answers the address of the library's one RoutineReply */
};

/* Processor to host: the requests (HostCallback opcodes). Each is made from inside a call of the host into
 * the processor, on that call's thread; pointers passed are valid for the request only unless said otherwise.
 */
enum {
    VL_PROCESSOR_REQ_PLUG_STATE = 0,     /* index plug, value PlugState, ptr sample clock */
    VL_PROCESSOR_REQ_PLUG_QUERY_1 = 1,   /* index plug; non-zero means true */
    VL_PROCESSOR_REQ_SAMPLE_CLOCK = 3,   /* answers the current sample clock */
    VL_PROCESSOR_REQ_PLUG_REQUEST_4 = 4, /* index plug, value, ptr */
    VL_PROCESSOR_REQ_PLUG_BUFFER = 7,    /* index plug; answers a buffer for an audio plug without variable */
    VL_PROCESSOR_REQ_PLUG_BUFFER_CLOCK = 8, /* index plug; answers the clock of its buffer's first sample */
    VL_PROCESSOR_REQ_OUTPUT_SETTLED = 10,   /* [audio thread] the output repeats from now on */
    VL_PROCESSOR_REQ_PLUG_COUNT = 14,       /* [open] answers the number of plugs */
    VL_PROCESSOR_REQ_TABLE_NUMBER = 18,     /* [open] answers a number for the shared table's name */
    VL_PROCESSOR_REQ_ADD_EVENT = 19,        /* ptr HostEvent, valid during the request only */
    VL_PROCESSOR_REQ_SHARED_ARRAY = 20,     /* [open] index address of a pointer variable that the host
                                               sets to the array, value its length in 32-bit floats, ptr
                                               its NUL-terminated name; the host owns the array */
    VL_PROCESSOR_REQ_ROUTINE_CHANGED = 22   /* record word 6 holds a new routine */
};

/* The state of a pin's value, as the host reports it (event type 0) and the module sends it (request 0). */
typedef int32_t PlugState;
enum {
    VL_PLUG_STEADY = 0,   /* the value is steady */
    VL_PLUG_CHANGED = 1,  /* changed once */
    VL_PLUG_STREAMING = 2 /* changes continuously: a running stream */
};

/* Six words, sent by the module with request 19 and received by the event entry. */
typedef struct HostEvent {
    Word stamp;          /* 0: the sender's value; the host's events carry the sample clock */
    Word type;           /* 1: VL_EVENT_* */
    SignedWord intValue; /* 2: type 0 the new PlugState; type 2 handed on */
    Word extraValue;     /* 3: type 2 hands on its low 16 bits */
    Word pointerValue;   /* 4: type 0 the plug position; type 21 a routine the processor scheduled */
    Word reserved;       /* 5: 0 in every event the module builds; never read */
} HostEvent;

VL_ASSERT_WORDS(HostEvent, 6, 24);
VL_ASSERT_WORD(HostEvent, type, 1);
VL_ASSERT_WORD(HostEvent, intValue, 2);
VL_ASSERT_WORD(HostEvent, extraValue, 3);
VL_ASSERT_WORD(HostEvent, pointerValue, 4);
VL_ASSERT_WORD(HostEvent, reserved, 5);

/* Event types; all others are ignored. */
enum {
    VL_EVENT_PLUG_STATE = 0,     /* a plug's new state */
    VL_EVENT_TYPE_2 = 2,         /* no meaning in this format; stamp, intValue and extraValue handed on */
    VL_EVENT_SCHEDULED_CALL = 21 /* runs a routine that the processor scheduled itself */
};

/* Eight words describing one pin: filled by VL_PROCESSOR_OP_GET_PIN_PROPERTIES, owned by the caller. */
typedef struct PinProperties {
    void* variable;   /* 0: the processor's variable that the host keeps current: the address of the pin's
                         sample buffer (audio) or of its NUL-terminated text (text); the module only reads */
    Word direction;   /* 1: VL_PIN_IN or VL_PIN_OUT */
    Word datatype;    /* 2: VL_PIN_TEXT or VL_PIN_AUDIO */
    const char* name; /* 3: NUL-terminated, in the library's constant storage */
    Word reserved4;   /* 4: not set by the module */
    Word reserved5;   /* 5: not set by the module */
    Word flags;       /* 6: VL_PIN_* bits; the others are the host's */
    Word reserved7;   /* 7: not set by the module */
} PinProperties;

VL_ASSERT_WORDS(PinProperties, 8, 32);
VL_ASSERT_WORD(PinProperties, direction, 1);
VL_ASSERT_WORD(PinProperties, datatype, 2);
VL_ASSERT_WORD(PinProperties, name, 3);
VL_ASSERT_WORD(PinProperties, flags, 6);
VL_ASSERT_WORD(PinProperties, reserved7, 7);

enum { VL_PIN_IN = 0, VL_PIN_OUT = 1 };
/* Datatype numbers. A pin without a variable keeps a 16-, 8- or 32-bit value of its own inside its plug. */
enum {
    VL_PIN_VALUE_16 = 0, /* a 16-bit value */
    VL_PIN_TEXT = 1,     /* variable holds the address of a NUL-terminated text */
    VL_PIN_VALUE_8 = 4,  /* an 8-bit value */
    VL_PIN_AUDIO = 5,    /* variable holds the address of a block of 32-bit float samples */
    VL_PIN_VALUE_32 = 6, /* a 32-bit value */
    VL_PIN_VALUE_32B = 8 /* another 32-bit value */
};
/* Pin flag bits that the module's open looks at. */
enum {
    VL_PIN_REPEAT_LAST = 0x0008, /* the last pin's datatype fills the plugs that remain */
    VL_PIN_NO_PLUG = 0x0400,     /* the pin gets no plug ... */
    VL_PIN_KEEP_PLUG = 0x8000    /* ... unless this bit is set as well */
};

/* The current process routine, four words. */
typedef struct ProcessRoutine {
    ProcessRoutineEntry entry; /* 0: the routine; the record's currentRoutine always equals it */
    SignedWord objectOffset;   /* 1: 0 for every routine of this library */
    Word reserved2;            /* 2: 0 */
    Word reserved3;            /* 3: 0 */
} ProcessRoutine;

VL_ASSERT_WORDS(ProcessRoutine, 4, 16);
VL_ASSERT_WORD(ProcessRoutine, objectOffset, 1);
VL_ASSERT_WORD(ProcessRoutine, reserved3, 3);

/* The answer to VL_PROCESSOR_OP_GET_ROUTINE. There is one for the whole library, rewritten by every such
 * request without a lock: an answer stays valid until the next request to any processor, so a host that asks
 * from two threads at once may read the other processor's routine. Owned by the library. */
typedef struct RoutineReply {
    Word version;                  /* 0: 1 */
    Word routineSize;              /* 1: sizeof(ProcessRoutine): 16 on the product target */
    const ProcessRoutine* routine; /* 2: the asking processor's routine */
    Word reserved;                 /* 3: 0 */
} RoutineReply;

VL_ASSERT_WORDS(RoutineReply, 4, 16);
VL_ASSERT_WORD(RoutineReply, routineSize, 1);
VL_ASSERT_WORD(RoutineReply, routine, 2);
VL_ASSERT_WORD(RoutineReply, reserved, 3);

#ifdef __cplusplus
} /* namespace vl */
#endif

#endif /* VL_PROCESSOR_H */

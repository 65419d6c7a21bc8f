/* A module of the format written in plain C on the format's headers alone, with no framework: a level
 * generator with no audio input and no editor, whose pins lie otherwise than any other module of the kit.
 * vlhost validate must pass it, and say SKIP where a check needs what it lacks.
 *
 * Pins (plug positions in brackets; a pin with no plug shifts every later one):
 *    0 "Left"          audio out  [0]      6 "meter %"      32-bit value out  [6]
 *    1 "Right"         audio out  [1]      7 "spare"        32-bit value in, no plug
 *    2 "level"         text in    [2]      8 "Aux \"3\""    audio out  [7]
 *    3 "mode"          text in    [3]      9 "N\xc3\xb6te"  text in    [8]
 *    4 "count"         16-bit value in [4] 10 "hold"        16-bit value in, no plug but kept [9]
 *    5 "flag"          8-bit value in  [5] 11 "tail end"    32-bit value in   [10]
 *
 * "level" is a decimal number, the level of every output, clamped to [-1, 1] (anything else is 0); "mode"
 * "off" silences the outputs and "invert" turns the level over; a "N\xc3\xb6te" of "mute" silences Aux.
 * Every report of a text pin is passed on to the three output plugs as a change (request 0, stamped with the
 * clock of request 3). */
#include "vl/vl.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#define GENERATOR_EXPORT /* TwoExports.def names the two exports */
#else
#define GENERATOR_EXPORT __attribute__((visibility("default")))
#endif

enum { pinCount = 12, plugCount = 11, noVariable = -1 };
enum { levelPlug = 2, modePlug = 3, notePlug = 8 };

typedef struct Generator {
    ProcessorHostRecord record; /* its address is the processor's handle */
    HostCallback callback;
    ProcessRoutine routine;
    int32_t plugs; /* the plugs of this processor: the host's count, at most plugCount */
    /* The pin variables, which the host keeps current. */
    float* left;
    float* right;
    float* aux;
    const char* levelText;
    const char* modeText;
    const char* noteText;
    /* What the texts say. */
    float level;    /* of Left and Right, the mode applied */
    float auxLevel; /* of Aux */
    float sampleRate;
    int32_t blockSize;
    void* lost; /* a block never released, in the variant that leaks */
} Generator;

typedef struct PinEntry {
    const char* name;
    Word direction;
    Word datatype;
    Word flags;
    ptrdiff_t variable; /* offset in Generator, or noVariable */
} PinEntry;

static const PinEntry pins[pinCount] = {
    {"Left", VL_PIN_OUT, VL_PIN_AUDIO, 0, offsetof(Generator, left)},
    {"Right", VL_PIN_OUT, VL_PIN_AUDIO, 0, offsetof(Generator, right)},
    {"level", VL_PIN_IN, VL_PIN_TEXT, 0, offsetof(Generator, levelText)},
    {"mode", VL_PIN_IN, VL_PIN_TEXT, 0, offsetof(Generator, modeText)},
    {"count", VL_PIN_IN, VL_PIN_VALUE_16, 0, noVariable},
#if defined(GENERATOR_EMPTY_NAME) /* the one fault of its variant: a name that is there but empty */
    {"", VL_PIN_IN, VL_PIN_VALUE_8, 0, noVariable},
#else
    {"flag", VL_PIN_IN, VL_PIN_VALUE_8, 0, noVariable},
#endif
    {"meter %", VL_PIN_OUT, VL_PIN_VALUE_32, 0, noVariable},
    {"spare", VL_PIN_IN, VL_PIN_VALUE_32B, VL_PIN_NO_PLUG, noVariable},
    {"Aux \"3\"", VL_PIN_OUT, VL_PIN_AUDIO, 0, offsetof(Generator, aux)},
    {"N\xc3\xb6te", VL_PIN_IN, VL_PIN_TEXT, 0, offsetof(Generator, noteText)},
    {"hold", VL_PIN_IN, VL_PIN_VALUE_16, VL_PIN_NO_PLUG | VL_PIN_KEEP_PLUG, noVariable},
    {"tail end", VL_PIN_IN, VL_PIN_VALUE_32, 0, noVariable},
};

/* The plugs of the three audio outputs. */
static const int32_t outputPlugs[] = {0, 1, 7};

/* The library's one answer to opcode 13, rewritten by every such request. */
static RoutineReply reply;

static SignedWord callHost(Generator* self, int32_t opcode, SignedWord index, int32_t value, void* ptr) {
    return self->callback ? self->callback(&self->record, opcode, index, value, ptr, 0.0f) : 0;
}

/* A routine that writes nothing, current before open: a processor not yet opened keeps off the buffers. */
static void VL_CDECL idle(void* object, int32_t offset, int32_t count) {
    (void)object;
    (void)offset;
    (void)count;
}

static void fill(float* buffer, int32_t offset, int32_t count, float value) {
    int32_t i;
    if (!buffer) return;
    for (i = offset; i < offset + count; ++i)
        buffer[i] = value;
}

static void VL_CDECL writeLevels(void* object, int32_t offset, int32_t count) {
    Generator* self = (Generator*)object;
    if (count <= 0 || offset < 0) return;
    fill(self->left, offset, count, self->level);
    fill(self->right, offset, count, self->level);
    fill(self->aux, offset, count, self->auxLevel);
}

static void VL_CDECL writeSilence(void* object, int32_t offset, int32_t count) {
    Generator* self = (Generator*)object;
    if (count <= 0 || offset < 0) return;
    fill(self->left, offset, count, 0.0f);
    fill(self->right, offset, count, 0.0f);
    fill(self->aux, offset, count, 0.0f);
}

static void setRoutine(Generator* self, ProcessRoutineEntry entry) {
    if (self->routine.entry == entry) return;
    self->routine.entry = entry;
    self->record.currentRoutine = entry;
    callHost(self, VL_PROCESSOR_REQ_ROUTINE_CHANGED, 0, 0, NULL);
}

/* A decimal number with an optional sign and fraction, clamped to [-1, 1]; 0 for anything else. Read by
 * hand: the event entry may not allocate, and the user's locale must not change the decimal point. */
static float readLevel(const char* text) {
    double value = 0.0, scale = 1.0;
    int negative = 0, digits = 0;
    if (!text) return 0.0f;
    while (*text == ' ')
        ++text;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    for (; *text >= '0' && *text <= '9'; ++text, ++digits)
        if (value < 10.0) value = value * 10.0 + (*text - '0');
    if (*text == '.')
        for (++text; *text >= '0' && *text <= '9'; ++text, ++digits)
            if (scale > 1.0e-9) value += (*text - '0') * (scale /= 10.0);
    if (!digits || *text) return 0.0f;
    if (value > 1.0) value = 1.0;
    return (float)(negative ? -value : value);
}

static int saysExactly(const char* text, const char* word) {
    return text && strcmp(text, word) == 0;
}

static void readTexts(Generator* self) {
    const float level = readLevel(self->levelText);
    int32_t k;
    self->level = saysExactly(self->modeText, "invert") ? -level : level;
    self->auxLevel = saysExactly(self->noteText, "mute") ? 0.0f : self->level;
    setRoutine(self, saysExactly(self->modeText, "off") ? writeSilence : writeLevels);
    for (k = 0; k < 3; ++k) {
        const SignedWord clock = callHost(self, VL_PROCESSOR_REQ_SAMPLE_CLOCK, 0, 0, NULL);
        if (outputPlugs[k] < self->plugs)
            callHost(self, VL_PROCESSOR_REQ_PLUG_STATE, outputPlugs[k], VL_PLUG_CHANGED, (void*)clock);
    }
}

static void VL_CDECL takeEvent(void* object, HostEvent* event) {
    Generator* self = (Generator*)object;
    SignedWord plug;
    if (!event || event->type != VL_EVENT_PLUG_STATE) return; /* types 2 and 21 mean nothing here */
    plug = (SignedWord)event->pointerValue;
    if (plug < 0 || plug >= self->plugs) return;
    if (plug == levelPlug || plug == modePlug || plug == notePlug) readTexts(self);
}

static int32_t describePin(Generator* self, SignedWord index, PinProperties* properties) {
    const PinEntry* row;
    if (!properties || index < 0 || index >= pinCount) return 0;
    row = &pins[index];
    properties->variable = row->variable == noVariable ? NULL : (char*)self + row->variable;
    properties->direction = row->direction;
    properties->datatype = row->datatype;
    properties->name = row->name;
    properties->flags = row->flags;
    return 1;
}

static SignedWord VL_CDECL dispatchProcessor(ProcessorHostRecord* record, int32_t opcode, SignedWord index,
                                             int32_t value, void* ptr, float opt) {
    Generator* self = (Generator*)record->object;
    switch (opcode) {
    case VL_PROCESSOR_OP_OPEN: {
        const SignedWord count = callHost(self, VL_PROCESSOR_REQ_PLUG_COUNT, 0, 0, NULL);
        self->plugs = count < 0 ? 0 : count > plugCount ? plugCount : (int32_t)count;
        self->level = 0.0f;
        readTexts(self);
        return 0;
    }
    case VL_PROCESSOR_OP_CLOSE: free(self); return 1;
    case VL_PROCESSOR_OP_SET_SAMPLE_RATE: self->sampleRate = opt; return 0;
    case VL_PROCESSOR_OP_SET_BLOCK_SIZE: self->blockSize = value; return 0;
    case VL_PROCESSOR_OP_GET_PIN_PROPERTIES: return describePin(self, index, (PinProperties*)ptr);
    case VL_PROCESSOR_OP_GET_ROUTINE:
        reply.version = 1;
        reply.routineSize = sizeof(ProcessRoutine);
        reply.routine = &self->routine;
        reply.reserved = 0;
        return (SignedWord)&reply;
    default: return 0;
    }
}

GENERATOR_EXPORT int32_t VL_CDECL getModuleProperties(int32_t index, ModuleProperties* properties) {
    if (!properties) return 0;
    properties->libraryNumber = 2207;
    if (index != 0) return 0;
    properties->name = "Level generator (plain C)";
    properties->id = "Plain C Level Generator";
    properties->about = "Three outputs at the level of a text, for vlhost validate";
    properties->flags = 0;
    return 1;
}

GENERATOR_EXPORT void* VL_CDECL makeModule(int32_t index, int32_t type, HostCallback callback,
                                           Word hostHandle) {
    Generator* self;
    if (index != 0 || type != VL_MODULE_PROCESSOR) return NULL; /* no editor */
    self = (Generator*)calloc(1, sizeof *self);
    if (!self) return NULL;
#if defined(GENERATOR_LEAKS)    /* the one fault of its variant: a block lost with every processor */
    self->lost = calloc(1, 16); /* kept where it is seen, so that no compiler leaves the call out */
#endif
    self->callback = callback;
    self->record.magic = VL_PROCESSOR_MAGIC;
    self->record.version = VL_PROCESSOR_VERSION;
    self->record.hostHandle = hostHandle;
    self->record.object = self;
    self->record.dispatchEntry = dispatchProcessor;
    self->record.eventEntry = takeEvent;
    self->routine.entry = idle;
    self->record.currentRoutine = idle;
    self->sampleRate = 44100.0f;
    self->blockSize = 1024;
    return &self->record;
}

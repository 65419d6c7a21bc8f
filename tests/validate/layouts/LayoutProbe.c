/* A module of the format in plain C on include/vl/ alone whose pin table is chosen when it is built, for
 * vlhost validate: whatever the layout, validate's own code must not crash, and only a pin table that breaks
 * the format may fail. The processor copies its first audio input (silence without one) to every audio
 * output, and passes every report of a text pin on to the output plugs (request 0, stamped by request 3).
 *
 *   LAYOUT_MANY            200 pins: audio outputs at pins 0 and 150, the audio input at 77, text pins at
 *                          9, 100 and 199, 32-bit values between them, every fifth of those without a plug
 *   LAYOUT_INPUT_ONLY      a meter: pin 0 audio in, pin 1 text, pin 2 a 32-bit value out
 *   LAYOUT_NONE            no pin at all
 *   LAYOUT_NULL_VARIABLES  an audio output, a text and an audio input that name no variable
 *   LAYOUT_ODD_NAMES       names that are empty, missing, longer than a host reads, of control bytes */
#include "vl/vl.h"

#include <stdlib.h>
#include <string.h>

#if !defined(_WIN32)
#define PROBE_EXPORT __attribute__((visibility("default")))
#else
#define PROBE_EXPORT /* TwoExports.def names the two exports */
#endif

enum { maxPins = 200 };

typedef struct Pin {
    const char* name;
    Word direction;
    Word datatype;
    Word flags;
    int hasVariable;
} Pin;

/* The kinds of pin the layouts are made of. */
enum { audioOut, audioIn, text, value };
static const Pin kinds[] = {{"Out", VL_PIN_OUT, VL_PIN_AUDIO, 0, 1},
                            {"In", VL_PIN_IN, VL_PIN_AUDIO, 0, 1},
                            {"text", VL_PIN_IN, VL_PIN_TEXT, 0, 1},
                            {"value", VL_PIN_IN, VL_PIN_VALUE_32, 0, 0}};

#if defined(LAYOUT_ODD_NAMES)
static const char longName[] = "a name longer than any host reads: "
                               "................................................................"
                               "................................................................"
                               "................................................................"
                               "................................................................";
#endif

/* Pin index of the layout, into pin; 0 past the last pin. */
static int pinAt(int32_t index, Pin* pin) {
    if (index < 0) return 0;
#if defined(LAYOUT_MANY)
    if (index >= maxPins) return 0;
    if (index == 0 || index == 150)
        *pin = kinds[audioOut];
    else if (index == 77)
        *pin = kinds[audioIn];
    else if (index == 9 || index == 100 || index == 199)
        *pin = kinds[text];
    else {
        *pin = kinds[value];
        if (index % 5 == 0) pin->flags = VL_PIN_NO_PLUG;
    }
#elif defined(LAYOUT_INPUT_ONLY)
    static const int layout[] = {audioIn, text, value};
    if (index >= 3) return 0;
    *pin = kinds[layout[index]];
    if (index == 2) pin->direction = VL_PIN_OUT; /* the meter's reading */
#elif defined(LAYOUT_NONE)
    (void)kinds, (void)pin;
    return 0;
#elif defined(LAYOUT_NULL_VARIABLES)
    static const int layout[] = {audioOut, text, audioIn};
    if (index >= 3) return 0;
    *pin = kinds[layout[index]];
    pin->hasVariable = 0;
#elif defined(LAYOUT_ODD_NAMES)
    static const int layout[] = {audioOut, text, audioIn, value, text};
    static const char* const names[] = {"", NULL, longName, "\x01\t\n\x7f", "\xff\xfe"};
    if (index >= 5) return 0;
    *pin = kinds[layout[index]];
    pin->name = names[index];
#else
#error "a layout: LAYOUT_MANY, LAYOUT_INPUT_ONLY, LAYOUT_NONE, LAYOUT_NULL_VARIABLES or LAYOUT_ODD_NAMES"
#endif
    return 1;
}

typedef struct Probe {
    ProcessorHostRecord record; /* its address is the processor's handle */
    HostCallback callback;
    ProcessRoutine routine;
    int32_t plugs;              /* the host's count, at most the plugs of the pins */
    int32_t pinOfPlug[maxPins]; /* the open's walk over the pins, as the format counts plugs */
    void* variables[maxPins];   /* the pin variables, which the host keeps current */
} Probe;

static RoutineReply reply; /* the library's one answer to opcode 13 */

static SignedWord callHost(Probe* self, int32_t opcode, SignedWord index, int32_t value, void* ptr) {
    return self->callback ? self->callback(&self->record, opcode, index, value, ptr, 0.0f) : 0;
}

static void VL_CDECL idle(void* object, int32_t offset, int32_t count) {
    (void)object, (void)offset, (void)count;
}

static void VL_CDECL copy(void* object, int32_t offset, int32_t count) {
    Probe* self = (Probe*)object;
    const float* in = NULL;
    int32_t p, i;
    Pin pin;
    if (count <= 0 || offset < 0) return;
    for (p = 0; !in && pinAt(p, &pin); ++p)
        if (pin.datatype == VL_PIN_AUDIO && pin.direction == VL_PIN_IN) in = (const float*)self->variables[p];
    for (p = 0; pinAt(p, &pin); ++p) {
        float* out = (float*)self->variables[p];
        if (pin.datatype != VL_PIN_AUDIO || pin.direction != VL_PIN_OUT || !out) continue;
        for (i = offset; i < offset + count; ++i)
            out[i] = in ? in[i] : 0.0f;
    }
}

static void VL_CDECL takeEvent(void* object, HostEvent* event) {
    Probe* self = (Probe*)object;
    SignedWord position;
    int32_t k;
    Pin pin;
    if (!event || event->type != VL_EVENT_PLUG_STATE) return;
    position = (SignedWord)event->pointerValue;
    if (position < 0 || position >= self->plugs) return;
    if (!pinAt(self->pinOfPlug[position], &pin) || pin.datatype != VL_PIN_TEXT) return;
    for (k = 0; k < self->plugs; ++k) {
        if (!pinAt(self->pinOfPlug[k], &pin) || pin.datatype != VL_PIN_AUDIO || pin.direction != VL_PIN_OUT)
            continue;
        callHost(self, VL_PROCESSOR_REQ_PLUG_STATE, k, VL_PLUG_CHANGED,
                 (void*)callHost(self, VL_PROCESSOR_REQ_SAMPLE_CLOCK, 0, 0, NULL));
    }
}

static void openProcessor(Probe* self) {
    const SignedWord count = callHost(self, VL_PROCESSOR_REQ_PLUG_COUNT, 0, 0, NULL);
    int32_t p, k = 0;
    Pin pin;
    for (p = 0; pinAt(p, &pin) && k < count && k < maxPins; ++p)
        if (!(pin.flags & VL_PIN_NO_PLUG) || (pin.flags & VL_PIN_KEEP_PLUG)) self->pinOfPlug[k++] = p;
    self->plugs = k;
    if (self->routine.entry != copy) {
        self->routine.entry = copy;
        self->record.currentRoutine = copy;
        callHost(self, VL_PROCESSOR_REQ_ROUTINE_CHANGED, 0, 0, NULL);
    }
}

static SignedWord VL_CDECL dispatchProcessor(ProcessorHostRecord* record, int32_t opcode, SignedWord index,
                                             int32_t value, void* ptr, float opt) {
    Probe* self = (Probe*)record->object;
    PinProperties* properties = (PinProperties*)ptr;
    Pin pin;
    (void)value, (void)opt;
    switch (opcode) {
    case VL_PROCESSOR_OP_OPEN: openProcessor(self); return 0;
    case VL_PROCESSOR_OP_CLOSE: free(self); return 1;
    case VL_PROCESSOR_OP_GET_PIN_PROPERTIES:
        if (!properties || index < 0 || index >= maxPins || !pinAt((int32_t)index, &pin)) return 0;
        properties->variable = pin.hasVariable ? &self->variables[index] : NULL;
        properties->direction = pin.direction;
        properties->datatype = pin.datatype;
        properties->name = pin.name;
        properties->flags = pin.flags;
        return 1;
    case VL_PROCESSOR_OP_GET_ROUTINE:
        reply.version = 1;
        reply.routineSize = sizeof(ProcessRoutine);
        reply.routine = &self->routine;
        reply.reserved = 0;
        return (SignedWord)&reply;
    default: return 0;
    }
}

PROBE_EXPORT int32_t VL_CDECL getModuleProperties(int32_t index, ModuleProperties* properties) {
    if (!properties) return 0;
    properties->libraryNumber = 2208;
    if (index != 0) return 0;
    properties->name = "Layout probe (plain C)";
    properties->id = "Plain C Layout Probe";
    properties->about = "A pin table chosen when built, for vlhost validate";
    properties->flags = 0;
    return 1;
}

PROBE_EXPORT void* VL_CDECL makeModule(int32_t index, int32_t type, HostCallback callback, Word hostHandle) {
    Probe* self;
    if (index != 0 || type != VL_MODULE_PROCESSOR) return NULL;
    self = (Probe*)calloc(1, sizeof *self);
    if (!self) return NULL;
    self->callback = callback;
    self->record.magic = VL_PROCESSOR_MAGIC;
    self->record.version = VL_PROCESSOR_VERSION;
    self->record.hostHandle = hostHandle;
    self->record.object = self;
    self->record.dispatchEntry = dispatchProcessor;
    self->record.eventEntry = takeEvent;
    self->routine.entry = idle;
    self->record.currentRoutine = idle;
    return &self->record;
}

/* A host written in C includes the format headers as they are: this file only has to compile, as C99 with
 * pedantic errors, on every build (the size checks inside the headers run here too). */
#include "vl/vl.h"

int32_t vlFormatC99Check(ProcessorHostRecord* processor, EditorHostRecord* editor) {
    HostEvent event = {0, VL_EVENT_PLUG_STATE, VL_PLUG_CHANGED, 0, 0, 0};
    processor->eventEntry(processor->object, &event);
    return (int32_t)editor->dispatchEntry(editor, VL_EDITOR_OP_PAINT, 0, 0, 0, 0.0f);
}

// The one function the host calls on an editor; its address stands in word 2 of the record.
#pragma once

#include "vl/vl_editor.h"

namespace vl {

// The address of the editor's dispatch entry, for the record.
EditorDispatchEntry editorDispatchEntry();

} // namespace vl

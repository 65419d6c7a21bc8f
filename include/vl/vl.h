/* The whole module format: include this one header. */
#ifndef VL_H
#define VL_H

#include "vl/vl_base.h"
#include "vl/vl_editor.h"
#include "vl/vl_module.h"
#include "vl/vl_processor.h"

#endif /* VL_H */

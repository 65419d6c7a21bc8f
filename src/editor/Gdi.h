// The GDI and USER calls the editor paints with: the system's own on Windows, the library's
// stand-in with the same signatures and pixel rules elsewhere.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "gdi/WinGdi.h"
#endif

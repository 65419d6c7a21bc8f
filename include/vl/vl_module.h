/* A module library as the host finds it: the two exports, the record that describes a module, and the
 * callback through which every module object calls the host. */
#ifndef VL_MODULE_H
#define VL_MODULE_H

#include "vl/vl_base.h"

#ifdef __cplusplus
namespace vl {
#endif

/* The exports' names, undecorated, for the host's symbol lookup. */
#define VL_EXPORT_GET_MODULE_PROPERTIES "getModuleProperties"
#define VL_EXPORT_MAKE_MODULE "makeModule"

/* makeModule's type argument: which object of the module to create. */
enum {
    VL_MODULE_PROCESSOR = 1, /* answers a ProcessorHostRecord */
    VL_MODULE_EDITOR = 2     /* answers an EditorHostRecord */
};

/* Filled by getModuleProperties; owned by the host. The texts are NUL-terminated, in the library's
 * constant storage, and live as long as the library stays loaded. */
typedef struct ModuleProperties {
    const char* name;   /* 0: display name */
    const char* id;     /* 1: unique module identifier */
    const char* about;  /* 2: author credit */
    Word reserved3;     /* 3: never written by the module; keeps what the host put there */
    Word flags;         /* 4: flag bits; their meaning is the host's */
    Word libraryNumber; /* 5: the library's number, written on every call, a refused one too */
} ModuleProperties;

VL_ASSERT_WORDS(ModuleProperties, 6, 24);
VL_ASSERT_WORD(ModuleProperties, name, 0);
VL_ASSERT_WORD(ModuleProperties, id, 1);
VL_ASSERT_WORD(ModuleProperties, about, 2);
VL_ASSERT_WORD(ModuleProperties, reserved3, 3);
VL_ASSERT_WORD(ModuleProperties, flags, 4);
VL_ASSERT_WORD(ModuleProperties, libraryNumber, 5);

/* [module to host, the calling object's thread] Every request of a processor or an editor: the address of
 * the object's own record (where the host finds its hostHandle), the opcode, and index, value, ptr, opt as
 * the opcode says. index is pointer-sized because a processor request carries an address in it and an
 * editor call a device context. The host may be called from inside makeModule, before it has the record's
 * address. */
typedef SignedWord(VL_CDECL* HostCallback)(void* record, int32_t opcode, SignedWord index, int32_t value,
                                           void* ptr, float opt);

/* [any thread] Describes module `index` (0 is the only one); writes libraryNumber first, also when it
 * refuses. Answers 1 for a module of the library, else 0. `properties` is the host's. */
typedef int32_t(VL_CDECL* GetModulePropertiesFunction)(int32_t index, ModuleProperties* properties);

/* [any thread] Creates object `type` of module `index` and answers the address of its record, or null.
 * `hostHandle` is stored in the record and never used by the module. */
typedef void*(VL_CDECL* MakeModuleFunction)(int32_t index, int32_t type, HostCallback callback,
                                            Word hostHandle);

#ifdef __cplusplus
} /* namespace vl */
#endif

#endif /* VL_MODULE_H */

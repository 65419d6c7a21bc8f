/* The editor panel as the host sees it: its record and dispatch entry, the dispatch opcodes, the requests
 * it makes and the panel record passed with paint and mouse calls. */
#ifndef VL_EDITOR_H
#define VL_EDITOR_H

#include "vl/vl_module.h"

#ifdef __cplusplus
namespace vl {
#endif

#define VL_EDITOR_MAGIC VL_FOURCC('V', 'L', 'P', 'M')
#define VL_EDITOR_VERSION 1

struct EditorHostRecord;

/* [ui thread, one call at a time; re-entrant from inside the editor's own requests] The dispatch entry,
 * called with the record's address. Opcodes below. */
typedef SignedWord(VL_CDECL* EditorDispatchEntry)(struct EditorHostRecord* record, int32_t opcode,
                                                  SignedWord index, int32_t value, void* ptr, float opt);

/* The record at the head of every editor; its address is the editor's handle for the host. Its word order
 * differs from the processor's: dispatch entry and host handle swap places. */
typedef struct EditorHostRecord {
    Word magic;                        /* 0: VL_EDITOR_MAGIC */
    Word version;                      /* 1: VL_EDITOR_VERSION */
    EditorDispatchEntry dispatchEntry; /* 2 */
    Word hostHandle;                   /* 3: the host's value from makeModule */
    void* object;                      /* 4: the editor object */
    Word reserved[5];                  /* 5-9: 0 */
} EditorHostRecord;

VL_ASSERT_WORDS(EditorHostRecord, 10, 40);
VL_ASSERT_WORD(EditorHostRecord, dispatchEntry, 2);
VL_ASSERT_WORD(EditorHostRecord, hostHandle, 3);
VL_ASSERT_WORD(EditorHostRecord, object, 4);
VL_ASSERT_WORD(EditorHostRecord, reserved, 5);

/* The host's record of the panel, passed with paint and the mouse calls; the editor reads only these two
 * words (more host-owned words may follow), hands the same pointer back in the capture requests and never
 * keeps it beyond the call. */
typedef struct PanelInfo {
    int32_t width;  /* pixels */
    int32_t height; /* pixels */
} PanelInfo;

VL_STATIC_ASSERT(sizeof(PanelInfo) == 8, PanelInfo_has_two_32_bit_words);

/* Host to editor: the dispatch opcodes. Any other opcode is answered 0 and does nothing. */
enum {
    VL_EDITOR_OP_INITIALISE = 0,  /* index 1 for true */
    VL_EDITOR_OP_CLOSE = 1,       /* the object deletes itself; answers 1; the record is gone */
    VL_EDITOR_OP_PAINT = 2,       /* index device context, ptr PanelInfo; both valid for the call only */
    VL_EDITOR_OP_MOUSE_DOWN = 3,  /* index x, value y (pixels), ptr PanelInfo, opt handed on */
    VL_EDITOR_OP_MOUSE_UP = 4,    /* as mouse down */
    VL_EDITOR_OP_MOUSE_MOVE = 5,  /* as mouse down */
    VL_EDITOR_OP_OPCODE_6 = 6,    /* no meaning in this format; value, index, ptr handed on */
    VL_EDITOR_OP_PIN_CHANGED = 7, /* index pin: the host's value of that pin changed */
    VL_EDITOR_OP_OPCODE_8 = 8,    /* no meaning in this format; ptr handed on */
    VL_EDITOR_OP_OPCODE_9 = 9,    /* no meaning in this format; ptr handed on */
    VL_EDITOR_OP_QUERY_10 = 10,   /* no meaning in this format; answers 0 or 1 */
    VL_EDITOR_OP_OPCODE_11 = 11,  /* no meaning in this format; index handed on */
    VL_EDITOR_OP_OPCODE_12 = 12   /* no meaning in this format; index handed on */
};

/* Editor to host: the requests (HostCallback opcodes). [ui thread] Each is made from inside a call of the
 * host into the editor (or from its construction), on that call's thread; the host may call the editor back
 * before the request returns. */
enum {
    VL_EDITOR_REQ_REPAINT = 0,          /* paint again soon; the editor never paints outside paint */
    VL_EDITOR_REQ_REQUEST_1 = 1,        /* no meaning in this format */
    VL_EDITOR_REQ_REQUEST_2 = 2,        /* no meaning in this format; index, ptr */
    VL_EDITOR_REQ_PREFERRED_SIZE = 3,   /* [construction] index width, value height in pixels */
    VL_EDITOR_REQ_PANEL_OPTIONS = 4,    /* [construction] index options */
    VL_EDITOR_REQ_SET_PIN_TEXT = 6,     /* [re-entrant] index pin, ptr NUL-terminated text valid during the
                                           request only; the host copies it and may report the change back
                                           (VL_EDITOR_OP_PIN_CHANGED) before the request returns */
    VL_EDITOR_REQ_GET_PIN_TEXT = 7,     /* index pin; answers the address of the host's NUL-terminated text,
                                           owned by the host, valid until the pin is written again */
    VL_EDITOR_REQ_REQUEST_8 = 8,        /* no meaning in this format; index, value, ptr */
    VL_EDITOR_REQ_GET_PIN_VALUE = 14,   /* index pin, ptr 32-bit location that the host fills */
    VL_EDITOR_REQ_SET_PIN_VALUE = 15,   /* index pin, value as an integer or opt as a float */
    VL_EDITOR_REQ_SET_CAPTURE = 18,     /* ptr PanelInfo of the mouse call: the mouse stays with the editor */
    VL_EDITOR_REQ_RELEASE_CAPTURE = 19, /* ptr PanelInfo of the mouse call */
    VL_EDITOR_REQ_HAS_CAPTURE = 20      /* ptr PanelInfo of the mouse call; non-zero while captured */
};

#ifdef __cplusplus
} /* namespace vl */
#endif

#endif /* VL_EDITOR_H */

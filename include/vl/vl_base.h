/* The module format's parts: the word types, the calling convention, four-character codes and
 * the size checks that every record of the format carries. C99 and C++; in C++ everything lies in
 * namespace vl.
 *
 * Every word of a record is pointer-sized. On the product target (32-bit Windows) that is exactly the
 * 32-bit little-endian word of the format; on a 64-bit build the word indices stay the same and only the
 * byte offsets grow. */
#ifndef VL_BASE_H
#define VL_BASE_H

#include <stddef.h>
#include <stdint.h>

/* Every function that crosses between host and module uses the plain C calling convention. */
#if defined(_WIN32) && !defined(_WIN64)
#define VL_CDECL __cdecl
#else
#define VL_CDECL
#endif

/* True on the product target, where a word is the format's 32-bit word. */
#if UINTPTR_MAX == 0xFFFFFFFFu
#define VL_WORD_IS_32_BITS 1
#else
#define VL_WORD_IS_32_BITS 0
#endif

/* A four-character code keeps its first character in the most significant byte. */
#define VL_FOURCC(a, b, c, d)                                                                                \
    ((uint32_t)(uint8_t)(a) << 24 | (uint32_t)(uint8_t)(b) << 16 | (uint32_t)(uint8_t)(c) << 8 |             \
     (uint32_t)(uint8_t)(d))

/* The position of a record field in words, for hosts that read a record word by word. */
#define VL_WORD_INDEX(record, field) (offsetof(record, field) / sizeof(void*))
/* The number of words in a record. */
#define VL_RECORD_WORDS(record) (sizeof(record) / sizeof(void*))

#if defined(__cplusplus)
#define VL_STATIC_ASSERT(condition, name) static_assert(condition, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define VL_STATIC_ASSERT(condition, name) _Static_assert(condition, #name)
#else
#define VL_STATIC_ASSERT(condition, name) typedef char vl_static_assert_##name[(condition) ? 1 : -1]
#endif

/* A record of `words` words whose field `field` stands at word `index`; on the product target also
 * `bytes` bytes in all. */
#define VL_ASSERT_WORDS(record, words, bytes)                                                                \
    VL_STATIC_ASSERT(sizeof(record) == (words) * sizeof(void*), record##_has_##words##_words);               \
    VL_STATIC_ASSERT(!VL_WORD_IS_32_BITS || sizeof(record) == (bytes), record##_has_##bytes##_bytes)
#define VL_ASSERT_WORD(record, field, index)                                                                 \
    VL_STATIC_ASSERT(offsetof(record, field) == (index) * sizeof(void*), record##_##field##_is_word_##index)

#ifdef __cplusplus
namespace vl {
#endif

/* One word of a record, unsigned and signed. */
typedef uintptr_t Word;
typedef intptr_t SignedWord;

#ifdef __cplusplus
} /* namespace vl */
#endif

#endif /* VL_BASE_H */

/*
 * moxcore — the small core library that libmoxcc.so imports: processor features, aligned
 * scratch memory and the cache size. A program may put its own libmoxcore.so (or an
 * LD_PRELOAD-ed object defining these symbols) in front of this one; libmoxcc.so uses nothing
 * else of it.
 */
#ifndef MOXCORE_H
#define MOXCORE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define MOXCORE_API __attribute__((visibility("default")))
#else
#define MOXCORE_API
#endif

/* Bits of the feature mask returned by moxGetEnabledCpuFeatures, read from the processor
   identification instruction (leaf 1, and leaf 7 for the extended flags). AVX-class bits are
   reported only when the operating system saves the vector state. */
#define MOXCORE_CPU_MMX 0x1ull
#define MOXCORE_CPU_SSE 0x2ull
#define MOXCORE_CPU_SSE2 0x4ull
#define MOXCORE_CPU_SSE3 0x8ull
#define MOXCORE_CPU_SSSE3 0x10ull
/* MOVBE marks the second processor family: libmoxcc.so takes its path 1 ("q9") when both
   MOXCORE_CPU_MOVBE and MOXCORE_CPU_SSSE3 are set. */
#define MOXCORE_CPU_MOVBE 0x20ull
#define MOXCORE_CPU_SSE41 0x40ull
#define MOXCORE_CPU_SSE42 0x80ull
#define MOXCORE_CPU_AVX 0x100ull
#define MOXCORE_CPU_AES 0x200ull
#define MOXCORE_CPU_CLMUL 0x400ull
#define MOXCORE_CPU_AVX2 0x800ull

/* The processor's feature mask (the bits above). */
MOXCORE_API uint64_t moxGetEnabledCpuFeatures(void);

/* A block of `length` bytes aligned to 64 bytes, or null when length is not positive or the
   allocation fails. Release it with moxFree. */
MOXCORE_API void* moxMalloc(int length);

/* Releases a block from moxMalloc; null is ignored. */
MOXCORE_API void moxFree(void* block);

/* Writes the size in bytes of the processor's largest cache through sizeBytes and returns 0;
   returns -8 (and writes nothing) when sizeBytes is null, and -1 with *sizeBytes = 0 when the
   processor reports no cache. */
MOXCORE_API int moxGetMaxCacheSizeB(int* sizeBytes);

#ifdef __cplusplus
}
#endif

#endif /* MOXCORE_H */

/*
 * moxcc — colour conversion for raster images.
 *
 * This header is the whole public interface of libmoxcc.so and its documentation.
 *
 * General rules
 * -------------
 * - Every image function works on memory the caller owns. An operand is a pointer to the first
 *   pixel of the region and a signed row pitch in bytes (rows may run upward in memory with a
 *   negative pitch). Planar operands are arrays of plane pointers with one pitch for all planes
 *   or an array of pitches, as each family says. Two-plane operands are a luma pointer and pitch
 *   followed by an interleaved-chroma pointer and pitch (Cb at even bytes, Cr at odd bytes).
 *   Packed 16-bit pixels are one little-endian Mox16u each.
 * - Arguments are checked before anything is written: null pointers (moxErrNullPointer), then
 *   sizes (moxErrBadSize), then family-specific parameters, in the order each family documents.
 *   The first failing check decides and an error writes nothing. Warnings (positive codes) mean
 *   the conversion was done.
 * - Nothing outside the region the caller described is read or written.
 * - Results are exact and reproducible: every family uses integer fixed-point arithmetic whose
 *   rounding is part of its behaviour. Rows are converted in zones that depend only on the pixel
 *   position and the width (whole vector blocks from the row start, then scalar pairs, then an
 *   odd last pixel); the zones may round differently, so two pixels of equal colour can differ
 *   by one unit depending on where they sit in the row. Each family below states its zones.
 * - The library keeps no state between calls except the code path chosen at load time, so any
 *   function may be called from several threads at once.
 * - Code paths: at load the library asks the core library libmoxcore.so for the processor
 *   feature word (moxGetEnabledCpuFeatures, see moxcore.h) and picks path 1 ("q9") when both
 *   feature bits 0x20 and 0x10 are set, else path 0 ("q7"). Both paths give the same bytes and
 *   result codes for every image function; only moxccGetLibVersion tells them apart.
 *
 * Naming: moxi<Source>To<Destination>[_modifier]_<types>_<layouts>[R]. Types: 8u, 16u, ... and
 * a pair such as 8u16u is source then destination. Layouts: C3/C4 interleaved channels, AC4 four
 * channels of which the fourth is not converted, P2/P3 planes; a pair such as C3P3 is source then
 * destination. A trailing R means the function takes a region size; functions without it convert
 * whole images and derive pitches from the width.
 */
#ifndef MOXCC_H
#define MOXCC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define MOX_API __attribute__((visibility("default")))
#else
#define MOX_API
#endif

typedef uint8_t Mox8u;
typedef int8_t Mox8s;
typedef uint16_t Mox16u;
typedef int16_t Mox16s;
typedef int32_t Mox32s;
typedef float Mox32f;
typedef double Mox64f;

/* Result of every image function: errors are negative, warnings positive. */
typedef int32_t MoxResult;
enum {
  moxOk = 0,
  /* tone mapping: the image maximum (or twice the mean) is negative; destination untouched */
  moxWarnNothingWritten = 1,
  /* the region's width or height is not a multiple of the chroma block; the conversion was done
     with the family's rule for the incomplete block */
  moxWarnSizeNotMultiple = 35,
  /* an enumerated argument is out of range */
  moxErrBadArgument = -5,
  /* width or height below the function's minimum, or not a multiple it requires */
  moxErrBadSize = -6,
  /* a required pointer (or plane pointer, or pitch array) is null */
  moxErrNullPointer = -8,
  /* allocation of per-call scratch memory failed */
  moxErrNoMemory = -9,
  /* a row pitch below 1 where the function checks pitches */
  moxErrBadPitch = -14,
  /* an internal generator state has the wrong identity (never returned by an export) */
  moxErrWrongState = -17,
  /* float gamma: upper range bound not above the lower */
  moxErrEmptyRange = -49,
  /* bit-depth reduction: level count outside its range */
  moxErrLevelsOutOfRange = -54,
  /* bit-depth reduction: noise amount above 100 */
  moxErrNoiseOutOfRange = -55,
  /* 1-bit reduction: dither method other than none or Stucki */
  moxErrDitherMethodUnsupported = -224
};

/* Size of the region of interest (or of the whole image for functions without a trailing R). */
typedef struct MoxImageSize {
  int32_t width;
  int32_t height;
} MoxImageSize;

/* A region inside a larger image. */
typedef struct MoxImageRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
} MoxImageRect;

/* Bayer pattern of the image's top-left 2x2 block. */
typedef enum MoxiCfaPattern {
  moxiCfaBGGR = 0,
  moxiCfaRGGB = 1,
  moxiCfaGBRG = 2,
  moxiCfaGRBG = 3
} MoxiCfaPattern;

/* Constant version record; never modify or free it or its texts. */
typedef struct MoxVersionRecord {
  int32_t versionMajor;
  int32_t versionMinor;
  int32_t versionPatch;
  int32_t buildRevision;
  char cpuCode[4];         /* code of the code path, NUL-padded: "q7" or "q9" */
  const char* nameText;    /* library name and code path */
  const char* versionText; /* version and revision as text */
  const char* dateText;    /* build date */
} MoxVersionRecord;

/* ----- Version query ----- */

/* Returns the record of the code path chosen at load: path 0 {8, 2, 2, 46212, "q7",
   "moxCC SSSE3 (q7)", "8.2.2 (r46212)", "Apr  1 2015"}, path 1 the same with "q9" and
   "moxCC Wren (q9)". Never fails; repeated calls return the same pointer. */
MOX_API const MoxVersionRecord* moxccGetLibVersion(void);

/* ----- RGB to YCbCr 4:4:4 ----- */

/* ----- RGB to YUV 4:4:4 ----- */

/* ----- RGB to YCbCr and YCrCb 4:2:2 ----- */

/* ----- BGR to YCbCr 4:2:2 ----- */

/* ----- RGB to YUV 4:2:2 ----- */

/* ----- RGB and BGR to CbYCr 4:2:2 ----- */

/* ----- BGR to YCbCr 4:1:1 ----- */

/* ----- BGR to YCbCr and YCrCb 4:2:0 ----- */

/* ----- RGB to YCbCr and YCrCb 4:2:0 ----- */

/* ----- RGB and BGR to YUV 4:2:0 ----- */

/* ----- Packed 16-bit RGB to YCbCr and YCrCb ----- */

/* ----- 5-6-5 and 8-bit RGB repacking ----- */

/* ----- Packed 16-bit RGB to YUV ----- */

/* ----- YCbCr 4:4:4 to RGB and BGR ----- */

/* ----- YUV 4:4:4 to RGB ----- */

/* ----- CbYCr 4:2:2 to RGB and BGR ----- */

/* ----- YCbCr 4:1:1 to BGR ----- */

/* ----- YCbCr 4:2:2 to RGB and BGR ----- */

/* ----- YCrCb 4:2:2 to RGB and BGR ----- */

/* ----- YUV 4:2:2 to RGB ----- */

/* ----- YCbCr 4:2:0 planes to BGR and RGB ----- */

/* ----- YCbCr 4:2:0 two-plane to BGR and RGB ----- */

/* ----- YCrCb 4:2:0 to BGR and RGB ----- */

/* ----- YUV 4:2:0 to RGB and BGR ----- */

/* ===== end of exports ===== */

#ifdef __cplusplus
}
#endif

#endif /* MOXCC_H */

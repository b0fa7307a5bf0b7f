/*
 * moxcc — colour conversion for raster images.
 *
 * This header is the whole public interface of libmoxcc.so and its documentation.
 *
 * Contents
 * --------
 * The declarations come in families, in this order. A family begins with a heading comment
 * that puts "=====" around its name, a section with one that puts "-----" around its name;
 * every function is declared under its family's heading.
 *   Types and layout names
 *     Common layout names
 *   Version
 *     Version query
 *   RGB to luma/chroma (encoders)
 *     RGB to YCbCr 4:4:4
 *     RGB to YUV 4:4:4
 *     RGB to YCbCr and YCrCb 4:2:2
 *     BGR to YCbCr 4:2:2
 *     RGB to YUV 4:2:2
 *     RGB and BGR to CbYCr 4:2:2
 *     BGR to YCbCr 4:1:1
 *     BGR to YCbCr and YCrCb 4:2:0
 *     RGB to YCbCr and YCrCb 4:2:0
 *     RGB and BGR to YUV 4:2:0
 *     Packed 16-bit RGB to YCbCr and YCrCb
 *     5-6-5 and 8-bit RGB repacking
 *     Packed 16-bit RGB to YUV
 *   Luma/chroma to 8-bit RGB (decoders)
 *     YCbCr 4:4:4 to RGB and BGR
 *     YUV 4:4:4 to RGB
 *     CbYCr 4:2:2 to RGB and BGR
 *     YCbCr 4:1:1 to BGR
 *     YCbCr 4:2:2 to RGB and BGR
 *     YCrCb 4:2:2 to RGB and BGR
 *     YUV 4:2:2 to RGB
 *     YCbCr 4:2:0 planes to BGR and RGB
 *     YCbCr 4:2:0 two-plane to BGR and RGB
 *     YCrCb 4:2:0 to BGR and RGB
 *     YUV 4:2:0 to RGB and BGR
 *   Luma/chroma to packed 16-bit RGB (4-4-4, 5-5-5, 5-6-5; plain and dithered)
 *     YCbCr 4:2:0 to packed 16-bit RGB
 *     YCbCr 4:2:2 to packed 16-bit RGB
 *     YCbCr 4:4:4 to packed 16-bit RGB
 *     YUV 4:2:0 to packed 16-bit RGB
 *   Chroma layout conversions
 *     Chroma layout conversions: packed 4:2:2 reordering, splitting, merging, grey
 *     Chroma layout conversions: decimation from 4:2:2 to 4:2:0 and 4:1:1
 *     Chroma layout conversions: 4:2:0 re-layout and replication to 4:2:2
 *     Chroma layout conversions: 4:1:1 re-layout
 *     Chroma layout conversions: mean-based, field-wise, four-tap and sliced resampling
 *   Colour models
 *     RGB and CIE XYZ (D65)
 *     RGB and PhotoYCC
 *     Colour to grey and grey to colour
 *     RGB and BGR to HLS
 *     HLS to RGB and BGR
 *     RGB and HSV
 *     RGB and BGR to CIE LUV (D65)
 *     CIE LUV (D65) to RGB and BGR
 *     RGB and BGR to CIE Lab (D65) and back
 *     RGB, BGR and SBGR to YCoCg
 *     YCoCg to RGB, BGR and SBGR
 *     Colour twist
 *   Tone curves, tone mapping and bit-depth reduction
 *     Gamma curves (BT.709)
 *     Tone mapping
 *     Bit-depth reduction
 *   Bayer demosaicing
 *     Bayer mosaics (shared by the demosaicing functions)
 *     Edge-directed demosaicing (CFA to RGB)
 *     Bayer demosaicing: adaptive homogeneity-directed (AHD)
 *
 * General rules
 * -------------
 * - Every image function works on memory the caller owns. An operand is a pointer to the first
 *   pixel of the region and a signed row pitch in bytes (rows may run upward in memory with a
 *   negative pitch). Planar operands are arrays of plane pointers with one pitch for all planes
 *   or an array of pitches, as each family says. Two-plane operands are a luma pointer and pitch
 *   followed by an interleaved-chroma pointer and pitch (Cb at even bytes, Cr at odd bytes;
 *   the YCrCb functions the other way round).
 *   Packed 16-bit pixels are one little-endian Mox16u each.
 * - Arguments are checked before anything is written, in the order each function documents.
 *   Most test null pointers (moxErrNullPointer), then sizes (moxErrBadSize), then their own
 *   parameters, but several test the size before their plane pointers or pitch arrays, and a few
 *   before every pointer, so with two faults the documented order says which code comes back.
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
 * destination. A trailing R means the function takes the size of a region, regionSize, and a
 * pitch per operand; functions without it convert whole images, take the image's size as
 * imageSize and derive pitches from the width.
 */
#ifndef MOXCC_H
#define MOXCC_H

#include <stdint.h>

/* The version of the interface this header declares. The library checks at build time that it
   carries the same numbers; moxccGetLibVersion reports those of the library loaded at run time. */
#define MOXCC_VERSION_MAJOR 8
#define MOXCC_VERSION_MINOR 2
#define MOXCC_VERSION_PATCH 2

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define MOX_API __attribute__((visibility("default")))
#else
#define MOX_API
#endif

/* The enumerations' underlying type: int in C++, so that every int a C caller passes is a valid
   value there too (an out-of-range value is rejected with its result code, never undefined); a C
   enumeration has int-sized values already. */
#ifdef __cplusplus
#define MOX_ENUM_INT : int
#else
#define MOX_ENUM_INT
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

/* Width and height in pixels: of the region of interest (regionSize, functions with a trailing R)
   or of the whole image (imageSize, functions without it). */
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

/* ===== Types and layout names ===== */

/* ----- Common layout names -----

   Names used elsewhere for luma/chroma layouts, and the functions that read or write them. The
   names fix only where the bytes sit; the colour equations come from the function name (YCbCr,
   YCrCb, CbYCr: BT.601 studio range unless a _709 modifier says otherwise; YUV: luma without
   offset), so pick the family that matches how the data was made.
     I420  planes Y, U (Cb), V (Cr), chroma at half width and half height: the 4:2:0 P3 forms
           of YCbCr420 and YUV420 (plane 0 Y, plane 1 Cb or U, plane 2 Cr or V). A contiguous
           buffer of even width w and height h has its planes at buf, buf + w*h and
           buf + w*h + w*h/4 with pitches w, w/2, w/2. YV12 stores V before U: pass the plane
           pointers in the order the function names.
     NV12  a Y plane and one plane of Cb,Cr byte pairs (Cb first): the YCbCr420 P2 forms.
     NV21  a Y plane and one plane of Cr,Cb byte pairs (Cr first): the YCrCb420 P2 decoders.
     YUY2  packed Y0, U (Cb), Y1, V (Cr) per pixel pair, also called YUYV: the YCbCr422 and
           YUV422 C2 forms (YVYU, with V first, is YCrCb422 C2).
     UYVY  packed U (Cb), Y0, V (Cr), Y1 per pixel pair: the CbYCr422 C2 forms.

   Plane arrays in C: encoders write through Mox8u* const dst[3] and decoders read through
   const Mox8u* const src[3]. C++ converts a Mox8u* array to both, but C does not convert
   Mox8u** to const Mox8u* const* by itself (compilers report incompatible pointer types), so a
   C program that fills an array of planes with an encoder and hands the same array to a decoder
   passes a const-qualified copy,
     const Mox8u* cplanes[3] = {planes[0], planes[1], planes[2]};
   or a cast, (const Mox8u* const*)planes. Pitch arrays (int to const int) need neither. */

/* ===== Version ===== */

/* ----- Version query ----- */

/* Returns the record of the code path chosen at load: path 0 {8, 2, 2, 46212, "q7",
   "moxCC SSSE3 (q7)", "8.2.2 (r46212)", "Apr  1 2015"}, path 1 the same with "q9" and
   "moxCC Wren (q9)". Never fails; repeated calls return the same pointer. */
MOX_API const MoxVersionRecord* moxccGetLibVersion(void);

/* ===== RGB to luma/chroma (encoders) ===== */

/* ----- RGB to YCbCr 4:4:4 ----- */

/* 8-bit RGB to 8-bit YCbCr, one Y, Cb, Cr per pixel, BT.601-style studio range:
     Y  = ( 16843 R + 33030 G +  6423 B + 16.5 * 65536) >> 16          (16..235)
     Cb = ( -9699 R - 19071 G + 28770 B + 128.5 * 65536) >> 16         (16..240)
     Cr = ( 28770 R - 24117 G -  4653 B + 128.5 * 65536) >> 16         (16..240)
   This scalar formula serves the pixels at the end of a row; whole blocks from the row start use
   16-bit vector arithmetic that may give one unit less:
   - C3R: pixels 0 .. 16*floor(w/16)-1 use Q14 factors with each product rounded to 1/64
     (Y = (sum + 16*64 + 2) >> 6, Cb/Cr = (sum + 128*64 + 2) >> 6), the rest the scalar formula;
   - C3P3R, AC4P3R, P3R: pixels 0 .. 8*floor(w/8)-1 use truncated products (luma floor(v*k/256),
     chroma floor(v*k/512) with the Q16 factors, then Y = ((sum + 128) >> 8) + 16,
     Cb/Cr = ((sum + 64) >> 7) + 128), the rest the scalar formula;
   - AC4R: every pixel by the scalar formula.
   Destination alignment (C3R, P3R) selects faster kernels but never changes a byte.
   Layouts: C3 = R,G,B -> Y,Cb,Cr; AC4 = R,G,B,A -> Y,Cb,Cr and the fourth byte left unchanged
   (A is ignored); P3 destination = planes dst[0] Y, dst[1] Cb, dst[2] Cr; P3 source = planes
   src[0] R, src[1] G, src[2] B; all planes of an operand share its pitch. No pitch is checked.
   Results: moxErrNullPointer for a null src or dst (C3P3R, AC4P3R: also a null dst[k]), then
   moxErrBadSize for a width or height below 1; P3R tests src/dst, then the size, then the six
   plane pointers (moxErrNullPointer). Otherwise moxOk. */
MOX_API MoxResult moxiRGBToYCbCr_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCbCr_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                         MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCbCr_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCbCr_8u_AC4P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                           int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCbCr_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                        Mox8u* const dst[3], int dstPitch, MoxImageSize regionSize);

/* ----- RGB to YUV 4:4:4 ----- */

/* 8-bit RGB to 8-bit YUV, one Y, U, V per pixel: Y = 0.299 R + 0.587 G + 0.114 B (no offset),
   U = 0.492 (B - Y) + 128 (always 16..239), V = 0.877 (R - Y) + 128 clamped to 0..255.
   Five fixed-point forms; which one a pixel gets depends on the function and on its position:
     S1: T = 19595 R + 38470 G + 7471 B, Y = (T + 32768) >> 16,
         dU = (65536 B - T + 32768) >> 16, dV = (65536 R - T + 32768) >> 16,
         U = ((dU * 32244) >> 16) + 128, V = clamp(((dV * 57475) >> 16) + 128);
     S2: as S1 with Y = T >> 16 and 32767 in place of 32768 in dU and dV;
     S3: Y = (19595 R + 38469 G + 7471 B) >> 16, U = ((-4816 R - 9469 G + 14286 B) >> 15) + 128,
         V = clamp(((20152 R - 16875 G - 3276 B) >> 15) + 128);
     D (vector): Y = (floor(19595 R/256) + floor(38469 G/256) + floor(7471 B/256)) >> 8,
         U = ((floor(-4816 R/512) + floor(-9469 G/512) + floor(14286 B/512)) >> 6) + 128,
         V = clamp(((floor(20152 R/512) + floor(-16875 G/512) + floor(-3276 B/512)) >> 6) + 128);
     V1 (vector): Y2 = floor(9798 R/16384) + floor(19235 G/16384) + floor(3736 B/16384) + 1,
         Y = Y2 >> 1, U = floor((2B - Y2) * 16121 / 65536) + 128,
         V = clamp(floor((2R - Y2) * 28737 / 65536) + 128).
   Zones (w = width): AC4R every pixel S1; AC4P4R pixels 0 .. 8*floor(w/8)-1 V1, the rest S1;
   C3P3R 0 .. 8*floor(w/8)-1 D, the rest S2; C3R 0 .. 16*floor(w/16)-1 D, the rest S2;
   P3R 0 .. 16*floor(w/16)-1 D, the rest S3 (converted plane by plane: the Y row, then U, then V).
   Layouts: C3 = R,G,B -> Y,U,V; AC4R = R,G,B,A -> Y,U,V and the fourth byte left unchanged;
   AC4P4R writes planes dst[0] Y, dst[1] U, dst[2] V and copies A to dst[3]; P3 = planes
   R,G,B -> Y,U,V. All planes of an operand share its pitch. No pitch is checked.
   Results: moxErrNullPointer for a null src or dst, then moxErrBadSize for a width or height
   below 1, then moxErrNullPointer for a null plane pointer (C3P3R dst[0..2], AC4P4R dst[0..3],
   P3R src[0..2] and dst[0..2]); otherwise moxOk. */
MOX_API MoxResult moxiRGBToYUV_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                        int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV_8u_AC4P4R(const Mox8u* src, int srcPitch, Mox8u* const dst[4],
                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV_8u_P3R(const Mox8u* const src[3], int srcPitch, Mox8u* const dst[3],
                                      int dstPitch, MoxImageSize regionSize);

/* ----- RGB to YCbCr and YCrCb 4:2:2 ----- */

/* 8-bit RGB to YCbCr / YCrCb 4:2:2 (BT.601 studio range): every pixel its own Y, every
   horizontal pixel pair one Cb and one Cr from the pair sums Rs, Gs, Bs.
   Packed C2 destination: per pair the bytes Y0, Cb, Y1, Cr (YCbCr) or Y0, Cr, Y1, Cb (YCrCb),
   2*w bytes per row; with an odd width the last pixel takes two bytes, its Y and the first
   chroma byte of the slot (Cb, resp. Cr) computed from that pixel alone.
   C3C2R, P3C2R zones (w = width):
   - pixels 0 .. 8*floor(w/8)-1: Y = ((R*16843 >> 8) + (G*33030 >> 8) + (B*6423 >> 8)) >> 8, + 16
     (each product truncated on its own, may be one below the pair formula: pure red 81, not 82);
     Cb = (-9699 Rs - 19071 Gs + 28770 Bs + 128.5 * 2^17) >> 17,
     Cr = ( 28770 Rs - 24117 Gs - 4653 Bs + 128.5 * 2^17) >> 17;
   - remaining pairs: Y = (16843 R + 33030 G + 6423 B + 16.5 * 2^16) >> 16, Cb, Cr as above;
   - odd last pixel: Y as for pairs, Cb (Cr) = (Q16 factors . (R, G, B) + 128.5 * 2^16) >> 16.
   C3P3R (planes dst[0] Y, dst[1] Cb, dst[2] Cr with pitches dstPitch[0..2]; chroma rows w/2):
   - 16-pixel blocks over pixels 0 .. w - w mod 32 - 1, then one 8-pixel block when w mod 16 >= 8:
     Y = ((R*8422 >> 8) + (G*16515 >> 8) + (B*3212 >> 8) + 2112) >> 7,
     Cb = ((Bs*28770 >> 11) - (Rs*9699 >> 11) - (Gs*19071 >> 11) + 8200) >> 6,
     Cr = ((Rs*28770 >> 11) - (Gs*24117 >> 11) - (Bs*4653 >> 11) + 8200) >> 6;
   - remaining pairs: Y as the packed pair formula, Cb, Cr with 128.125 * 2^17 in place of 128.5;
   - odd width: the last pixel gets its Y by the pair formula and no chroma.
   Layouts: C3 source R,G,B per pixel; P3 source planes src[0] R, src[1] G, src[2] B sharing
   srcPitch. Pitches are not checked.
   Results: C3C2R: moxErrNullPointer (src or dst null), moxErrBadSize (width or height < 1);
   P3C2R: the same, then moxErrNullPointer for src[0], src[1], src[2] null; C3P3R:
   moxErrNullPointer (src, dst, dst[0..2], dstPitch null), moxErrBadSize (width < 2 or
   height < 1), moxWarnSizeNotMultiple after converting an odd width. Otherwise moxOk. */
MOX_API MoxResult moxiRGBToYCbCr422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCrCb422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCbCr422_8u_P3C2R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCrCb422_8u_P3C2R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCbCr422_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                             const int dstPitch[3], MoxImageSize regionSize);

/* ----- BGR to YCbCr 4:2:2 ----- */

/* 8-bit BGR (C3: B,G,R; AC4: B,G,R,A with A ignored) to YCbCr 4:2:2 (BT.601 studio range),
   packed (C2: Y0, Cb, Y1, Cr per pair, 2*w bytes per row) or planar (P3: dst[0] Y, dst[1] Cb,
   dst[2] Cr with pitches dstPitch[0..2], chroma rows of w/2 bytes). Zones of a row (w = width):
   - 16-pixel blocks over pixels 0 .. w - w mod 32 - 1, then one 8-pixel block when w mod 16 >= 8:
     Y = ((R*8422 >> 8) + (G*16515 >> 8) + (B*3212 >> 8) + 2112) >> 7,
     Cb = ((Bs*28770 >> 11) - (Rs*9699 >> 11) - (Gs*19071 >> 11) + 8200) >> 6,
     Cr = ((Rs*28770 >> 11) - (Gs*24117 >> 11) - (Bs*4653 >> 11) + 8200) >> 6
     (Rs, Gs, Bs: pair sums; every product truncated on its own);
   - remaining pairs: Y = (16843 R + 33030 G + 6423 B + 16.5 * 2^16) >> 16,
     Cb = (-9699 Rs - 19071 Gs + 28770 Bs + 128.125 * 2^17) >> 17,
     Cr = (28770 Rs - 24117 Gs - 4653 Bs + 128.125 * 2^17) >> 17;
   - odd last pixel: Y as for pairs; C2 also writes, after it, its own
     Cb = (-9699 R - 19071 G + 28770 B + 128.125 * 2^16) >> 16; P3 writes no chroma for it.
   The blocks may give one unit more or less than the pair formulas (grey 39 gives Y 49 in a
   block, 50 in a pair). Pitches are not checked.
   Results: moxErrNullPointer (src or dst null; P3R also dst[0..2] and dstPitch null), then
   moxErrBadSize (width < 2 or height < 1); otherwise moxOk, odd widths included. */
MOX_API MoxResult moxiBGRToYCbCr422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCbCr422_8u_AC4C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                              int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCbCr422_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                             const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCbCr422_8u_AC4P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                              const int dstPitch[3], MoxImageSize regionSize);

/* ----- RGB to YUV 4:2:2 ----- */

/* 8-bit RGB to YUV 4:2:2: Y = 0.299 R + 0.587 G + 0.114 B, one U = 0.492 (B - Y) + 128 and one
   V = 0.877 (R - Y) + 128 (clamped to 0..255) per horizontal pixel pair.
   Layouts: C3 source R,G,B; P3 source planes src[0] R, src[1] G, src[2] B sharing srcPitch;
   C2 destination Y0, U, Y1, V per pair (an odd last pixel: its Y and U only); P3 destination
   planes dst[0] Y, dst[1] U, dst[2] V with pitches dstPitch[0..2], U and V rows of (w+1)/2
   bytes (an odd last pixel has its own U and V).
   Notation: q = 19595 R + 38470 G + 7471 B, p = 9798 R + 19235 G + 3736 B; for a pair Rs, Bs
   are sums and Q = q0 + q1; >> is arithmetic; clamp() limits to 0..255.
     T  (blocks): Y2 = ((9798 R + 19235 G) >> 14) + ((3736 B) >> 14), Y = Y2 >> 1,
        S = (Y2a + Y2b) >> 1, U = clamp((((Bs - S) * 16121) >> 16) + 128),
        V = clamp((((Rs - S) * 28737) >> 16) + 128);
     TR (blocks): T with Y = (Y2 + 1) >> 1 and S = (Y2a + Y2b + 2) >> 1;
     R  (blocks): Y6 = ((4899 R + 128) >> 8) + ((9617 G + 128) >> 8) + ((1868 B + 128) >> 8),
        Y = Y6 >> 6, S6 = Y6a + Y6b, U = clamp(((((64 Bs - S6) * 8061 + 16384) >> 15) >> 6) + 128),
        V likewise with 64 Rs and 14369;
     W  (blocks, planar source): c' = (257 c) >> 6 for every sample,
        Y2 = (9798 R' >> 16) + (19235 G' >> 16) + (3736 B' >> 16), Y = Y2 >> 1,
        S = Y2a + Y2b, U = clamp(((((B'a + B'b) >> 1) - S) * 16121 >> 16 >> 1) + 128),
        V likewise with R' and 28737;
     PC (pairs): Y = q >> 16, U = ((((Bs << 16) - Q + 65535) >> 16) * 32244 >> 17) + 128,
        V = clamp(((((Rs << 16) - Q + 65535) >> 16) * 57475 >> 17) + 128);
     PN (pairs): PC with Y = (q + 32768) >> 16 and 32768 in place of 65535;
     SR (lone pixel): Y = p >> 15, U = (((((B << 15) - p + 16383) >> 15) * 16121) >> 15) + 128,
        V = clamp((((((R << 15) - p + 32767) >> 15) * 28737) >> 15) + 128);
     ST (lone pixel): SR without the 16383 and 32767;
     SN (lone pixel, packed): Y = (q + 32768) >> 16,
        U = (((((B << 16) - q + 32768) >> 16) * 32244) >> 16) + 128.
   Zones: 16-pixel blocks over pixels 0 .. 16*floor(w/16)-1, then pairs, then an odd last pixel:
     C3C2R          TR, PN, SN;
     C3P3R, C3P3    T, PC, SR; but when src, dst[0..2] and all four pitches are multiples of 16:
                    R, T applied to each pair, SR;
     P3R, P3        W, PC, ST.
   Whole-image forms (C3P3, P3) derive the pitches from the width w: source 3w (C3) or w (P3),
   Y plane w, U and V planes w/2 + w mod 2. When w is even and w*h >= 256 they convert the image
   as one run of n = w*h pixels: the first n - n mod 8 pixels as one row, then the last n mod 8
   pixels as a second row (pairs), so blocks continue across row ends.
   Results: moxErrNullPointer (src or dst null), moxErrBadSize (width or height < 1), then
   moxErrNullPointer for a null plane pointer (P3 forms src[0..2] first, then dst[0..2]) and,
   in the R forms with planar output, a null dstPitch; otherwise moxOk. Pitches are not checked. */
MOX_API MoxResult moxiRGBToYUV422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                           MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV422_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                           const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV422_8u_C3P3(const Mox8u* src, Mox8u* const dst[3],
                                          MoxImageSize imageSize);
MOX_API MoxResult moxiRGBToYUV422_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                         Mox8u* const dst[3], const int dstPitch[3],
                                         MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV422_8u_P3(const Mox8u* const src[3], Mox8u* const dst[3],
                                        MoxImageSize imageSize);

/* ----- RGB and BGR to CbYCr 4:2:2 ----- */

/* 8-bit BGR or RGB to packed CbYCr 4:2:2: per pixel pair the bytes Cb, Y0, Cr, Y1 (2*w bytes a
   row); an odd last pixel takes two bytes, a Cb from that pixel alone and its Y.
   BGR sources (AC4 = B,G,R,A with A ignored; C3 = B,G,R):
   - moxiBGRToCbYCr422_8u_AC4C2R, BT.601 set: pixels 0 .. 8*floor(w/8)-1 in 8-pixel blocks with
     Y = (floor(R*8422/256) + floor(G*16515/256) + floor(B*3212/256) + 2112) >> 7 and chroma from
     the pair sums Rs, Gs, Bs: Cb = (floor(64Rs*-9699/65536) + floor(64Gs*-19071/65536) +
     floor(64Bs*28770/65536) + 16448) >> 7, Cr likewise with 28770, -24117, -4653; then pairs with
     Y = (16843 R + 33030 G + 6423 B + 16.5*65536) >> 16,
     Cb = (-9699 Rs - 19071 Gs + 28770 Bs + 128.5*131072) >> 17,
     Cr = (28770 Rs - 24117 Gs - 4653 Bs + 128.5*131072 - 2) >> 17 (an exact half rounds down);
     an odd last pixel: Cb = (-9699 R - 19071 G + 28770 B + 128.5*65536) >> 16.
   - moxiBGRToCbYCr422_709HDTV_8u_AC4C2R and _C3C2R, BT.709 HDTV set
     (Y = 0.213 R + 0.715 G + 0.072 B, no offset), every output limited to 1..254: vector blocks
     (AC4: 8*floor(w/8) pixels; C3: 32*floor(w/32) pixels, plus 8 more when w mod 16 >= 8) with
     Q15 luma 6980, 23429, 2359 (each product truncated, + 0.5, >> 7) and Q6 chroma of 64 x pair
     sums with the Q15 factors -3834, -12911, 16744 / 16744, -15204, -1540 (AC4: signed products
     floored; C3: magnitudes truncated, then subtracted), offset 128.5; then pairs with the Q16
     set 13959, 46858, 4719 (+0.5) / -7668, -25821, 33489 / 33489, -30409, -3080 in the pair
     form above, and the odd last pixel as above.
   - When src, dst and both pitches are multiples of 16 the AC4 functions use aligned loads and
     stores; the bytes are the same.
   RGB sources (C3 = R,G,B), BT.601 set with chroma filtered 1/4, 1/2, 1/4 around the even pixel
   of each pair (exact 32-bit arithmetic everywhere):
     Y = (8422 R + 16515 G + 3212 B + 16.5*32768) >> 15 for every pixel of a pair,
     Cb(k) = (Bc(2k) + Bq(2k-1) + Bq(2k+1) + 128.5*32768 - 1) >> 15, Cr(k) likewise with Rc, Rq,
     Bc = -2426 R - 4769 G + 7193 B, Bq = -1213 R - 2385 G + 3596 B,
     Rc = 7193 R - 6030 G - 1164 B,  Rq = 3596 R - 3015 G - 582 B;
     the left term of pair 0 is 0 (a neutral-grey neighbour); nothing past the pairs is read; an
     odd last pixel gets the Q16 luma and single-pixel Cb of the 601 BGR form (no filter).
   moxiRGBToCbYCr422Gamma_8u_C3C2R first maps every sample through the 8-bit BT.709 transfer
   table (255 * E(v / 255), E(L) = 4.5 L below 0.018, else 1.099 L^0.45 - 0.099, rounded half
   to even).
   Results: moxErrNullPointer for a null src or dst, then moxErrBadSize for a width or height
   below 1; otherwise moxOk (any width). Pitches are not checked. */
MOX_API MoxResult moxiBGRToCbYCr422_8u_AC4C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                              int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToCbYCr422_709HDTV_8u_AC4C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                      int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToCbYCr422_709HDTV_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToCbYCr422_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToCbYCr422Gamma_8u_C3C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                  int dstPitch, MoxImageSize regionSize);

/* ----- BGR to YCbCr 4:1:1 ----- */

/* 8-bit BGR (AC4 = B,G,R,A with A ignored; C3 = B,G,R) to YCbCr 4:1:1 in three planes, BT.601
   set: dst[0] Y (w bytes a row), dst[1] Cb and dst[2] Cr (floor(w/4) bytes a row), one pitch per
   plane in dstPitch[3]; chroma sample j comes from the sums R4, G4, B4 of pixels 4j..4j+3.
   Zones of a row:
   - vector blocks of 16 pixels: AC4 over 32*floor(w/32) pixels with
     Y = min(255, (floor(R*8422/256) + floor(G*16515/256) + floor(B*3212/256) + 2112) >> 7) and
     Cb = (floor(32B4*28770/65536) - floor(32R4*9699/65536) - floor(32G4*19071/65536) + 16400) >> 7,
     Cr = (floor(32R4*28770/65536) - floor(32G4*24117/65536) - floor(32B4*4653/65536) + 16400) >> 7;
     C3 over 16*floor(w/16) pixels with each product rounded:
     Y = (((R*4211 + 128) >> 8) + ((G*8258 + 128) >> 8) + ((B*1606 + 128) >> 8)) >> 6) + 16,
     Cb = clamp(((((B4*7193 + 512) >> 10) - ((R4*2425 + 512) >> 10) - ((G4*4768 + 512) >> 10)) >> 6)
     + 128), Cr likewise with 7193 R4, 6029 G4, 1163 B4;
   - groups of four up to 4*floor(w/4): Y = (16843 R + 33030 G + 6423 B + 16.5*65536) >> 16,
     Cb = (28770 B4 - 19071 G4 - 9699 R4 + 128.125*262144) >> 18,
     Cr = (28770 R4 - 24117 G4 - 4653 B4 + 128.125*262144) >> 18;
   - the last w mod 4 pixels: Y by the group formula, no chroma (both layouts).
   Results, in order: moxErrNullPointer for a null src, dst, dst[0], dst[1], dst[2] or dstPitch;
   moxErrBadSize for a width below 4 or a height below 1; after converting,
   moxWarnSizeNotMultiple when w mod 4 is not 0, else moxOk. Pitches are not checked. */
MOX_API MoxResult moxiBGRToYCbCr411_8u_AC4P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                              const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCbCr411_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                             const int dstPitch[3], MoxImageSize regionSize);

/* ----- BGR to YCbCr and YCrCb 4:2:0 ----- */

/* 8-bit BGR (C3 = B,G,R; AC4 = B,G,R,A with A ignored) to 4:2:0: every pixel gets a Y, every 2x2
   block (columns 2i, 2i+1 of rows 2j, 2j+1) one Cb and one Cr at column i of chroma row j, from
   the block sums sR, sG, sB. P3: dst[0] Y, dst[1] Cb, dst[2] Cr (YCrCb exports: dst[1] Cr,
   dst[2] Cb), each plane with the pitch at its own index in dstPitch[3]. P2: dstLuma Y and
   dstChroma holding floor(w/2) Cb,Cr byte pairs per row. Only whole blocks are converted: an odd
   last column or row is neither read nor written. Pitches are signed and not checked.
   Sets: default BT.601 (Y 16..235, chroma 16..240), _709CSC, _709HDTV (outputs clamped 1..254).
   Forms, with L(k,v) = floor(k v / 256) and P(k,s) = floor(k s / 2048):
     scalar: Y = (kR R + kG G + kB B + 16.5*65536) >> 16 (709HDTV: + 32768, no offset),
             Cb, Cr = (cR sR + cG sG + cB sB + 128.125*262144) >> 18 (signed Q16 factors);
       BT.601 Y 16843, 33030, 6423; Cb -9699, -19071, 28770; Cr 28770, -24117, -4653;
       709CSC Y 11993, 40239, 4063; Cb -6619, -22151, 28770; Cr 28770, -26149, -2621;
       709HDTV Y 13959, 46858, 4719; Cb -7668, -25821, 33489; Cr 33489, -30409, -3080;
     vector: Y = (L(yR,R) + L(yG,G) + L(yB,B) + 2112) >> 7 (709HDTV: + 64) with the Q15 luma
             factors (601: 8422, 16515, 3212; 709CSC: 5997, 20120, 2032; 709HDTV: 6980, 23429,
             2359); Cb = (P(cbB,sB) - P(cbR,sR) - P(cbG,sG) + 16400) >> 7 and
             Cr = (P(crR,sR) - P(crG,sG) - P(crB,sB) + 16400) >> 7 with the magnitudes of the
             scalar chroma factors; 709HDTV: Q15 magnitudes 3834, 12911, 16744 and 16744, 15204,
             1540 with (... + 8224) >> 6 (128.5 against the scalar 128.125).
   Zones of each row pair: P3 exports: pixels 0 .. 16*floor(w/16)-1, plus 4 more when w mod 8 >= 4,
   vector; the remaining blocks scalar. P2 (n = floor(w/2)): 2*(n - n mod 8) pixels, plus 8 more
   when n mod 8 >= 4, vector; the remaining blocks scalar. The two forms can differ by one unit.
   Results: moxErrNullPointer for a null src, dst, dst[0..2] or dstPitch (P2: src, dstLuma,
   dstChroma); moxErrBadSize for a width or height below 2; after converting
   moxWarnSizeNotMultiple when the width or the height is odd, else moxOk. */
MOX_API MoxResult moxiBGRToYCbCr420_8u_AC4P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                              const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCbCr420_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                             const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCbCr420_709CSC_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCbCr420_709CSC_8u_C3P3R(const Mox8u* src, int srcPitch,
                                                    Mox8u* const dst[3], const int dstPitch[3],
                                                    MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCbCr420_709CSC_8u_C3P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                                    int dstLumaPitch, Mox8u* dstChroma,
                                                    int dstChromaPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCbCr420_709HDTV_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                      Mox8u* const dst[3], const int dstPitch[3],
                                                      MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCrCb420_8u_AC4P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                              const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCrCb420_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                             const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCrCb420_709CSC_8u_AC4P3R(const Mox8u* src, int srcPitch,
                                                     Mox8u* const dst[3], const int dstPitch[3],
                                                     MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCrCb420_709CSC_8u_C3P3R(const Mox8u* src, int srcPitch,
                                                    Mox8u* const dst[3], const int dstPitch[3],
                                                    MoxImageSize regionSize);

/* ----- RGB to YCbCr and YCrCb 4:2:0 ----- */

/* 8-bit RGB (C3 = R,G,B; C4 and AC4 = R,G,B,A with A ignored) to 4:2:0 with the BT.601 set:
   every pixel a Y, every 2x2 block one Cb and one Cr from the block sums sR, sG, sB. P2: dstLuma
   Y, dstChroma floor(w/2) Cb,Cr byte pairs per row; C3P3R: dst[0] Y, dst[1] Cb, dst[2] Cr;
   YCrCb AC4P3R: dst[0] Y, dst[1] Cr, dst[2] Cb; each plane with the pitch at its own index.
   Only whole blocks are converted: an odd last column or row is neither read nor written.
   Forms:
     scalar: Y = (16843 R + 33030 G + 6423 B + 16.5*65536) >> 16,
             Cb = (-9699 sR - 19071 sG + 28770 sB + 128.125*262144) >> 18,
             Cr = (28770 sR - 24117 sG - 4653 sB + 128.125*262144) >> 18;
     rounded vector (YCbCr exports), Ry(k,v) = (k v + 128) >> 8, Rc(k,s) = (k s + 512) >> 10:
             Y = (Ry(4211,R) + Ry(8258,G) + Ry(1606,B) + 1026) >> 6,
             Cb = (Rc(7193,sB) - Rc(2425,sR) - Rc(4768,sG) + 8194) >> 6,
             Cr = (Rc(7193,sR) - Rc(1163,sB) - Rc(6029,sG) + 8194) >> 6
             (Y often one below the scalar form; chroma 16..239);
     truncating vector (YCrCb AC4P3R): the BT.601 vector form of moxiBGRToYCbCr420_8u_AC4P3R.
   Zones of each row pair: YCbCr exports (n = floor(w/2)): 2*(n - n mod 8) pixels, plus 8 more
   when n mod 8 >= 4, rounded vector; the remaining blocks scalar. YCrCb AC4P3R: pixels
   0 .. 16*floor(w/16)-1, plus 4 more when w mod 8 >= 4, truncating vector; the rest scalar.
   Results: P2: moxErrNullPointer for a null dstLuma, dstChroma or src, moxErrBadSize for a
   width or height below 1; C3P3R: moxErrNullPointer for a null src or dst, moxErrBadSize for a
   width or height below 1, then moxErrNullPointer for a null dst[0..2] or dstPitch; AC4P3R:
   moxErrNullPointer for a null src, dst, dst[0..2] or dstPitch, moxErrBadSize for a width or
   height below 2. After converting moxWarnSizeNotMultiple when the width or the height is odd
   (also for width 1 or height 1, when nothing is written), else moxOk. */
MOX_API MoxResult moxiRGBToYCbCr420_8u_C3P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                             int dstLumaPitch, Mox8u* dstChroma, int dstChromaPitch,
                                             MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCbCr420_8u_C4P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                             int dstLumaPitch, Mox8u* dstChroma, int dstChromaPitch,
                                             MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCbCr420_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                             const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCrCb420_8u_AC4P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                              const int dstPitch[3], MoxImageSize regionSize);

/* ----- RGB and BGR to YUV 4:2:0 ----- */

/* 8-bit RGB or BGR to three YUV planes with 4:2:0 sampling: Y = 0.299 R + 0.587 G + 0.114 B
   (no offset) per pixel; every 2x2 block (columns 2i, 2i+1 of rows 2j, 2j+1) gets one
   U = 0.492 (B - Y) + 128 and one V = 0.877 (R - Y) + 128 (clamped to 0..255) at column i of
   chroma row j. dst[0] = Y, dst[1] = U, dst[2] = V; U and V hold floor(w/2) bytes per row and
   floor(h/2) rows. Only whole blocks are converted: an odd last column or row is left untouched.
   Sources: AC4P3R B,G,R,A (A ignored); C3P3R/C3P3 R,G,B; P3R/P3 planes src[0] R, src[1] G,
   src[2] B with one srcPitch. Whole-image forms: C3P3 source pitch 3w, Y pitch w, U/V pitch
   w >> 1; P3 pitch w for every source plane and Y, w/2 for U and V. Pitches are not checked.
   Fixed-point forms, with SR, SG, SB the block sums and Yq, y' per pixel:
     Q16: Yq = 19595 R + 38470 G + 7471 B, Y = Yq >> 16, S = sum of the four Yq,
          dU = (65536 SB - S + 131071) >> 16, U = 128 + ((dU * 32244) >> 18),
          dV = (65536 SR - S + 131071) >> 16, V = clamp(128 + ((dV * 57475) >> 18));
     V15: y' = floor(4R * 9798 / 65536) + floor(4B * 3736 / 65536) + floor(4G * 19235 / 65536),
          Y = y' >> 1; dU = (SB >> 1) - (SY' >> 2), U = clamp(128 + floor(dU * 16121 / 65536)),
          dV = (SR >> 1) - (SY' >> 2), V = clamp(128 + floor(dV * 28737 / 65536));
     V14: y' = ((4899 R + 128) >> 8) + ((9617 G + 128) >> 8) + ((1868 B + 128) >> 8), Y = y' >> 6;
          dU = 32 SB - (SY' >> 1), U = clamp(128 + (((dU * 8061 + 16384) >> 15) >> 6)),
          dV = 32 SR - (SY' >> 1), V = clamp(128 + (((dV * 14369 + 16384) >> 15) >> 6));
     Q14: Yq = 4899 R + 9617 G + 1868 B, Y = Yq >> 14 (aligned case) or (Yq + 2) >> 14 (otherwise),
          dU = (16384 SB - S) >> 14, U = 128 + ((dU * 8061) >> 16),
          dV = (16384 SR - S) >> 14, V = clamp(128 + ((dV * 14369) >> 16)).
   Zones per row pair (w = width, n = floor(w/2) blocks):
     AC4P3R: pixels 0 .. w - w mod 16 - 1 V15, the remaining blocks Q16;
     C3P3R, C3P3: the first n - n mod 8 blocks V14, then 4 more blocks V14 when n mod 8 >= 4, the
       last n mod 4 blocks Q14; "aligned case" = src, dst[0..2], srcPitch and every dst pitch are
       multiples of 16;
     P3R, P3: every block Q16.
   Results: moxErrNullPointer for a null src or dst; moxErrBadSize for a width or height below 1;
   moxErrNullPointer for a null src[0..2] (P3R, P3), then a null dst[0..2], then a null dstPitch
   (region forms); after converting moxWarnSizeNotMultiple when the width or the height is odd
   (also for width 1 or height 1, when nothing is written), else moxOk. */
MOX_API MoxResult moxiBGRToYUV420_8u_AC4P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                            const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV420_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                           const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV420_8u_C3P3(const Mox8u* src, Mox8u* const dst[3],
                                          MoxImageSize imageSize);
MOX_API MoxResult moxiRGBToYUV420_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                         Mox8u* const dst[3], const int dstPitch[3],
                                         MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYUV420_8u_P3(const Mox8u* const src[3], Mox8u* const dst[3],
                                        MoxImageSize imageSize);

/* ----- Packed 16-bit RGB to YCbCr and YCrCb ----- */

/* Packed 16-bit BGR pixels (one little-endian Mox16u each; 5-5-5: B bits 0-4, G 5-9, R 10-14,
   bit 15 ignored; 5-6-5: B 0-4, G 5-10, R 11-15) to YCbCr 4:1:1, 4:2:0, 4:2:2 and YCrCb 4:2:0
   with the BT.601 set (Y = 0.257 R + 0.504 G + 0.098 B + 16, Cb = -0.148 R - 0.291 G + 0.439 B
   + 128, Cr = 0.439 R - 0.368 G - 0.071 B + 128). Fields widen by a left shift alone: r8 = 8 R,
   b8 = 8 B, g8 = 8 G (5-5-5) or 4 G (5-6-5), so 5-6-5 white gives Y 231, Cb 126, Cr 126.
   Planar destinations: dst[0] Y, dst[1] Cb, dst[2] Cr (YCrCb: dst[1] Cr, dst[2] Cb), each with its
   pitch in dstPitch; chroma rows hold floor(w/4) (4:1:1) or floor(w/2) bytes, and floor(h/2)
   (4:2:0) or h rows. C2 destination: Y0 Cb Y1 Cr per pixel pair; an odd last pixel takes two
   bytes, its Y and a Cb of its own. Source row y is at src + y * srcPitch bytes (any sign, odd
   allowed); in 4:2:0 the second row of each pair is 2 * (srcPitch / 2) bytes after the first
   (division toward zero). With SR, SG, SB the sums over the chroma group of n pixels:
     YV = (floor(r8 * 8422 / 256) + floor(g8 * 16515 / 256) + floor(b8 * 3212 / 256) + 2112) >> 7;
     YS = (16843 r8 + 33030 g8 + 6423 b8 + 1081344) >> 16;
     vector chroma, t(S, k) = floor(32 S k / 65536):
       Cb = (t(SB, 28770) - t(SR, 9699) - t(SG, 19071) + K) >> s,
       Cr = (t(SR, 28770) - t(SG, 24117) - t(SB, 4653) + K) >> s,
       K, s = 16400, 7 for groups of four (4:1:1, 4:2:0) and 8200, 6 for pairs (4:2:2);
     scalar chroma: Cb = (28770 SB - 19071 SG - 9699 SR + K) >> s,
       Cr = (28770 SR - 24117 SG - 4653 SB + K) >> s, s = 18, 17, 16 and K = 33587200, 16793600,
       8396800 for n = 4, 2, 1.
   Zones (w = width):
     4:1:1: pixels 0 .. w - w mod 32 - 1 and then every whole group of four: YV and vector
       chroma; the last w mod 4 pixels: YS only (5-5-5) or untouched (5-6-5);
     4:2:0: pixels 0 .. w - w mod 16 - 1, then 4 more when w mod 8 >= 4: YV, vector chroma; the
       remaining blocks YS and scalar chroma; an odd last column and an odd last row YS only;
     4:2:2: pixels 0 .. w - w mod 32 - 1, then 8 more when w mod 16 >= 8: YV, vector chroma; the
       remaining pairs YS and scalar chroma; an odd last pixel YS (C2: and its own Cb, n = 1).
   Results: planar forms moxErrNullPointer for a null src, dst, dst[0..2] or dstPitch, C2 forms for
   a null src or dst; then moxErrBadSize for 4:1:1 width < 4 or height < 1, 4:2:0 width or height
   < 2, 4:2:2 width < 2 or height < 1. 4:1:1 returns moxWarnSizeNotMultiple when the width is not a
   multiple of 4; every other form returns moxOk, also for odd sizes. */
MOX_API MoxResult moxiBGR555ToYCbCr411_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiBGR565ToYCbCr411_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiBGR555ToYCbCr420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiBGR565ToYCbCr420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiBGR555ToYCrCb420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiBGR565ToYCrCb420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiBGR555ToYCbCr422_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiBGR565ToYCbCr422_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                   Mox8u* const dst[3], const int dstPitch[3],
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiBGR555ToYCbCr422_16u8u_C3C2R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                                   int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGR565ToYCbCr422_16u8u_C3C2R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                                   int dstPitch, MoxImageSize regionSize);

/* ----- 5-6-5 and 8-bit RGB repacking ----- */

/* Repacking between 16-bit 5-6-5 pixels (Mox16u, little-endian) and three bytes per pixel, no
   colour transform. Byte 0 of a three-byte pixel is field 0 (bits 0-4), byte 1 field 1 (bits
   5-10), byte 2 field 2 (bits 11-15): B, G, R for the BGR functions, R, G, B for the RGB ones.
   Widening (565ToBGR / 565ToRGB): bytes field0*8, field1*4, field2*8 (0xFFFF -> 248, 252, 248).
   Narrowing (BGRToBGR565 / RGBToRGB565): (b0 >> 3) | ((b1 >> 2) << 5) | ((b2 >> 3) << 11).
   Pitches are in bytes, of any sign, not checked; the 16-bit side's pitch is divided by 2 toward
   zero to count pixels, so an odd pitch p behaves as p - 1 (p > 0) or p + 1 (p < 0). The byte
   side's pitch is used as it is.
   Results: moxErrNullPointer for a null src or dst, then moxErrBadSize for a width or height
   below 1; otherwise moxOk. */
MOX_API MoxResult moxiBGR565ToBGR_16u8u_C3R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGB565ToRGB_16u8u_C3R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToBGR565_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                            int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToRGB565_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                            int dstPitch, MoxImageSize regionSize);

/* ----- Packed 16-bit RGB to YUV ----- */

/* Packed 16-bit pixels to three YUV planes: BGR 5-5-5 / BGR 5-6-5 (layouts as above) to 4:2:0,
   RGB 5-6-5 (R bits 0-4, G 5-10, B 11-15) to 4:2:0 and 4:2:2. Y = 0.299 R + 0.587 G + 0.114 B
   (no offset), U = 0.492 (B - Y) + 128, V = 0.877 (R - Y) + 128 (clamped), fields widened by a
   left shift (r8 = 8 R, g8 = 4 G or 8 G, b8 = 8 B). dst[0] Y, dst[1] U, dst[2] V with pitches
   dstPitch[0..2]; U and V hold floor(w/2) bytes per row, floor(h/2) rows (4:2:0) or h rows
   (4:2:2). Only whole chroma blocks are converted: an odd last column (4:2:0 also an odd last
   row) is left untouched. Source rows: BGR forms find the second row of each pair
   2 * (srcPitch / 2) bytes after the first (division toward zero); RGB forms use srcPitch.
   With Yq = 19595 r8 + 38470 g8 + 7471 b8 and the block (or pair) sums SR, SB:
     Q16 block: S = sum of the four Yq, dU = (65536 SB - S + 131071) >> 16,
       U = 128 + ((dU * 32244) >> 18), dV = (65536 SR - S + 131071) >> 16,
       V = clamp(128 + ((dV * 57475) >> 18));
     BGR 4:2:0: pixels 0 .. w - w mod 8 - 1, then 4 more when w mod 8 >= 4, by
       Y = (floor(r8 * 9798 / 256) + floor(g8 * 19235 / 256) + floor(b8 * 3736 / 256) + 64) >> 7,
       SY = sum of the block's four Y, U = clamp((floor(32 (SB - SY) * 16122 / 65536) + 8224) >> 6),
       V = clamp((floor(32 (SR - SY) * 28737 / 65536) + 8224) >> 6); the remaining block (when
       w mod 4 >= 2) Y = (Yq + 32768) >> 16 and the Q16 block chroma;
     RGB 4:2:0: pixels 0 .. w - w mod 16 - 1 by y' = floor(4 r8 * 9798 / 65536)
       + floor(4 b8 * 3736 / 65536) + floor(4 g8 * 19235 / 65536), Y = (y' + 1) >> 1,
       dU = (SB >> 1) - (SY' >> 2), U = clamp(128 + floor(dU * 16121 / 65536)), dV likewise with
       SR and 28737; the remaining blocks Y = Yq >> 16 and the Q16 block chroma;
     RGB 4:2:2: pixels 0 .. w - w mod 16 - 1 by y' and Y as above, dU = SB2 - (SY'2 >> 1),
       U = clamp(128 + floor(dU * 16121 / 65536)), dV likewise with 28737; the remaining pairs
       Y = Yq >> 16, dU = (65536 SB2 - S2 + 65535) >> 16, U = 128 + ((dU * 32244) >> 17),
       dV likewise, V = clamp(128 + ((dV * 57475) >> 17)).
   Results: BGR forms moxErrNullPointer for a null src, dst, dst[0..2] or dstPitch, then
   moxErrBadSize for a width or height below 2; RGB forms moxErrNullPointer for a null src or dst,
   moxErrBadSize for a width or height below 1, then moxErrNullPointer for a null dst[0..2] or
   dstPitch. After converting moxWarnSizeNotMultiple when the width (4:2:0: or the height) is odd,
   also when nothing could be written, else moxOk. */
MOX_API MoxResult moxiBGR555ToYUV420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                 Mox8u* const dst[3], const int dstPitch[3],
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiBGR565ToYUV420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                 Mox8u* const dst[3], const int dstPitch[3],
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiRGB565ToYUV420_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                 Mox8u* const dst[3], const int dstPitch[3],
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiRGB565ToYUV422_16u8u_C3P3R(const Mox16u* src, int srcPitch,
                                                 Mox8u* const dst[3], const int dstPitch[3],
                                                 MoxImageSize regionSize);

/* ===== Luma/chroma to 8-bit RGB (decoders) ===== */

/* ----- YCbCr 4:4:4 to RGB and BGR ----- */

/* Every pixel has its own Y, Cb, Cr. Planar sources (P3): src[0] = Y, src[1] = Cb,
   src[2] = Cr with one srcPitch for all planes; interleaved sources: Y, Cb, Cr per pixel (AC4:
   the fourth byte is never read). Destinations: C3 (R,G,B or B,G,R), C4 (the caller's alpha in
   the fourth byte), AC4 (fourth byte neither read nor written), P3 (dst[0] = R, dst[1] = G,
   dst[2] = B, one dstPitch). BT.601 studio range (R = 1.164 (Y-16) + 1.596 (Cr-128),
   G = 1.164 (Y-16) - 0.813 (Cr-128) - 0.392 (Cb-128), B = 1.164 (Y-16) + 2.017 (Cb-128)) except
   the _709CSC forms (1.164, 1.793, 0.534, 0.213, 2.115).
   With mulhi(a, k) = floor(a*k / 65536), u = Cb-128, v = Cr-128, u' = 128 u, v' = 128 v, the
   forms are (a form's name means the same arithmetic in every decoder section below)
     W1 (Q13 rounded): y = mulhi(128 (Y-16), 9535), R = (y + mulhi(v',13074) + 8) >> 4,
        G = (y + mulhi(v',-6660) + mulhi(u',-3211) + 8) >> 4, B = (y + mulhi(u',16523) + 8) >> 4;
     W6 (Q13 rounded, G subtracted): W1 with G = (y - mulhi(v',6660) - mulhi(u',3211) + 8) >> 4,
        one unit above W1 for some inputs ((100,100,100) gives G 131 in W1, 132 in W6);
     W7 (Q13 rounded, alternate): W1 with 9536 in place of 9535 and -3203 in place of -3211;
     W2 (Q13 truncating): W7 without the + 8;
     C1, C2 (_709CSC): W1, W6 with 14688, 4375, 1745, 17326 in place of 13074, 6660, 3211, 16523
        (luma factor 9535 as in W1);
     Z4 (Q16 truncating): R = (76284 (Y-16) + 104595 v) >> 16,
        G = (76284 (Y-16) - 53281 v - 25690 u) >> 16, B = (76284 (Y-16) + 132186 u) >> 16;
     Z2 (Q16 rounded): Z4 with + 32768 before each shift;
     Z3 (Q16 truncating, minus two): R = (76282 (Y-16) + 104593 v) >> 16,
        G = (76282 (Y-16) - 53279 v - 25689 u) >> 16, B = (76282 (Y-16) + 132184 u) >> 16;
     Z5 (Q16 rounded, minus two): Z3 with + 32768 before each shift;
   every result clamped to 0..255. Zones of a row of width w:
     BGR_P3C3R: every pixel W1 (_709CSC: C1);   BGR_P3C4R: every pixel W6 (_709CSC: C2);
     RGB_C3R: pixels 0 .. 4*floor(w/4)-1 W7, the rest Z4;
     RGB_AC4R: every pixel Z4;
     RGB_P3C3R: 0 .. 8*floor(w/8)-1 W1, the rest Z3;
     RGB_P3C4R: 0 .. 8*floor(w/8)-1 W6, the rest Z5;
     RGB_P3R: 0 .. 4*floor(w/4)-1 W2, the rest Z2.
   So white (235,128,128) comes out 255 in W1, W6, W7, Z2, Z5 and 254 in W2, Z4, Z3. The
   alignment of the caller's buffers never changes a byte.
   Results: BGR forms: moxErrNullPointer for a null src, dst, src[0], src[1] or src[2], then
   moxErrBadSize for a width or height below 1. RGB_C3R, RGB_AC4R: moxErrNullPointer (src, dst),
   then moxErrBadSize. RGB_P3C3R, RGB_P3C4R: moxErrNullPointer (src, dst), moxErrBadSize, then
   moxErrNullPointer for a null src[0..2]. RGB_P3R: moxErrNullPointer (src, dst), moxErrBadSize,
   then moxErrNullPointer for a null dst[0..2], then src[0..2]. Otherwise moxOk. Pitches are not
   checked. */
MOX_API MoxResult moxiYCbCrToBGR_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR_8u_P3C4R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                          int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCbCrToBGR_709CSC_8u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                 Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR_709CSC_8u_P3C4R(const Mox8u* const src[3], int srcPitch,
                                                 Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                                 Mox8u alpha);
MOX_API MoxResult moxiYCbCrToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                         MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB_8u_P3C4R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                          int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCbCrToRGB_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                        Mox8u* const dst[3], int dstPitch, MoxImageSize regionSize);

/* ----- YUV 4:4:4 to RGB ----- */

/* Every pixel has its own Y, U, V; luma not offset, U and V offset by 128:
   R = Y + 1.140 (V-128), G = Y - 0.581 (V-128) - 0.394 (U-128), B = Y + 2.032 (U-128).
   Sources: interleaved Y, U, V (C3, AC4 with the fourth byte never read) or planes src[0] = Y,
   src[1] = U, src[2] = V with one srcPitch. Destinations: R, G, B (C3), AC4 (fourth byte
   untouched), C4 (caller's alpha), or planes dst[0] = R, dst[1] = G, dst[2] = B with one
   dstPitch.
   With u = U-128, v = V-128 and mulhi(a, k) = floor(a*k / 65536), the forms are
     YI (integer vector, no fraction bits): R = Y + mulhi(8v, 9339),
        G = Y + mulhi(8v, -4760) + mulhi(8u, -3228), B = Y + mulhi(8u, 16646);
     YH (half-step vector): R = (2Y + mulhi(16v, 9338)) >> 1,
        G = (2Y + mulhi(16v, -4759) + mulhi(16u, -3227)) >> 1, B = (2Y + mulhi(16u, 16645)) >> 1;
     Y12 (Q12 rounded vector): R = (8Y + mulhi(128v, 4669) + 4) >> 3,
        G = (8Y - mulhi(128v, 2380) - mulhi(128u, 1614) + 4) >> 3,
        B = (8Y + mulhi(128u, 8323) + 4) >> 3;
     YTR (Q16 rounded): R = (65536 Y + 74711 v + 32768) >> 16,
        G = (65536 Y - 38076 v - 25821 u + 32768) >> 16, B = (65536 Y + 133169 u + 32768) >> 16;
     YT1 (Q16 truncating, minus one): R = (65536 Y + 74710 v) >> 16,
        G = (65536 Y - 38075 v - 25820 u) >> 16, B = (65536 Y + 133168 u) >> 16;
   every result clamped to 0..255. Zones of a row of width w:
     C3R: pixels 0 .. 8*floor(w/8)-1 YI, the rest YTR;   AC4R: every pixel YTR;
     C3C4R: 0 .. 8*floor(w/8)-1 Y12, the rest YTR;
     P3C3R: 0 .. 16*floor(w/16)-1 YH, the rest YT1;       P3R: every pixel YT1.
   For example (Y,U,V) = (100,90,200) gives R,G,B = 182,72,22 in YI and YH, 182,73,23 in Y12 and
   YTR, 182,73,22 in YT1. The alignment of the caller's buffers never changes a byte.
   Results: moxErrNullPointer for a null src or dst, then moxErrBadSize for a width or height
   below 1; the planar forms then moxErrNullPointer for a null dst[0..2] (P3R) and a null
   src[0..2] (P3C3R, P3R), in this order. Otherwise moxOk. Pitches are not checked. */
MOX_API MoxResult moxiYUVToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiYUVToRGB_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiYUVToRGB_8u_C3C4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                        MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYUVToRGB_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                        int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUVToRGB_8u_P3R(const Mox8u* const src[3], int srcPitch, Mox8u* const dst[3],
                                      int dstPitch, MoxImageSize regionSize);

/* ----- CbYCr 4:2:2 to RGB and BGR ----- */

/* Packed 4:2:2 in the byte order Cb, Y0, Cr, Y1 per pixel pair (2*w bytes per row; an odd last
   pixel is stored as Cb, Y and takes Cr from the previous pair, or its own Cb when w = 1); both
   pixels of a pair use its Cb and Cr. Destinations B, G, R (BGR C3), B, G, R, alpha (BGR C4) or
   R, G, B (RGB C3).
   With mulhi(a, k) = floor(a*k / 65536), u = Cb-128, v = Cr-128, u' = 128 u, v' = 128 v:
   - BT.601 studio range (moxiCbYCr422ToBGR_8u_C2C4R, moxiCbYCr422ToRGB_8u_C2C3R):
     vector, W1: y = mulhi(128 (Y-16), 9535), R = (y + mulhi(v',13074) + 8) >> 4,
        G = (y + mulhi(v',-6660) + mulhi(u',-3211) + 8) >> 4, B = (y + mulhi(u',16523) + 8) >> 4;
     scalar, Z5: R = (76282 (Y-16) + 104593 v + 32768) >> 16,
        G = (76282 (Y-16) - 53279 v - 25689 u + 32768) >> 16,
        B = (76282 (Y-16) + 132184 u + 32768) >> 16;
   - _709HDTV (R = Y + 1.540 v, G = Y - 0.459 v - 0.183 u, B = Y + 1.816 u, luma not offset):
     vector, H1: R = (16 Y + mulhi(v',12616) + 8) >> 4,
        G = (16 Y + mulhi(v',-3760) + mulhi(u',-1499) + 8) >> 4,
        B = (16 Y + mulhi(u',14877) + 8) >> 4;
     scalar, H2: R = (65536 Y + 100925 v + 32768) >> 16,
        G = (65536 Y - 30081 v - 11993 u + 32768) >> 16, B = (65536 Y + 119013 u + 32768) >> 16;
   every result clamped to 0..255. Zones of a row of width w: pixels 0 .. 8*floor(w/8)-1 vector,
   the rest (pairs, then an odd last pixel) scalar. The C4 forms use aligned accesses when src,
   dst and both pitches are multiples of 16; the bytes are the same.
   Results: moxErrNullPointer for a null src or dst, then moxErrBadSize for a width or height
   below 1; otherwise moxOk (any width from 1, no warning for an odd width). Pitches are not
   checked. */
MOX_API MoxResult moxiCbYCr422ToBGR_709HDTV_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiCbYCr422ToBGR_709HDTV_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize,
                                                     Mox8u alpha);
MOX_API MoxResult moxiCbYCr422ToBGR_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiCbYCr422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);

/* ----- YCbCr 4:1:1 to BGR ----- */

/* Planar 4:1:1: src[0] = Y (w bytes per row), src[1] = Cb, src[2] = Cr (floor(w/4) samples per
   row, sample i covering pixels 4i .. 4i+3); srcPitch is an array of three byte pitches.
   BT.601 studio range. Destinations: B, G, R (C3), B, G, R, alpha (C4), or one little-endian
   word per pixel, BGR 5-5-5 ((R>>3)<<10 | (G>>3)<<5 | B>>3) or 5-6-5
   ((R>>3)<<11 | (G>>2)<<5 | B>>3), no dither; the 16-bit forms step rows by dstPitch bytes
   exactly (odd pitches allowed). When w is not a multiple of 4 the last w mod 4 pixels use the
   chroma of the last complete group.
   With mulhi(a, k) = floor(a*k / 65536), u = Cb-128, v = Cr-128, u' = 128 u, v' = 128 v:
     W7 (Q13 rounded, alternate): y = mulhi(128 (Y-16), 9536),
        R = (y + mulhi(v',13074) + 8) >> 4, G = (y + mulhi(v',-6660) + mulhi(u',-3203) + 8) >> 4,
        B = (y + mulhi(u',16523) + 8) >> 4;
     W6 (Q13 rounded, G subtracted): y = mulhi(128 (Y-16), 9535),
        R = (y + mulhi(v',13074) + 8) >> 4, G = (y - mulhi(v',6660) - mulhi(u',3211) + 8) >> 4,
        B = (y + mulhi(u',16523) + 8) >> 4;
     Z6 (Q16 rounded, 4:1:1 values): R = (76294 (Y-16) + 104595 v + 32768) >> 16,
        G = (76294 (Y-16) - 53281 v - 25625 u + 32768) >> 16,
        B = (76294 (Y-16) + 132186 u + 32768) >> 16;
     Z2 (Q16 rounded): R = (76284 (Y-16) + 104595 v + 32768) >> 16,
        G = (76284 (Y-16) - 53281 v - 25690 u + 32768) >> 16,
        B = (76284 (Y-16) + 132186 u + 32768) >> 16;
   every result clamped to 0..255 before packing. Zones of a row of width w:
     C3, C4: pixels 0 .. 4*floor(w/4)-1 W7; the last w mod 4 pixels W7 when w mod 4 = 3, else Z6;
     16-bit forms: 0 .. 4*floor(w/4)-1 W6, the rest Z2.
   Results: moxErrNullPointer for a null src, dst, src[0], src[1], src[2] or srcPitch, then
   moxErrBadSize for a width below 4 or a height below 1. Otherwise moxOk; the 16-bit forms
   return moxWarnSizeNotMultiple when w is not a multiple of 4 (all pixels converted). Pitches
   are not checked. */
MOX_API MoxResult moxiYCbCr411ToBGR_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                             Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToBGR_8u_P3C4R(const Mox8u* const src[3], const int srcPitch[3],
                                             Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                             Mox8u alpha);
MOX_API MoxResult moxiYCbCr411ToBGR555_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToBGR565_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);

/* ----- YCbCr 4:2:2 to RGB and BGR ----- */

/* YCbCr 4:2:2 (one Cb and one Cr per horizontal pixel pair) to 8-bit RGB / BGR, BT.601 studio
   range (R = 1.164 (Y-16) + 1.596 (Cr-128), G = 1.164 (Y-16) - 0.813 (Cr-128) - 0.392 (Cb-128),
   B = 1.164 (Y-16) + 2.017 (Cb-128)). Sources: C2 = packed Y0,Cb,Y1,Cr per pair (2*w bytes per
   row; an odd last pixel is stored as Y,Cb and uses the Cr of the previous pair, a one-pixel row
   uses its Cb as Cr too); P3 = planes src[0] Y, src[1] Cb, src[2] Cr (chroma rows ceil(w/2)
   bytes, one pitch per plane in srcPitch). Destinations: C3 three bytes, C4 three bytes and
   `alpha`, P3 planes dst[0] R, dst[1] G, dst[2] B sharing dstPitch. No pitch is checked.
   With mulhi(a, k) = floor(a*k / 65536), u' = 128 (Cb-128), v' = 128 (Cr-128), the forms are
     W1 (Q13 rounded): y = mulhi(128 (Y-16), 9535), R = (y + mulhi(v',13074) + 8) >> 4,
        G = (y + mulhi(v',-6660) + mulhi(u',-3211) + 8) >> 4, B = (y + mulhi(u',16523) + 8) >> 4;
     W2 (Q13 truncating): as W1 with 9536 and -3203 and without the + 8;
     W3/W4 (Q12 truncating): y = mulhi(128 (Y-16), a), R = (y + mulhi(v',6537)) >> 3,
        G = (y - mulhi(v',3330) - mulhi(u',1605)) >> 3, B = (y + mulhi(u',e)) >> 3 with
        (a, e) = (4767, 8261) for W3 and (4769, 8263) for W4;
     W5 (Q12 on raw bytes): y = mulhi(128 Y, 4768), R = (y + mulhi(128 Cr, 6537) - 1783) >> 3,
        G = (y - mulhi(128 Cb, 1606) - mulhi(128 Cr, 3330) + 1085) >> 3,
        B = (y + mulhi(128 Cb, 8262) - 2214) >> 3;
     Z1 (Q16 on raw bytes): R = (76284 Y + 104595 Cr - 14608761) >> 16,
        G = (76284 Y - 25690 Cb - 53281 Cr + 8887730) >> 16,
        B = (76284 Y + 132186 Cb - 18140365) >> 16;
     Z2 (Q16 rounded): R = (76284 (Y-16) + 104595 v + 32768) >> 16,
        G = (76284 (Y-16) - 53281 v - 25690 u + 32768) >> 16,
        B = (76284 (Y-16) + 132186 u + 32768) >> 16;
     Z3 (Q16 truncating): R = (76282 (Y-16) + 104593 v) >> 16,
        G = (76282 (Y-16) - 53279 v - 25689 u) >> 16, B = (76282 (Y-16) + 132184 u) >> 16;
   every result clamped to 0..255 (u = Cb-128, v = Cr-128). Zones of a row of width w:
     BGR_C2C3R: pixels 0 .. 2*floor(w/2)-1 W1, an odd last pixel Z1;
     BGR_C2C4R: 0 .. 8*floor(w/8)-1 W3, the rest Z1;
     BGR_P3C3R: 0 .. 8*floor(w/8)-1 W1, the rest Z1;
     RGB_C2C3R, RGB_C2P3R: 0 .. 4*floor(w/4)-1 W2, the rest Z1 (w = 1: all Z1);
     RGB_C2C4R: 0 .. 8*floor(w/8)-1 W5, the rest Z2;
     RGB_P3C3R: 0 .. 8*floor(w/8)-1 W4 when src[0..2], dst and all four pitches are multiples of
        16, else W1; the rest Z3. The alignment of the caller's buffers changes the result.
   Results: BGR_C2C3R, BGR_C2C4R: moxErrNullPointer (src, dst), then moxErrBadSize for a width
   below 2 or height below 1. BGR_P3C3R: moxErrNullPointer for src, src[0], dst, src[1], src[2],
   srcPitch (in this order), then moxErrBadSize (width below 2, height below 1). RGB_C2C3R,
   RGB_C2C4R: moxErrNullPointer (src, dst), moxErrBadSize (width or height below 1). RGB_C2P3R:
   src, dst, then the size, then dst[0..2]. RGB_P3C3R: src, dst, then the size, then src[0..2]
   and srcPitch. Otherwise moxOk (no warning for an odd width). */
MOX_API MoxResult moxiYCbCr422ToBGR_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCbCr422ToBGR_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                             Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCbCr422ToRGB_8u_C2P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                             Mox8u* dst, int dstPitch, MoxImageSize regionSize);

/* ----- YCrCb 4:2:2 to RGB and BGR ----- */

/* Packed YCrCb 4:2:2 (Y0,Cr,Y1,Cb per pair, 2*w bytes per row) to 8-bit BGR / RGB with the
   BT.601 forms W2, W5, Z1, Z2 of the YCbCr 4:2:2 section, the chroma bytes read at their YCrCb
   positions. An odd last pixel (stored as Y,Cr) uses its own Cr and the Cb of the previous pair;
   a one-pixel row uses its Cr as Cb too. Zones of a row of width w:
     BGR_C2C3R, BGR_C2C4R, RGB_C2C3R, RGB_C2C4R: pixels 0 .. 8*floor(w/8)-1 W5, the rest Z2;
     RGB_C2P3R: 0 .. 4*floor(w/4)-1 W2, the rest Z1; planes dst[0] R, dst[1] G, dst[2] B.
   C4 writes `alpha` into the fourth byte of every pixel. No pitch is checked.
   Results: moxErrNullPointer (src, dst), then moxErrBadSize for a width or height below 1;
   C2P3R then moxErrNullPointer for dst[0..2]. Otherwise moxOk. */
MOX_API MoxResult moxiYCrCb422ToBGR_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb422ToBGR_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCrCb422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb422ToRGB_8u_C2C4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCrCb422ToRGB_8u_C2P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                             int dstPitch, MoxImageSize regionSize);

/* ----- YUV 4:2:2 to RGB ----- */

/* YUV 4:2:2 to 8-bit RGB, R = Y + 1.140 (V-128), G = Y - 0.581 (V-128) - 0.394 (U-128),
   B = Y + 2.032 (U-128) (luma not offset). Sources: C2 = packed Y0,U,Y1,V per pair (an odd last
   pixel, stored as Y,U, uses the V of the previous pair; a one-pixel row uses U as V); P3 =
   planes src[0] Y, src[1] U, src[2] V (chroma rows ceil(w/2) bytes). Destinations: C3 R,G,B;
   AC4 R,G,B,0 (the fourth byte is written with 0); P3 planes dst[0] R, dst[1] G, dst[2] B.
   With u = U-128, v = V-128 and mulhi(a, k) = floor(a*k / 65536):
     YH (vector): R = (2Y + mulhi(16v, 9338)) >> 1,
        G = (2Y + mulhi(16v, -4759) + mulhi(16u, -3227)) >> 1, B = (2Y + mulhi(16u, 16645)) >> 1;
     YQ (vector): R = (16Y + mulhi(128v, 9338) + 8) >> 4,
        G = (16Y - mulhi(128v, 4759) - mulhi(128u, 3227) + 8) >> 4,
        B = (16Y + mulhi(128u, 16646) + 8) >> 4;
     YT: R = (65536 Y + 74711 v) >> 16, G = (65536 Y - 38076 v - 25821 u) >> 16,
        B = (65536 Y + 133169 u) >> 16;  YTR: YT with + 32768 before each shift;
     YT13: R = (8192 Y + 9338 v) >> 13, G = (8192 Y - 4759 v - 3227 u) >> 13,
        B = (8192 Y + 16645 u) >> 13;
   all clamped to 0..255. Zones of a row of width w:
     C2C3R: pixels 0 .. 16*floor(w/16)-1 YH, the rest YTR; w = 1: every pixel YT;
     P3R, P3: 0 .. 16*floor(w/16)-1 YH, the remaining pairs YT, an odd last pixel YT13;
     P3C3R, P3C3: 0 .. 16*floor(w/16)-1 YH, the rest YT;
     P3AC4R: 0 .. 4*floor(w/4)-1 YQ, the rest YT.
   Whole-image forms P3 and P3C3 take no pitches: the planes are contiguous with pitches w (Y),
   ceil(w/2) (U, V), w (each P3 plane) or 3w (C3). When w*h >= 256 and w is even the image is one
   run of w*h pixels: raster indices 0 .. 16*floor(w*h/16)-1 take YH, the rest YT; otherwise rows
   as above. Pitches of the R forms are not checked.
   Results: moxErrNullPointer (src, dst), then moxErrBadSize for a width or height below 1, then
   moxErrNullPointer for a null plane pointer (src[0..2], and dst[0..2] for P3R and P3) or a null
   srcPitch; otherwise moxOk (no warning for an odd width). */
MOX_API MoxResult moxiYUV422ToRGB_8u_C2C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                           MoxImageSize regionSize);
MOX_API MoxResult moxiYUV422ToRGB_8u_P3(const Mox8u* const src[3], Mox8u* const dst[3],
                                        MoxImageSize imageSize);
MOX_API MoxResult moxiYUV422ToRGB_8u_P3AC4R(const Mox8u* const src[3], const int srcPitch[3],
                                            Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV422ToRGB_8u_P3C3(const Mox8u* const src[3], Mox8u* dst,
                                          MoxImageSize imageSize);
MOX_API MoxResult moxiYUV422ToRGB_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                           Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV422ToRGB_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                         Mox8u* const dst[3], int dstPitch,
                                         MoxImageSize regionSize);

/* ----- YCbCr 4:2:0 planes to BGR and RGB ----- */

/* src[0] luma, src[1] Cb, src[2] Cr (half width, half height), one pitch per plane in srcPitch.
   Each chroma sample covers a 2x2 block (replicated). Only whole 2x2 blocks are converted: an
   odd last column or row is left untouched and the result is moxWarnSizeNotMultiple, else
   moxOk. Checks: moxErrNullPointer for a null src or dst; moxErrBadSize for a width or height
   below 1; moxErrNullPointer for a null src[0], src[1], src[2], then a null srcPitch. Pitches are
   not checked (any sign).
   Formulas (u = Cb - 128, v = Cr - 128, mulhi(x, k) = floor(x*k / 65536)):
   - BGR_8u_P3C3R, RGB_8u_P3C3R, BGR_709CSC_8u_P3C3R: pairs 0..4*floor(P/4)-1 of each row
     (P = width/2) in the rounded Q13 form y = mulhi(128(Y-16), 9535), R = (y + mulhi(128v,
     13074) + 8) >> 4, G = (y + mulhi(128v, -6660) + mulhi(128u, -3211) + 8) >> 4, B = (y +
     mulhi(128u, 16523) + 8) >> 4 (709CSC: 9535, 14688, 4375, 1745, 17326); the last P mod 4
     pairs in the rounded Q16 form (76284(Y-16) + 104595v + 32768) >> 16, ... (709CSC: 117506,
     34996, 13959, 138609). Results may differ by one unit between the two zones.
     BGR_8u_P3C3R only: when the three planes, dst and all four pitches are multiples of 16, the
     vector zone uses the truncating Q12 form instead (4769, 6537, 3330, 1605, 8263, >> 3 without
     rounding, green products subtracted), which can be one unit below the Q13 form.
   - BGR_8u_P3C4R: every pixel in the Q12 raw-byte form y = mulhi(128Y, 4769), R = (y +
     mulhi(128Cr, 6537) - 1779) >> 3, G = (y - mulhi(128Cb, 1605) - mulhi(128Cr, 3330) + 1089)
     >> 3, B = (y + mulhi(128Cb, 8263) - 2211) >> 3; fourth byte alpha.
   - BGR_709HDTV_8u_P3C4R (luma without offset): vector zone (16Y + mulhi(128v, 12616) + 8) >> 4,
     G = (16Y - mulhi(128v, 3760) - mulhi(128u, 1499) + 8) >> 4, B = (16Y + mulhi(128u, 14877)
     + 8) >> 4; last P mod 4 pairs (65536Y + 100925v + 32768) >> 16, ... (30081, 11993, 119013);
     fourth byte alpha. All results clamped to 0..255. */
MOX_API MoxResult moxiYCbCr420ToBGR_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                             Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToRGB_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                             Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToBGR_8u_P3C4R(const Mox8u* const src[3], const int srcPitch[3],
                                             Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                             Mox8u alpha);
MOX_API MoxResult moxiYCbCr420ToBGR_709CSC_8u_P3C3R(const Mox8u* const src[3],
                                                    const int srcPitch[3], Mox8u* dst, int dstPitch,
                                                    MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToBGR_709HDTV_8u_P3C4R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* dst,
                                                     int dstPitch, MoxImageSize regionSize,
                                                     Mox8u alpha);

/* ----- YCbCr 4:2:0 two-plane to BGR and RGB ----- */

/* Luma plane plus one chroma plane of interleaved Cb, Cr byte pairs (Cb at even bytes), one pair
   per 2x2 block (replicated). Every pixel in the Q12 raw-byte form y = mulhi(128Y, 4769),
   R = (y + mulhi(128Cr, 6537) - 1779) >> 3, G = (y - mulhi(128Cb, 1605) - mulhi(128Cr, 3330)
   + 1089) >> 3, B = (y + mulhi(128Cb, 8263) - 2211) >> 3, clamped; mulhi(x, k) = floor(x*k /
   65536). C4 destinations get alpha as fourth byte. Only whole 2x2 blocks are converted (odd
   last column or row untouched, result moxWarnSizeNotMultiple, else moxOk). Checks:
   moxErrNullPointer for a null srcLuma, srcChroma or dst, then moxErrBadSize for a width or
   height below 1. Pitches are not checked. */
MOX_API MoxResult moxiYCbCr420ToBGR_8u_P2C3R(const Mox8u* srcLuma, int srcLumaPitch,
                                             const Mox8u* srcChroma, int srcChromaPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToBGR_8u_P2C4R(const Mox8u* srcLuma, int srcLumaPitch,
                                             const Mox8u* srcChroma, int srcChromaPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCbCr420ToRGB_8u_P2C3R(const Mox8u* srcLuma, int srcLumaPitch,
                                             const Mox8u* srcChroma, int srcChromaPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToRGB_8u_P2C4R(const Mox8u* srcLuma, int srcLumaPitch,
                                             const Mox8u* srcChroma, int srcChromaPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);

/* ----- YCrCb 4:2:0 to BGR and RGB ----- */

/* Only whole 2x2 blocks are converted: an odd last column or row is left untouched and the
   result is moxWarnSizeNotMultiple, else moxOk. mulhi(x, k) = floor(x*k / 65536); all
   results clamped to 0..255; C4 destinations get alpha as fourth byte.
   - P2 forms: luma plane plus one plane of interleaved Cr, Cb pairs (Cr at even bytes), one pair
     per 2x2 block. Every pixel: y = mulhi(128Y, 4768), R = (y + mulhi(128Cr, 6537) - 1779) >> 3,
     G = (y - mulhi(128Cb, 1606) - mulhi(128Cr, 3330) + 1084) >> 3, B = (y + mulhi(128Cb, 8262)
     - 2210) >> 3. Checks: C3 forms moxErrNullPointer for a null srcLuma, srcChroma or dst,
     then moxErrBadSize for a width or height below 1; C4 forms the size first
     (moxErrBadSize), then the pointers (moxErrNullPointer).
   - RGB_8u_P3C4R: src[0] Y, src[1] Cr, src[2] Cb (half size), pitch per plane. Pairs 0 ..
     4*floor(P/4)-1 of a row (P = width/2): y = mulhi(128(Y-16), 9535), R = (y + mulhi(128v,
     13074) + 8) >> 4, G = (y - mulhi(128v, 6660) - mulhi(128u, 3211) + 8) >> 4, B = (y +
     mulhi(128u, 16523) + 8) >> 4 (u = Cb-128, v = Cr-128); the last P mod 4 pairs
     (76284(Y-16) + 104595v + 32768) >> 16, G with 53281v + 25690u, B with 132186u.
   - BGR_Filter_8u_P3C4R: planes as above; chroma is interpolated horizontally: pixel 2j uses
     sample j, pixel 2j+1 the rounded-up mean of samples j and j+1 (the last pair of a row uses
     sample P-1 for both pixels). Samples j < 8*floor((P-1)/8): truncating Q12 form y =
     mulhi(128(Y-16), 4769), R = (y + mulhi(128v, 6537)) >> 3, G = (y - mulhi(128u, 1605) -
     mulhi(128v, 3330)) >> 3, B = (y + mulhi(128u, 8263)) >> 3; other pairs (4769(Y-16) +
     6537v) >> 12, G (4769(Y-16) - 3330v - 1605u) >> 12, B (4769(Y-16) + 8263u) >> 12.
   Checks of both P3 forms: moxErrNullPointer for a null src or dst; moxErrBadSize for a width
   or height below 1; moxErrNullPointer for a null src[0], src[1], src[2], then a null srcPitch.
   Pitches are not checked. */
MOX_API MoxResult moxiYCrCb420ToBGR_8u_P2C3R(const Mox8u* srcLuma, int srcLumaPitch,
                                             const Mox8u* srcChroma, int srcChromaPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb420ToBGR_8u_P2C4R(const Mox8u* srcLuma, int srcLumaPitch,
                                             const Mox8u* srcChroma, int srcChromaPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCrCb420ToRGB_8u_P2C3R(const Mox8u* srcLuma, int srcLumaPitch,
                                             const Mox8u* srcChroma, int srcChromaPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb420ToRGB_8u_P2C4R(const Mox8u* srcLuma, int srcLumaPitch,
                                             const Mox8u* srcChroma, int srcChromaPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCrCb420ToRGB_8u_P3C4R(const Mox8u* const src[3], const int srcPitch[3],
                                             Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                             Mox8u alpha);
MOX_API MoxResult moxiYCrCb420ToBGR_Filter_8u_P3C4R(const Mox8u* const src[3],
                                                    const int srcPitch[3], Mox8u* dst, int dstPitch,
                                                    MoxImageSize regionSize, Mox8u alpha);

/* ----- YUV 4:2:0 to RGB and BGR ----- */

/* src[0] Y, src[1] U, src[2] V (half width, half height); u = U - 128, v = V - 128; chroma
   replicated over each 2x2 block. Only whole 2x2 blocks are converted: an odd last column or row
   is left untouched and the result is moxWarnSizeNotMultiple, else moxOk.
   mulhi(x, k) = floor(x*k / 65536); all results clamped to 0..255.
   - BGR_8u_P3C3R (B, G, R) and RGB_8u_P3C3R / RGB_8u_P3C3 (R, G, B), every pixel:
     R = (2Y + mulhi(16v, kR)) >> 1, G = (2Y + mulhi(16u, -kGu) + mulhi(16v, -kGv)) >> 1,
     B = (2Y + mulhi(16u, kB)) >> 1 with (kR, kGv, kGu, kB) = (9339, 4760, 3228, 16646) for BGR
     and (9338, 4759, 3227, 16645) for RGB.
   - RGB_8u_P3AC4R (R, G, B, 0: the fourth byte is set to 0): pairs j < P - P mod 2
     (P = width/2): R = (16Y + mulhi(128v, 9338) + 8) >> 4, G = (16Y - mulhi(128u, 3227) -
     mulhi(128v, 4759) + 8) >> 4, B = (16Y + mulhi(128u, 16646) + 8) >> 4; an odd last pair
     (65536Y + 74711v + 32768) >> 16, G (65536Y - 38076v - 25821u + 32768) >> 16,
     B (65536Y + 133169u + 32768) >> 16.
   - RGB_8u_P3R / RGB_8u_P3 (planes dst[0] R, dst[1] G, dst[2] B, one dstPitch for all three):
     (65536Y + 74711v) >> 16, (65536Y - 38076v - 25821u) >> 16, (65536Y + 133169u) >> 16.
   Whole-image forms (no pitches): Y pitch width, U and V pitch width/2 (rounded down), RGB
   destination pitch 3*width, planar destination pitch width.
   Checks: moxErrNullPointer for a null src or dst; moxErrBadSize for a width or height below 1
   (BGR_8u_P3C3R: below 2, so a width or height of 1 is an error there); moxErrNullPointer for a
   null src[0], src[1], src[2], then (planar destinations) a null dst[0], dst[1], dst[2], then
   (region forms) a null srcPitch. Pitches are not checked. */
MOX_API MoxResult moxiYUV420ToBGR_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                           Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB_8u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                           Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB_8u_P3C3(const Mox8u* const src[3], Mox8u* dst,
                                          MoxImageSize imageSize);
MOX_API MoxResult moxiYUV420ToRGB_8u_P3AC4R(const Mox8u* const src[3], const int srcPitch[3],
                                            Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                         Mox8u* const dst[3], int dstPitch,
                                         MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB_8u_P3(const Mox8u* const src[3], Mox8u* const dst[3],
                                        MoxImageSize imageSize);

/* ===== Luma/chroma to packed 16-bit RGB (4-4-4, 5-5-5, 5-6-5; plain and dithered) ===== */

/* 8-bit YCbCr (4:2:0, 4:2:2, 4:4:4) and YUV 4:2:0 sources to one little-endian Mox16u per
   pixel. Names: moxi<Source>To<Order><Format>[Dither]_8u16u_<Layout>R.
   Fields: <Format> 444: red and blue 4 bits, green 4 bits at bit 4, bits 12-15 zero;
   555: 5, 5 at bit 5, 5, bit 15 zero; 565: 5, 6 at bit 5, 5. <Order> BGR puts red in the high
   field (bits 8, 10 or 11 up) and blue at bit 0; RGB puts blue high and red at bit 0, so a BGR
   export and its RGB twin differ only by exchanged red and blue fields.
   Decoding (u = Cb - 128, v = Cr - 128; U and V for YUV; hi(a, k) = floor(a*k / 65536);
   x >> s floors; every result clamped to 0..255):
   - Q13 (16-bit): Y' = hi(128 (Y - 16), 9535) (YUV: Y' = 16 Y),
     R = (Y' + hi(128 v, kR)) >> 4, G = (Y' - hi(128 u, kGu) - hi(128 v, kGv)) >> 4,
     B = (Y' + hi(128 u, kB)) >> 4, each product truncated by itself;
     (kR, kGv, kGu, kB) = (13074, 6660, 3211, 16523) for YCbCr, (9338, 4759, 3227, 16646) YUV.
   - Q16 (32-bit): L = 76284 (Y - 16) (YUV: 65536 Y), R = (L + kR v) >> 16,
     G = (L - kGu u - kGv v) >> 16, B = (L + kB u) >> 16; (kR, kGv, kGu, kB) =
     (104595, 53281, 25690, 132186) for YCbCr, (74711, 38076, 25821, 133169) for YUV.
   - Q16 folded (YCbCr only, on the raw bytes): R = (76284 Y + 104595 Cr - 14608761) >> 16,
     G = (76284 Y - 25690 Cb - 53281 Cr + 8887730) >> 16,
     B = (76284 Y + 132186 Cb - 18140365) >> 16 (the Q16 value or one less).
   The forms agree in most pixels and differ by one unit in some; each family below says which
   form every pixel position uses.
   Plain packing: a field of n bits holds c >> (8 - n).
   Dither forms: a field of n bits holds q(c, n, x, y), where x and y count from the region's
   first pixel (the pixel dst points to): L = 2^n - 1, S = floor(65280 / L) (4352, 2105, 1036
   for n = 4, 5, 6), q = (c L) >> 8, e = 256 c - q S, and q + 1 when e > T[y & 3][x & 3],
   with B = {0, 8, 2, 10; 12, 4, 14, 6; 3, 11, 1, 9; 15, 7, 13, 5} and T = 289 B for n = 4,
   floor(4335 B / 31) for n = 5 and floor(4335 B / 31) >> 1 for n = 6 (565 green).
   Destination: row y starts 2 y (dstPitch / 2) bytes after dst, the division toward zero, so
   an odd pitch places rows one byte closer (2w + 1 still gives rows 2w bytes apart); dst and
   the pitches need no alignment. Exactly the w x h region is written; only the samples the
   region uses are read.
   Checks, in order: src or dst null -> moxErrNullPointer; width or height below 1 ->
   moxErrBadSize; planar sources: src[0], src[1] or src[2] null, then a null srcPitch array ->
   moxErrNullPointer. Pitches are not checked. Every size of at least 1 x 1 is converted in
   full and returns moxOk (never moxWarnSizeNotMultiple). */

/* ----- YCbCr 4:2:0 to packed 16-bit RGB ----- */

/* YCbCr 4:2:0, three planes: src[0] Y, src[1] Cb, src[2] Cr, one pitch per plane in srcPitch;
   chroma planes ceil(w/2) x ceil(h/2). Pixel (x, y) uses chroma sample x / 2 of chroma row
   y / 2 (an odd last column or row uses the last chroma sample or row). Every pixel Q13.
   Checks and results: see the family's common rules above. */
MOX_API MoxResult moxiYCbCr420ToBGR444_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToBGR444Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToBGR555_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToBGR555Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToBGR565_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToBGR565Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToRGB444_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToRGB444Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToRGB555_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToRGB555Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToRGB565_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToRGB565Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);

/* ----- YCbCr 4:2:2 to packed 16-bit RGB ----- */

/* YCbCr 4:2:2. C2C3R: src holds Y0 Cb Y1 Cr per pixel pair (2w bytes a row; an odd last pixel
   has its Y and a Cb byte only). P3C3R: src[0] Y, src[1] Cb, src[2] Cr (ceil(w/2) x h), one
   pitch per plane in srcPitch. Both pixels of a pair use the pair's Cb and Cr.
   - P3C3R and the C2C3R Dither forms: every pixel Q13. In C2C3R Dither, an odd last pixel
     uses its Cb byte as both Cb and Cr; in P3C3R it uses chroma sample (w - 1) / 2.
   - C2C3R plain: pixels below 8 floor(w/8) Q13; the remaining pairs Q16 folded; an odd last
     pixel (w >= 3) Q16 with its Cb byte and the Cr byte of the preceding pair; a region one
     pixel wide Q16 folded with the Cb byte as both Cb and Cr.
   Checks and results: see the family's common rules above. */
MOX_API MoxResult moxiYCbCr422ToBGR444_8u16u_C2C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                   int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR444Dither_8u16u_C2C3R(const Mox8u* src, int srcPitch,
                                                         Mox16u* dst, int dstPitch,
                                                         MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR555_8u16u_C2C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                   int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR555Dither_8u16u_C2C3R(const Mox8u* src, int srcPitch,
                                                         Mox16u* dst, int dstPitch,
                                                         MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR565_8u16u_C2C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                   int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR565Dither_8u16u_C2C3R(const Mox8u* src, int srcPitch,
                                                         Mox16u* dst, int dstPitch,
                                                         MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB444_8u16u_C2C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                   int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB444Dither_8u16u_C2C3R(const Mox8u* src, int srcPitch,
                                                         Mox16u* dst, int dstPitch,
                                                         MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB555_8u16u_C2C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                   int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB555Dither_8u16u_C2C3R(const Mox8u* src, int srcPitch,
                                                         Mox16u* dst, int dstPitch,
                                                         MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB565_8u16u_C2C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                   int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB565Dither_8u16u_C2C3R(const Mox8u* src, int srcPitch,
                                                         Mox16u* dst, int dstPitch,
                                                         MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR444_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR444Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR555_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR555Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR565_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToBGR565Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB444_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB444Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB555_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB555Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB565_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                   Mox16u* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToRGB565Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                         const int srcPitch[3], Mox16u* dst,
                                                         int dstPitch, MoxImageSize regionSize);

/* ----- YCbCr 4:4:4 to packed 16-bit RGB ----- */

/* YCbCr 4:4:4. C3R: src holds Y Cb Cr per pixel (3w bytes a row). P3C3R: src[0] Y, src[1] Cb,
   src[2] Cr, one srcPitch for all three planes.
   - P3C3R and the C3R Dither forms: every pixel Q13.
   - C3R plain: pixels below 8 floor(w/8) Q13, the last w mod 8 pixels of every row Q16.
   Checks and results: see the family's common rules above. */
MOX_API MoxResult moxiYCbCrToBGR444_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                              int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR444Dither_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                    int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR555_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                              int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR555Dither_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                    int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR565_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                              int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR565Dither_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                    int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB444_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                              int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB444Dither_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                    int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB555_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                              int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB555Dither_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                    int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB565_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                              int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB565Dither_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst,
                                                    int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR444_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                Mox16u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR444Dither_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                      Mox16u* dst, int dstPitch,
                                                      MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR555_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                Mox16u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR555Dither_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                      Mox16u* dst, int dstPitch,
                                                      MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR565_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                Mox16u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToBGR565Dither_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                      Mox16u* dst, int dstPitch,
                                                      MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB444_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                Mox16u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB444Dither_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                      Mox16u* dst, int dstPitch,
                                                      MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB555_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                Mox16u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB555Dither_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                      Mox16u* dst, int dstPitch,
                                                      MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB565_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                Mox16u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCrToRGB565Dither_8u16u_P3C3R(const Mox8u* const src[3], int srcPitch,
                                                      Mox16u* dst, int dstPitch,
                                                      MoxImageSize regionSize);

/* ----- YUV 4:2:0 to packed 16-bit RGB ----- */

/* YUV 4:2:0, three planes: src[0] Y, src[1] U, src[2] V (ceil(w/2) x ceil(h/2)), one pitch
   per plane in srcPitch; pixel (x, y) uses sample x / 2 of chroma row y / 2.
   - Dither forms: every pixel Q13.
   - Plain forms: the last column of an odd width and the last row of an odd height Q16, every
     other pixel Q13 (a region one pixel wide or one row high is all Q16).
   Checks and results: see the family's common rules above. */
MOX_API MoxResult moxiYUV420ToBGR444_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                 Mox16u* dst, int dstPitch,
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToBGR444Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox16u* dst,
                                                       int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToBGR555_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                 Mox16u* dst, int dstPitch,
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToBGR555Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox16u* dst,
                                                       int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToBGR565_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                 Mox16u* dst, int dstPitch,
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToBGR565Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox16u* dst,
                                                       int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB444_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                 Mox16u* dst, int dstPitch,
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB444Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox16u* dst,
                                                       int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB555_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                 Mox16u* dst, int dstPitch,
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB555Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox16u* dst,
                                                       int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB565_8u16u_P3C3R(const Mox8u* const src[3], const int srcPitch[3],
                                                 Mox16u* dst, int dstPitch,
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiYUV420ToRGB565Dither_8u16u_P3C3R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox16u* dst,
                                                       int dstPitch, MoxImageSize regionSize);

/* ===== Chroma layout conversions ===== */

/* ----- Chroma layout conversions: packed 4:2:2 reordering, splitting, merging, grey ----- */

/* Conversions between luma/chroma layouts and samplings without any colour transform: every
   output byte is a copy of one input byte. Layouts:
   - packed 4:2:2 (C2), 2*w bytes per row, pixel pair i at bytes 4i..4i+3: YCbCr422 Y(2i), Cb(i),
     Y(2i+1), Cr(i) (YUY2); YCrCb422 Y(2i), Cr(i), Y(2i+1), Cb(i); CbYCr422 Cb(i), Y(2i), Cr(i),
     Y(2i+1) (UYVY);
   - three planes (P3): an array of three plane pointers and an array of three byte pitches,
     plane p always with pitch p; order Y, Cb, Cr (Y, Cr, Cb for an operand named YCrCb);
   - two planes (P2): luma pointer and pitch, then one chroma plane of Cb (even bytes), Cr (odd
     bytes) pairs with its pitch (NV12 for 4:2:0).
   Chroma sampling of a w x h region: 4:2:2 w/2 x h, 4:2:0 w/2 x h/2 (chroma row k serves luma
   rows 2k and 2k+1), 4:1:1 w/4 x h (sample j covers pixels 4j..4j+3 of its row).
   Checks, in this order: every pointer operand, plane array, plane pointer and pitch array
   null -> moxErrNullPointer; then the size rule of the function -> moxErrBadSize. Pitch values
   are never tested (zero or negative pitches are used as given). Unless a function says
   otherwise, incomplete chroma blocks are dropped: the width (and, for 4:2:0 and 4:1:1-to-4:2:0
   forms, the height) is rounded down to the block and the dropped columns and rows are not
   written; the result is still moxOk. Where a function "passes the height untested", a height
   of 0 or less writes nothing and returns moxOk. Large conversions may write with streaming
   (non-temporal) stores followed by a store fence; the bytes are the same.
   - CbYCr422ToYCbCr422_8u_C2R, YCbCr422ToCbYCr422_8u_C2R: the two bytes of every 16-bit unit
     exchanged. YCbCr422ToYCrCb422_8u_C2R: the two chroma bytes of each group exchanged. Width
     rounded down to even; C2R size rule: width < 2 or height < 1 -> moxErrBadSize, except
     YCbCr422ToYCrCb422_8u_C2R: width < 2 only (height passed untested).
   - CbYCr422ToYCbCr422_8u_C2P3R: CbYCr422 to Y, Cb, Cr 4:2:2 planes. YCbCr422_8u_C2P3R:
     YCbCr422 to Y, Cb, Cr planes. YCrCb422ToYCbCr422_8u_C2P3R: YCrCb422 to Y, Cb, Cr planes
     (plane 1 from byte 4i+3, plane 2 from byte 4i+1). Width < 2 or height < 1 -> moxErrBadSize;
     width rounded down to even.
   - YCbCr422ToCbYCr422_8u_P3C2R, YCbCr422_8u_P3C2R (to YCbCr422), YCbCr422ToYCrCb422_8u_P3C2R:
     Y, Cb, Cr 4:2:2 planes to the packed order of the name; width rounded down to even.
     YCbCr422ToCbYCr422_8u_P3C2R returns moxWarnSizeNotMultiple (+35) after converting when the
     width is odd; the others moxOk. Width < 2 or height < 1 -> moxErrBadSize, except
     YCbCr422ToYCrCb422_8u_P3C2R: width < 2 only (height passed untested).
   - YCbCr422ToGray_8u_C2C1R: the luma of a packed YCbCr422 (or YCrCb422) row: output byte x =
     input byte 2x for every x < w, any width (an odd last pixel reads byte 2w-2). Width < 1 or
     height < 1 -> moxErrBadSize. */
MOX_API MoxResult moxiCbYCr422ToYCbCr422_8u_C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToCbYCr422_8u_C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCrCb422_8u_C2R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                                int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiCbYCr422ToYCbCr422_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422_8u_C2P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                        const int dstPitch[3], MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb422ToYCbCr422_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToCbYCr422_8u_P3C2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dst, int dstPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422_8u_P3C2R(const Mox8u* const src[3], const int srcPitch[3],
                                        Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCrCb422_8u_P3C2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dst, int dstPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToGray_8u_C2C1R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                              int dstPitch, MoxImageSize regionSize);

/* ----- Chroma layout conversions: decimation from 4:2:2 to 4:2:0 and 4:1:1 ----- */

/* 4:2:2 sources (packed YCbCr422 / YCrCb422 / CbYCr422, or Y, Cb, Cr planes) to 4:2:0 or 4:1:1,
   two planes or three, by decimation: no sample is averaged. Luma passes unchanged.
   - To 4:2:0: chroma row k (k < h/2) is the Cb, Cr of source row 2k; the chroma of odd source
     rows is never read into the output (planar sources: never read at all). Size: width < 2 or
     height < 2 -> moxErrBadSize; width and height rounded down to even (moxOk).
   - To 4:1:1: sample j of a row (j < w/4) is Cb(2j), Cr(2j) of the same row, the chroma of
     pixels 4j and 4j+1. Size: width < 4 -> moxErrBadSize, the height passed untested (0 or less
     writes nothing, moxOk); width rounded down to a multiple of 4. Exception:
     YCbCr422ToYCbCr411_8u_C2P3R also rejects a height < 1 (moxErrBadSize).
   - Destinations: P3 planes Y, Cb, Cr (YCbCr names) or Y, Cr, Cb (YCrCb420 names); P2 a luma
     plane and one plane of Cb, Cr pairs (4:2:0: h/2 rows of w bytes; 4:1:1: h rows of w/2).
   - YCrCb422 sources (Y0, Cr, Y1, Cb) give Cb from byte 4i+3 and Cr from byte 4i+1. */
MOX_API MoxResult moxiCbYCr422ToYCbCr411_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiCbYCr422ToYCbCr420_8u_C2P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                                  int dstLumaPitch, Mox8u* dstChroma,
                                                  int dstChromaPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiCbYCr422ToYCbCr420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiCbYCr422ToYCrCb420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCbCr411_8u_C2P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                                  int dstLumaPitch, Mox8u* dstChroma,
                                                  int dstChromaPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCbCr411_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCbCr411_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dstLuma, int dstLumaPitch,
                                                  Mox8u* dstChroma, int dstChromaPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCbCr411_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* const dst[3], const int dstPitch[3],
                                                MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCbCr420_8u_C2P2R(const Mox8u* src, int srcPitch, Mox8u* dstLuma,
                                                  int dstLumaPitch, Mox8u* dstChroma,
                                                  int dstChromaPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCbCr420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCbCr420_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dstLuma, int dstLumaPitch,
                                                  Mox8u* dstChroma, int dstChromaPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCbCr420_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* const dst[3], const int dstPitch[3],
                                                MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422ToYCrCb420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb422ToYCbCr411_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb422ToYCbCr420_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);

/* ----- Chroma layout conversions: 4:2:0 re-layout and replication to 4:2:2 ----- */

/* 4:2:0 sources (P2: luma plane plus one plane of Cb, Cr pairs, h/2 rows of w bytes; P3: Y, Cb, Cr
   planes, or Y, Cr, Cb for YCrCb420 names) moved to another 4:2:0 layout, or widened to 4:2:2 by
   giving chroma row k to output rows 2k and 2k+1 (packed YCbCr422 / CbYCr422, or Y, Cb, Cr 4:2:2
   planes with h chroma rows). Luma passes unchanged. Size: width < 2 or height < 2 ->
   moxErrBadSize; width and height rounded down to even, the dropped column and row untouched
   (moxOk).
   - YCbCr420_8u_P2P3R, YCbCr420_8u_P3P2R: between the two-plane (NV12) and three-plane (I420)
     layouts. YCrCb420ToYCbCr420_8u_P3P2R: Y, Cr, Cb planes to two planes (even bytes from plane
     2, odd bytes from plane 1).
   - YCbCr420ToYCrCb420_8u_P2P3R writes Cb to dst[1] and Cr to dst[2], exactly as
     YCbCr420_8u_P2P3R, despite its name. Its checks run in two steps: srcLuma, srcChroma, dst or
     dstPitch null -> moxErrNullPointer; width or height < 1 -> moxErrBadSize; dst[0], dst[1] or
     dst[2] null -> moxErrNullPointer; width or height < 2 -> moxErrBadSize.
   - YCrCb420ToYCbCr422_8u_P3R: Y, Cr, Cb 4:2:0 planes to Y, Cb, Cr 4:2:2 planes. */
MOX_API MoxResult moxiYCbCr420ToCbYCr422_8u_P2C2R(const Mox8u* srcLuma, int srcLumaPitch,
                                                  const Mox8u* srcChroma, int srcChromaPitch,
                                                  Mox8u* dst, int dstPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToYCbCr422_8u_P2C2R(const Mox8u* srcLuma, int srcLumaPitch,
                                                  const Mox8u* srcChroma, int srcChromaPitch,
                                                  Mox8u* dst, int dstPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToYCbCr422_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                  const Mox8u* srcChroma, int srcChromaPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToYCbCr422_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* const dst[3], const int dstPitch[3],
                                                MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToYCrCb420_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                  const Mox8u* srcChroma, int srcChromaPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                        const Mox8u* srcChroma, int srcChromaPitch,
                                        Mox8u* const dst[3], const int dstPitch[3],
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                        Mox8u* dstLuma, int dstLumaPitch, Mox8u* dstChroma,
                                        int dstChromaPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb420ToCbYCr422_8u_P3C2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dst, int dstPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb420ToYCbCr420_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dstLuma, int dstLumaPitch,
                                                  Mox8u* dstChroma, int dstChromaPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb420ToYCbCr422_8u_P3C2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dst, int dstPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb420ToYCbCr422_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* const dst[3], const int dstPitch[3],
                                                MoxImageSize regionSize);

/* ----- Chroma layout conversions: 4:1:1 re-layout ----- */

/* 4:1:1 images (P2: luma plane plus one plane of Cb, Cr pairs, h rows of w/2 bytes; P3: Y, Cb, Cr
   planes of w/4 chroma samples per row) moved to another layout without computing any value.
   Luma passes unchanged.
   - 4:1:1 to 4:2:0 (YCbCr411ToYCbCr420_*, YCbCr411ToYCrCb420_8u_P2P3R): 4:2:0 chroma row k,
     sample 2j = 4:1:1 sample j of row 2k, sample 2j+1 = 4:1:1 sample j of row 2k+1, for Cb and Cr.
     YCbCr411ToYCrCb420_8u_P2P3R writes Cr to dst[1] and Cb to dst[2].
   - 4:2:0 to 4:1:1 (YCbCr420ToYCbCr411_*, YCrCb420ToYCbCr411_8u_P3P2R from Y, Cr, Cb planes): the
     exact inverse, 4:1:1 sample j of row 2k = 4:2:0 sample 2j of row k, of row 2k+1 = sample 2j+1.
     Size of both directions: width < 4 or height < 2 -> moxErrBadSize; width rounded down to a
     multiple of 4 and height to even.
   - 4:1:1 to 4:2:2 (YCbCr411ToYCbCr422_*, YCbCr411ToYCrCb422_*): 4:2:2 samples 2j and 2j+1 of a
     row both equal 4:1:1 sample j; packed output per 4 pixels Y0 C1 Y1 C2 Y2 C1 Y3 C2 with
     C1, C2 = Cb, Cr (YCbCr422) or Cr, Cb (YCrCb422); YCbCr411ToYCrCb422_8u_P3R gives Y, Cr, Cb
     planes.
   - YCbCr411_8u_P2P3R, YCbCr411_8u_P3P2R: between the two 4:1:1 layouts.
     Size of the 4:2:2 and 4:1:1 forms: width < 4 -> moxErrBadSize, the height passed untested
     (0 or less writes nothing, moxOk); width rounded down to a multiple of 4. */
MOX_API MoxResult moxiYCbCr411ToYCbCr420_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                  const Mox8u* srcChroma, int srcChromaPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToYCrCb420_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                  const Mox8u* srcChroma, int srcChromaPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToYCbCr420_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dstLuma, int dstLumaPitch,
                                                  Mox8u* dstChroma, int dstChromaPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToYCbCr420_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* const dst[3], const int dstPitch[3],
                                                MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToYCbCr422_8u_P2C2R(const Mox8u* srcLuma, int srcLumaPitch,
                                                  const Mox8u* srcChroma, int srcChromaPitch,
                                                  Mox8u* dst, int dstPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToYCbCr422_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                  const Mox8u* srcChroma, int srcChromaPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToYCbCr422_8u_P3C2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dst, int dstPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToYCrCb422_8u_P3C2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dst, int dstPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToYCbCr422_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* const dst[3], const int dstPitch[3],
                                                MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411ToYCrCb422_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                                Mox8u* const dst[3], const int dstPitch[3],
                                                MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                        const Mox8u* srcChroma, int srcChromaPitch,
                                        Mox8u* const dst[3], const int dstPitch[3],
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                        Mox8u* dstLuma, int dstLumaPitch, Mox8u* dstChroma,
                                        int dstChromaPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToYCbCr411_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                  const Mox8u* srcChroma, int srcChromaPitch,
                                                  Mox8u* const dst[3], const int dstPitch[3],
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToYCbCr411_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dstLuma, int dstLumaPitch,
                                                  Mox8u* dstChroma, int dstChromaPitch,
                                                  MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb420ToYCbCr411_8u_P3P2R(const Mox8u* const src[3], const int srcPitch[3],
                                                  Mox8u* dstLuma, int dstLumaPitch,
                                                  Mox8u* dstChroma, int dstChromaPitch,
                                                  MoxImageSize regionSize);

/* ----- Chroma layout conversions: mean-based, field-wise, four-tap and sliced resampling ----- */

/* Mean-based plane resampling (P3 to P3, Y, Cb, Cr planes). Luma plane copied (w x h); each
   chroma plane resampled alone. Size: width or height < 4, or either not a multiple of 4 ->
   moxErrBadSize (YCbCr420To411: width < 4, not a multiple of 4, height < 2 or odd), nothing
   written. m(a, b) = (a + b + 1) >> 1, f(a, b) = (a + b) >> 1.
   - YCbCr1620To420_8u_P3R: chroma w/4 x h/4 (sample j of row k covers pixels 4j..4j+3 of rows
     4k..4k+3) to w/2 x h/2. n = w/4 source samples, V = 16 floor((n - 1) / 16); M is m for
     columns x < V and f for the others. Source row r gives destination row 2r: d[2x] = s[x],
     d[2x+1] = M(s[x], s[x+1]) for x < n - 1, d[2n-2] = d[2n-1] = s[n-1]; and destination row
     2r + 1 with t = source row r + 1: d[2x] = M(s[x], t[x]), d[2x+1] = M(M(s[x], s[x+1]),
     M(t[x], t[x+1])), last pair f(s[n-1], t[n-1]) twice; after the last source row, row 2r + 1
     holds every s[x] twice.
   - YCbCr411To420_8u_P3R: chroma w/4 x h to w/2 x h/2; destination row i is source row 2i doubled
     along the row as row 2r above (odd source rows unread).
   - YCbCr420To1620_8u_P3R: w/2 x h/2 to w/4 x h/4; d(y, x) = s(2y, 2x).
   - YCbCr420To411_8u_P3R: w/2 x h/2 to w/4 x h, n = w/4: rows 2r: d[x] = s[2x]; rows 2r + 1 with
     t = source row r + 1: m(s[2x], t[2x]) for x < 32 floor(n / 32), f for the others; the last two
     destination rows both s[2x] of the last source row.

   Field-wise (interlaced) conversions. Even rows are the top field, odd rows the bottom field;
   each output chroma row is computed from chroma rows of its own field. Size: width < 2 or
   height < 4 -> moxErrBadSize; the width is rounded down to even and the height to a multiple of
   4 (the dropped columns and rows neither read nor written) and the result is then
   moxWarnSizeNotMultiple if width was odd or height not a multiple of 4, else moxOk. Luma is
   copied. C[r] is source chroma row r of a plane, O[r] output chroma row r.
   - CbYCr422ToYCbCr420_Interlace_8u_C2P3R (packed Cb Y0 Cr Y1 to Y, Cb, Cr planes),
     YCbCr422To420_Interlace_8u_P3R (4:2:2 planes to 4:2:0 planes): for each group g of four rows,
     O[2g] = (3 C[4g] + C[4g+2] + 2) >> 2, O[2g+1] = (C[4g+1] + 3 C[4g+3] + 2) >> 2.
   - YCbCr420To422_Interlace_8u_P3R (4:2:0 planes to 4:2:2 planes),
     YCbCr420ToCbYCr422_Interlace_8u_P3C2R (to packed Cb Y0 Cr Y1): O[0] = C[0], O[1] = C[1],
     O[h-2] = C[h/2-2], O[h-1] = C[h/2-1], and for k = 0 .. h/4 - 2:
     O[4k+2] = (5 C[2k] + 3 C[2k+2] + 4) >> 3, O[4k+3] = (7 C[2k+1] + C[2k+3] + 4) >> 3,
     O[4k+4] = (C[2k] + 7 C[2k+2] + 4) >> 3, O[4k+5] = (3 C[2k+1] + 5 C[2k+3] + 4) >> 3.
     At height 4 the output chroma rows are C[0], C[1], C[0], C[1].

   Four-tap up-sampling to Y, Cb, Cr 4:2:2 planes: YCbCr420ToYCbCr422_Filter_8u_P2P3R (luma plane
   and one plane of Cb, Cr pairs), YCbCr420ToYCbCr422_Filter_8u_P3R (Y, Cb, Cr planes),
   YCrCb420ToYCbCr422_Filter_8u_P3R (Y, Cr, Cb planes). Size: width < 2 or height < 8 ->
   moxErrBadSize; width rounded down to even, height to a multiple of 8 (the rest untouched).
   Luma copied; destination chroma row 2k = source chroma row k; with s(i) = source row i, i
   limited to 0 .. h/2 - 1, row 2k + 1 = clamp((9 (s(k) + s(k+1)) - s(k-1) - s(k+2) + 8) >> 4)
   (arithmetic shift; clamp to 0..255), e.g. row 1 = (8 s(0) + 9 s(1) - s(2) + 8) >> 4 and row
   h - 1 = (17 s(n-1) - s(n-2) + 8) >> 4. The odd rows are computed from the destination's even
   rows after those are written.

   Sliced vertical smoothing of two-plane 4:2:0 images: YCbCr420ToYCbCr422_Filter_8u_P2C2R writes
   packed Y0 Cb Y1 Cr rows (every row carries chroma); YCbCr420ToYCrCb420_Filter_8u_P2P3R writes
   three 4:2:0 planes with Cb in dst[1] and Cr in dst[2] despite its name. Size: width and height
   rounded down to even. Checks: P2C2R: a null pointer -> moxErrNullPointer, width or height < 2
   -> moxErrBadSize; P2P3R: srcLuma, srcChroma, dst or dstPitch null -> moxErrNullPointer; width
   or height < 1 -> moxErrBadSize; dst[0..2] null -> moxErrNullPointer; width or height < 2 ->
   moxErrBadSize. Then sliceLayout: moxiSliceTop (1) with height < 4 -> moxErrBadSize; a value that
   is not 1, 4 or 16 and lacks one of the bits 1, 4, 16 -> moxErrBadArgument; nothing written on
   any error. Any value with the bits 1, 4 and 16 all set (moxiSliceWhole, 21, 23, 31, -1, ...)
   converts the whole image.
   Filter, with Y(r) source luma rows, C(k) source chroma rows, column by column:
     luma row 0 (3 Y(0) + Y(1))/4, row r (Y(r-1) + 2 Y(r) + Y(r+1))/4, row h-1 (Y(h-2) +
     3 Y(h-1))/4; chroma row k (planes) or packed rows 2k, 2k+1: mean of C(k), C(k+1), for k up to
     h/2 - 2; the last chroma row (last two packed rows) takes the same pair C(h/2-2), C(h/2-1).
     A whole image of height 2: luma (3 Y(0) + Y(1) + 4) >> 2 and (Y(0) + 3 Y(1) + 4) >> 2, at
     most 255; chroma C(0) unchanged.
   Rounding forms, with a, b, c the rows above, at and below, avg(p, q) = (p + q + 1) >> 1:
     floor: (3b + c) >> 2, (a + 2b + c) >> 2, (a + 3b) >> 2 (first, inner, last row);
     plus-one: the floor sums + 4, then >> 2, at most 255;
     average A: avg(b, avg(b, c)), avg(avg(a, b), avg(b, c)), avg(b, avg(a, b));
     average B (inner only): avg(b, avg(a, c)); chroma: floor (p + q) >> 1 or avg(p, q).
   The form depends on the call, row and column (Wv = w with bits 0-4 cleared, W8 = bits 0-2,
   W16 = bits 0-3, J16 = w/2 with bits 0-3 cleared; "vector" columns are those below the bound):
     packed, whole image, h >= 4: rows 0, 1, h-2, h-1 plus-one forms, chroma floor (row h-1 takes
       row h-2's chroma); other rows: x < Wv average A inner / average chroma, else plus-one inner /
       floor chroma; h = 2 as above;
     packed top slice: row 0 x < W8 average A first / average, else floor / floor; row 1 likewise
       with inner forms; then rows 2 .. h-3 as a middle slice;
     packed middle rows: x < Wv average A inner / average, else floor inner / floor;
     packed bottom slice: its rows h-2, h-1: x < W8 average A inner, average A last / average, else
       floor inner, floor last / floor (row h-1 copies row h-2's chroma);
     planes, whole image: luma rows 0 and h-1 floor, rows 1 .. h-2 x < W16 average A else floor;
       chroma rows j < J16 average, else floor, the last chroma row all floor; h = 2: luma plus-one,
       chroma C(0);
     planes, slices: the aligned kernels run when w is a multiple of 64, h of 16, srcLumaPitch of
       16, srcChromaPitch and dstPitch[0..2] of 32, srcLuma, srcChroma and dst[0..2] of 16; else
       the unaligned ones. Top: luma row 0 average A first, rows 1 .. h-3 average B inner
       (unaligned: x < W16, else floor) or average A inner (aligned: every column); chroma average
       (unaligned: j < J16, else floor). Middle: average A inner and average chroma (unaligned:
       below W16 / J16, else floor). Bottom: unaligned all floor; aligned all average A and
       average chroma.
   Slicing contract. An image may be converted as a sequence of calls on consecutive bands of
   rows of the same source and destination buffers: moxiSliceTop (first band, height >= 4),
   moxiSliceMiddle (inner bands) and moxiSliceBottom (last band), each given pointers to the first
   row of its own band and the band's height (even, >= 2). A top slice writes output rows 0 ..
   h-3 (plane chroma rows 0 .. h/2-2); a middle slice writes rows -2 .. h-3 (chroma -1 .. h/2-2)
   relative to its band, reading luma rows -3 .. h-2 and chroma rows -1 .. h/2-1; a bottom slice
   writes rows -2 .. h-1 (chroma -1 .. h/2-1), reading luma rows -3 .. h-1. So the calls write
   every output row once, in any order, with the neighbours of a whole-image call; values may
   differ from the whole-image call by one where the rounding forms differ. The caller must pass
   bands of one image (the rows above a middle or bottom band must be readable and writable). */
typedef enum MoxiSliceLayout MOX_ENUM_INT {
  moxiSliceTop = 1,
  moxiSliceMiddle = 4,
  moxiSliceBottom = 16,
  moxiSliceWhole = 21
} MoxiSliceLayout;
MOX_API MoxResult moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(const Mox8u* src, int srcPitch,
                                                            Mox8u* const dst[3],
                                                            const int dstPitch[3],
                                                            MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr422To420_Interlace_8u_P3R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* const dst[3],
                                                     const int dstPitch[3],
                                                     MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420To422_Interlace_8u_P3R(const Mox8u* const src[3],
                                                     const int srcPitch[3], Mox8u* const dst[3],
                                                     const int dstPitch[3],
                                                     MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(const Mox8u* const src[3],
                                                            const int srcPitch[3], Mox8u* dst,
                                                            int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(const Mox8u* srcLuma, int srcLumaPitch,
                                                         const Mox8u* srcChroma, int srcChromaPitch,
                                                         Mox8u* dst, int dstPitch,
                                                         MoxImageSize regionSize, int sliceLayout);
MOX_API MoxResult moxiYCbCr420ToYCrCb420_Filter_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                         const Mox8u* srcChroma, int srcChromaPitch,
                                                         Mox8u* const dst[3], const int dstPitch[3],
                                                         MoxImageSize regionSize, int sliceLayout);
MOX_API MoxResult moxiYCbCr1620To420_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                            Mox8u* const dst[3], const int dstPitch[3],
                                            MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr411To420_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                           Mox8u* const dst[3], const int dstPitch[3],
                                           MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420To1620_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                            Mox8u* const dst[3], const int dstPitch[3],
                                            MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420To411_8u_P3R(const Mox8u* const src[3], const int srcPitch[3],
                                           Mox8u* const dst[3], const int dstPitch[3],
                                           MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R(const Mox8u* srcLuma, int srcLumaPitch,
                                                         const Mox8u* srcChroma, int srcChromaPitch,
                                                         Mox8u* const dst[3], const int dstPitch[3],
                                                         MoxImageSize regionSize);
MOX_API MoxResult moxiYCbCr420ToYCbCr422_Filter_8u_P3R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox8u* const dst[3],
                                                       const int dstPitch[3],
                                                       MoxImageSize regionSize);
MOX_API MoxResult moxiYCrCb420ToYCbCr422_Filter_8u_P3R(const Mox8u* const src[3],
                                                       const int srcPitch[3], Mox8u* const dst[3],
                                                       const int dstPitch[3],
                                                       MoxImageSize regionSize);

/* ===== Colour models ===== */

/* Common rules of the colour-model functions (XYZ, PhotoYCC, grey and the other models):
   - Arguments: src, srcPitch, dst, dstPitch, regionSize, then the family's own parameters.
   - Checks, in this order: src null, dst null (moxErrNullPointer); width below 1, height below
     1 (moxErrBadSize). Nothing else is checked: any pitch, zero or negative, is accepted. An
     error writes nothing; otherwise the result is moxOk.
   - Rows: row r starts r * step after row 0. 8-bit images step by the pitch in bytes; 16-bit and
     32f images step by the pitch divided by the element size, rounded toward zero (a 16-bit
     pitch of 7 steps 6 bytes, of -7 steps -6 bytes), except where a section says its rows step
     by the byte pitch itself: the 32f RGB and BGR to LUV forms, every Lab form, the 64f grey
     forms and GrayToRGB. Pointers and pitches need no alignment.
   - Layouts: C3 three interleaved channels; AC4 four elements per pixel of which the first three
     are converted, the fourth is not read and is left unchanged in the destination.
   - 16s images are converted as u = x + 32768 through the 16u arithmetic; each integer result
     r is stored as r - 32768 (saturated to -32768..32767).
   - Float arithmetic is single precision, one rounding per operation in the order written
     (brackets); "trunc" converts toward zero, "round" converts under the caller's current SSE
     rounding mode (round to nearest even unless the caller changed MXCSR; no colour-model
     function reads or changes MXCSR). 8-bit forms are integer; floor(a / 2^n) is an arithmetic
     shift. In an 8-bit XYZ or PhotoYCC row, pixels 0 .. B-1 form the body (B = width rounded
     down to a multiple of 8 for C3, of 4 for AC4) and pixels B .. width-1 the tail (grey states
     its own zones); where a family gives the body and the tail different formulas, equal
     colours can differ by one unit between them. */

/* ----- RGB and CIE XYZ (D65) ----- */

/* Matrices (single precision, each the float nearest the decimal):
     X = (0.412453 R + 0.357580 G) + 0.180423 B      R = (3.240479 X - 1.537150 Y) - 0.498535 Z
     Y = (0.212671 R + 0.715160 G) + 0.072169 B      G = (-0.969256 X + 1.875991 Y) + 0.041556 Z
     Z = (0.019334 R + 0.119193 G) + 0.950227 B      B = (0.055648 X - 0.204043 Y) + 1.057311 Z
   - 32f: RGBToXYZ stores X and Y unclamped and Z clamped to [0, 1] as min(max(Z, 0), 1) (a NaN
     Z gives 0); XYZToRGB clamps each channel v as: +0.0 if 0 > v, else min(1, v), so a NaN
     result stays NaN. White (1, 1, 1) gives (0.950456023, 1.0, 1.0).
   - 16u: the channels exactly to float, the same products and sums, trunc, saturated to
     0..65535. 16s: the same on x + 32768, stored minus 32768 (saturated).
   - 8u RGBToXYZ, body (see the common rules):
       X = floor((13515 R + 11717 G +  5912 B) / 32768)
       Y = floor(( 6969 R + 23434 G +  2365 B) / 32768)
       Z = floor((  634 R +  3906 G + 31137 B) / 32768), each saturated to 0..255;
     tail: X = floor((27030 R + 23434 G + 11824 B) / 65536),
           Y = floor((13937 R + 46868 G +  4729 B) / 65536),
           Z = min(255, floor((1267 R + 7811 G + 62274 B) / 65536)).
     White gives (242, 255, 255) in the body and (242, 254, 255) in the tail.
   - 8u XYZToRGB, body: R = floor((26546 X - 12591 Y - 4083 Z) / 8192),
                        G = floor((-7939 X + 15368 Y + 340 Z) / 8192),
                        B = floor((456 X - 1671 Y + 8661 Z) / 8192);
     tail: R = floor((212368 X - 100738 Y - 32671 Z) / 65536),
           G = floor((-63521 X + 122944 Y + 2723 Z) / 65536),
           B = floor((3646 X - 13372 Y + 69291 Z) / 65536); each saturated to 0..255.
   Checks and results: see the common rules. */
MOX_API MoxResult moxiRGBToXYZ_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToXYZ_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToXYZ_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToXYZ_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToXYZ_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToXYZ_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToXYZ_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToXYZ_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiXYZToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiXYZToRGB_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiXYZToRGB_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiXYZToRGB_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiXYZToRGB_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiXYZToRGB_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiXYZToRGB_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiXYZToRGB_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize);

/* ----- RGB and PhotoYCC ----- */

/* Y, C1, C2 stored in this order. The model: Y' = (0.299 R + 0.587 G) + 0.114 B,
   Y = 0.7132668 Y', C1 = 0.4368627 (B - Y') + 156/255, C2 = 0.53192 (R - Y') + 137/255 of full
   scale; back: L = 1.3584 Y, c1 = 2.2179 (C1 - 156/255), c2 = 1.8215 (C2 - 137/255), R = L + c2,
   G = (L - 0.194 c1) - 0.509 c2, B = L + c1 (not an exact inverse: white returns as 0.9689).
   Constants are the floats nearest the decimals; products and sums in single precision in the
   order written.
   - 32f RGBToYCC (every pixel): Y = 0.7132668 Y'; C1 = (B - Y') 0.4368627 + 0.6117647;
     C2 = (R - Y') 0.53192 + 0.5372549; nothing clamped.
   - 32f YCCToRGB: c1 = (C1 - 0.6117647) 2.2179, c2 = (C2 - 0.5372549) 1.8215, L = Y 1.3584, then
     R, G, B as above; each v stored as +0.0 if 0 > v, else min(1, v) (NaN stays NaN).
   - 16u RGBToYCC: pixels 0 .. 4 floor(w/4) - 1: Y = round(Y' 0.7132668),
     C1 = round((B - Y') 0.4368627 + 40092), C2 = round((R - Y') 0.531921625 + 35209), saturated
     to 0..65535; the last w mod 4 pixels:
       Y  = trunc(((0.213267 R + 0.49999) + 0.418688 G) + 0.0813124 B),
       C1 = trunc(((-0.130621 R + 40092.5) - 0.256437 G) + 0.387058 B),
       C2 = trunc(((0.372876 R + 35209.5) - 0.312237 G) - 0.0606389 B).
   - 16s RGBToYCC (on u = x + 32768, results minus 32768): blocks of 4 as 16u; the last w mod 4
     pixels Y = trunc(0.7132668 Y' + 0.49999), C1 = trunc((B - Y') 0.4368627 + 40092.5),
     C2 = trunc((R - Y') 0.531921625 + 35209.5).
   - 16u YCCToRGB: pixels 0 .. 4 floor(w/4) - 1: L = Y 1.3584, c1 = (C1 - 40092) 2.2179,
     c2 = (C2 - 35209) 1.8215, R = round(L + c2), G = round((L - c1 0.194) - c2 0.509),
     B = round(L + c1); the last w mod 4 pixels: L5 = Y 1.3584 + 0.49999, c1 = C1 - 40092,
     c2 = C2 - 35209, R = trunc(1.8215 c2 + L5), G = trunc((L5 - 0.430272609 c1) -
     0.927143455 c2), B = trunc(L5 + 2.2179 c1); each saturated to 0..65535.
   - 16s YCCToRGB (on u = x + 32768, every pixel): the 16u block formulas with trunc in place of
     round, results minus 32768, saturated.
   - 8u RGBToYCC, body: Y6 = floor(4898 R/256) + floor(9617 G/256) + floor(1867 B/256);
     Y = floor(floor(2921 Y6 / 65536) / 4), C1 = floor((floor(1789 (64 B - Y6) / 65536) + 624) / 4),
     C2 = floor((floor(2178 (64 R - Y6) / 65536) + 548) / 4); tail: Y14 = 4898 R + 9617 G +
     1867 B; Y = floor(2921 floor(Y14 / 1024) / 65536),
     C1 = floor(1789 floor((16384 B - Y14) / 1024) / 65536) + 156,
     C2 = floor(2178 floor((16384 R - Y14) / 1024) / 65536) + 137. White gives (181, 156, 137).
   - 8u YCCToRGB, body: L16 = floor(5563 Y / 256), c1 = floor(18168 * 128 (C1 - 156) / 65536),
     c2 = floor(14921 * 128 (C2 - 137) / 65536); R = floor((L16 + c2) / 16),
     B = floor((L16 + c1) / 16), G = floor((floor(L16/2) + floor(-6357 c1 / 65536) +
     floor(-16679 c2 / 65536)) / 8); tail: a = 7460 (C2 - 137), b = 9084 (C1 - 156), L = 5564 Y,
     R = floor((L + a) / 4096), B = floor((L + b) / 4096),
     G = floor((16 L - 794 floor(b/256) - 2084 floor(a/256)) / 65536); each saturated to 0..255.
   Checks and results: see the common rules of the colour models. */
MOX_API MoxResult moxiRGBToYCC_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCC_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCC_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCC_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCC_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCC_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCC_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToYCC_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiYCCToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiYCCToRGB_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiYCCToRGB_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiYCCToRGB_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiYCCToRGB_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiYCCToRGB_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiYCCToRGB_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiYCCToRGB_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize);

/* ----- Colour to grey and grey to colour ----- */

/* ColorToGray: dst = weighted sum of the first three channels of each source pixel, with
   weights[0..2] applied to channels 0, 1, 2 in their stored order (read once per call, not
   checked); a null weights selects the defaults 0.299, 0.587, 0.114 (the floats 0x3E991687,
   0x3F1645A2, 0x3DE978D5; for 64f these floats widened to double). RGBToGray is ColorToGray
   with the defaults (channels stored R, G, B). AC4 sources: the fourth channel is not read.
   - 8u: k = trunc(w * 32768 + 0.5) formed in double (9798, 19235, 3736 for the defaults).
     Pixels 0 .. B-1 (B = w - w mod 4 for C3C1R, w - w mod 8 for AC4C1R):
       dst = (floor(x0 k0 / 256) + floor(x1 k1 / 256) + floor(x2 k2 / 256) + 64) >> 7;
     the last pixels: dst = (x0 k0 + x1 k1 + x2 k2 + 16384) >> 15. With the defaults R 5, G 5,
     B 255 gives 33 in the first zone and 34 in the second. Weights that are negative or sum
     above 1 are computed with their real Q15 values (no 16-bit wrap; a NaN weight counts as 0,
     beyond +-2^25 a weight acts as +-2^25) and every result is saturated to 0..255.
   - 16u, 16s, 32f: s = (w0 x0 + w1 x1) + w2 x2 in single precision (16s on x + 32768). 32f
     stores s as it is (no clamp; NaN and infinities pass). 16u/16s clamp s to 0..65535 in float
     (NaN to 0), round it under the caller's rounding mode and store it (16s: minus 32768), so
     out-of-range weights saturate.
   - 64f: y = (w0 x0 + w1 x1) + w2 x2 in double, stored as it is. C3C1R: with p = 1 when the
     destination row's address is 8 or more modulo 16 (else 0) and m = (w - p) rounded down to a
     multiple of 4, the pixels p+1, p+3, ..., p+m-1 are summed as (w2 x2 + w1 x1) + w0 x0
     (which can differ in the last bit). 64f pitches are bytes and need not be multiples of 8.
   GrayToRGB: every grey element copied bit for bit into channels 0, 1, 2 (NaN payloads, -0.0
   and denormals kept), and for C1C4R alpha into channel 3; pitches in bytes, used as given.
   Checks (every grey function): src null, dst null -> moxErrNullPointer; width < 1, height < 1
   -> moxErrBadSize; nothing written on an error; else moxOk. Weights, alpha and pitches are not
   checked. 16u, 16s and 32f ColorToGray/RGBToGray pitches follow the common rules (divided
   toward zero by the element size). */
MOX_API MoxResult moxiColorToGray_8u_C3C1R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                           MoxImageSize regionSize, const Mox32f* weights);
MOX_API MoxResult moxiColorToGray_8u_AC4C1R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize,
                                            const Mox32f* weights);
MOX_API MoxResult moxiColorToGray_16u_C3C1R(const Mox16u* src, int srcPitch, Mox16u* dst,
                                            int dstPitch, MoxImageSize regionSize,
                                            const Mox32f* weights);
MOX_API MoxResult moxiColorToGray_16u_AC4C1R(const Mox16u* src, int srcPitch, Mox16u* dst,
                                             int dstPitch, MoxImageSize regionSize,
                                             const Mox32f* weights);
MOX_API MoxResult moxiColorToGray_16s_C3C1R(const Mox16s* src, int srcPitch, Mox16s* dst,
                                            int dstPitch, MoxImageSize regionSize,
                                            const Mox32f* weights);
MOX_API MoxResult moxiColorToGray_16s_AC4C1R(const Mox16s* src, int srcPitch, Mox16s* dst,
                                             int dstPitch, MoxImageSize regionSize,
                                             const Mox32f* weights);
MOX_API MoxResult moxiColorToGray_32f_C3C1R(const Mox32f* src, int srcPitch, Mox32f* dst,
                                            int dstPitch, MoxImageSize regionSize,
                                            const Mox32f* weights);
MOX_API MoxResult moxiColorToGray_32f_AC4C1R(const Mox32f* src, int srcPitch, Mox32f* dst,
                                             int dstPitch, MoxImageSize regionSize,
                                             const Mox32f* weights);
MOX_API MoxResult moxiColorToGray_64f_C3C1R(const Mox64f* src, int srcPitch, Mox64f* dst,
                                            int dstPitch, MoxImageSize regionSize,
                                            const Mox64f* weights);
MOX_API MoxResult moxiColorToGray_64f_AC4C1R(const Mox64f* src, int srcPitch, Mox64f* dst,
                                             int dstPitch, MoxImageSize regionSize,
                                             const Mox64f* weights);
MOX_API MoxResult moxiRGBToGray_8u_C3C1R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                         MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToGray_8u_AC4C1R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                          MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToGray_16u_C3C1R(const Mox16u* src, int srcPitch, Mox16u* dst,
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToGray_16u_AC4C1R(const Mox16u* src, int srcPitch, Mox16u* dst,
                                           int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToGray_16s_C3C1R(const Mox16s* src, int srcPitch, Mox16s* dst,
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToGray_16s_AC4C1R(const Mox16s* src, int srcPitch, Mox16s* dst,
                                           int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToGray_32f_C3C1R(const Mox32f* src, int srcPitch, Mox32f* dst,
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToGray_32f_AC4C1R(const Mox32f* src, int srcPitch, Mox32f* dst,
                                           int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGrayToRGB_8u_C1C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                         MoxImageSize regionSize);
MOX_API MoxResult moxiGrayToRGB_8u_C1C4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                         MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiGrayToRGB_16u_C1C3R(const Mox16u* src, int srcPitch, Mox16u* dst,
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGrayToRGB_16u_C1C4R(const Mox16u* src, int srcPitch, Mox16u* dst,
                                          int dstPitch, MoxImageSize regionSize, Mox16u alpha);
MOX_API MoxResult moxiGrayToRGB_32f_C1C3R(const Mox32f* src, int srcPitch, Mox32f* dst,
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGrayToRGB_32f_C1C4R(const Mox32f* src, int srcPitch, Mox32f* dst,
                                          int dstPitch, MoxImageSize regionSize, Mox32f alpha);

/* ----- RGB and BGR to HLS ----- */

/* Hue, lightness and saturation of the double hexcone; destinations hold H, L, S in channels
   (or planes) 0, 1, 2. RGB sources are R, G, B; BGR sources B, G, R (then A).
   Per pixel, in single precision (one rounding per operation, in bracket order):
     max, min of R, G, B; d = max - min; sum = min + max; L = 0.5 * sum;
     grey (d = 0; 32f: d <= 2^-23 = 1.1920929e-7): H = 0, S = 0;
     den = sum when L <= half (127.5, 32767.5, 0.5), else twice - sum (510, 131070, 2);
     S = (d * r(den)) * scale (255, 65535);
     (X, Y, off) = (G, B, 0) when R = max, else (B, R, 120) when G = max, else (R, G, 240)
       (red wins every tie, green wins a tie with blue);
     hue = off + (((X - Y) * 60) * r(d)); hue = hue + 360 when hue < 0;
     H = hue * k, k = 0.708333313 (0x3F355555, 8u) or 182.041672 (0x43360AAB, 16-bit).
   H, L and S are truncated toward zero. r(x) is a reciprocal: r0(x) the processor's rcpps
   estimate (relative error at most 1.5 * 2^-12, its bits depend on the processor), or
   r1(x) = (r0 + r0) - ((x * r0) * r0):
     - moxiRGBToHLS_8u_C3R: pixels 0 .. 8*floor(w/8)-1 use r0, the others r1;
     - moxiRGBToHLS_8u_AC4R and every BGR form: pixels 0 .. 4*floor(w/4)-1 use r0, the others r1;
     - 16u, 16s: r1 everywhere. 16s works on x + 32768 and stores each result minus 32768, so a
       grey 16s pixel gives H = S = -32768.
   So an 8-bit H or S can differ by one unit between the first pixels and the last ones where
   the exact value lies within the estimate's error of an integer (red (255, 0, 0) gives
   (0, 127, 254 or 255)). Examples (8u): (200, 200, 100) gives (42, 150, 121); (255, 0, 1) gives
   H 254, L 127; white gives (0, 255, 0).
   32f: the same model with exact divisions: max = (m > B ? m : B), m = (R > G ? R : G);
   min = (B < n ? B : n), n = (G < R ? G : R); S = d / sum or d / (2 - sum);
   hue = ((X - Y) * 60) / d, plus 120 or 240; H = hue / 360; nothing is clamped (a NaN
   comparison is false; (1, -1, 0) gives (0.916666687, 0, +inf)).
   RGB forms: the common colour-model rules (checks, rows, AC4 fourth element unchanged).
   BGR forms (8u): planar operands are arrays of plane pointers sharing one pitch; rows step by
   the byte pitches. AC4R: B,G,R,A pixels to H,L,S pixels, byte 3 of the destination unchanged;
   AC4P4R: pixels to planes H, L, S, A (plane 3 gets source byte 3); AP4C4R: planes B, G, R, A to
   pixels H,L,S,A (byte 3 from plane 3); AP4R: 4 planes to 4 planes (plane 3 copied); C3P3R,
   P3C3R, P3R: the same with three channels or planes.
   Checks: AC4R: src null, dst null (moxErrNullPointer); width or height below 1
   (moxErrBadSize); srcPitch or dstPitch below 1 (moxErrBadPitch). The planar forms: src, dst or
   any of their plane pointers null (moxErrNullPointer); a pitch below 1 (moxErrBadPitch); width
   or height below 1 (moxErrBadSize). An error writes nothing. */
MOX_API MoxResult moxiRGBToHLS_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHLS_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHLS_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHLS_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHLS_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHLS_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHLS_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHLS_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToHLS_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToHLS_8u_AC4P4R(const Mox8u* src, int srcPitch, Mox8u* const dst[4],
                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToHLS_8u_AP4C4R(const Mox8u* const src[4], int srcPitch, Mox8u* dst,
                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToHLS_8u_AP4R(const Mox8u* const src[4], int srcPitch, Mox8u* const dst[4],
                                       int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToHLS_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                        int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToHLS_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                        int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToHLS_8u_P3R(const Mox8u* const src[3], int srcPitch, Mox8u* const dst[3],
                                      int dstPitch, MoxImageSize regionSize);

/* ----- HLS to RGB and BGR ----- */

/* Sources hold H, L, S in channels (or planes) 0, 1, 2; RGB destinations receive R, G, B, BGR
   destinations B, G, R. Per pixel, in single precision (one rounding per operation, in bracket
   order), from the hue h in degrees and L, S as fractions:
     grey (S = 0, -0 included; a NaN S is not grey): R = G = B = L;
     m2 = L + (L * S) when L <= 0.5, else (L + S) - (L * S); m1 = (2 * L) - m2; d = m2 - m1;
     xR = h + 120 (minus 360 when above 360), xG = h, xB = h - 120 (plus 360 when below 0);
     seg(x) = ((x * 0.016666668) * d) + m1 when x < 60; else m2 when x < 180;
              else (((240 - x) * 0.016666668) * d) + m1 when x < 240; else m1 (NaN: m1);
     R = seg(xR), G = seg(xG), B = seg(xB).
   The dividing form (the last w mod 4 pixels of 16s and 32f rows) instead uses
   m2 = (S + 1) * L when L <= 0.5 and the ramps ((d * x) / 60) + m1, ((d * (240 - x)) / 60) + m1.
   Constants: 0.016666668 = 0x3C888889; 1.4117647 = 0x3FB4B4B5 (360/255); 0.003921569 =
   0x3B808081 (1/255); 0.005493248 = 0x3BB400B4 (360/65535); 1.5259022e-05 = 0x37800080.
   - 8u: h = H * 1.4117647, L and S = sample * 0.003921569; each channel trunc(v * 255),
     saturated to 0..255 (a grey pixel gives its L byte). The multiplying form throughout.
     (0, 127, 255) gives (254, 0, 0); (21, 200, 100) gives (221, 199, 178).
   - 16u: h = H * 0.005493248, L and S = sample * 1.5259022e-05; each channel 2 * t with
     t = trunc(v * 32767.5) saturated to -32768..32767, so results are even and white is 65534.
     Grey: pixels 0 .. 4*floor(w/4)-1 convert L like any channel (65535 gives 65534, 1 gives 0),
     the others copy the L sample (65535 stays 65535).
   - 16s (samples x + 32768): pixels 0 .. 4*floor(w/4)-1: the 16u scales, multiplying form,
     round(v * 65535) - 32768 (current rounding mode), saturated; the others:
     h = ((H + 32768) * 360) / 65535, L and S = (sample + 32768) / 65535, dividing form,
     trunc((v * 65535) + 0.49999) - 32768 (0.49999 = 0x3EFFFEB0). So one pixel can differ by one
     unit between the two: (-8192, -16384, 0) gives (-24576, -8192, -20480) and
     (-24576, -8192, -20479).
   - 32f: h = H * 360, L and S as stored; results stored unclamped; pixels 0 .. 4*floor(w/4)-1
     multiplying, the others dividing. Wraps happen once: H = 1.5 gives m1 in every channel.
   RGB forms: the common colour-model rules (checks, rows, AC4 fourth element unchanged).
   BGR forms (8u, the 8u arithmetic): planar operands are arrays of plane pointers sharing one
   pitch; rows step by the byte pitches. AC4P4R: pixels H,L,S,A to planes B, G, R, A (plane 3
   gets byte 3); AP4C4R: planes H, L, S, A to pixels B,G,R,A (byte 3 from plane 3); AP4R: plane
   3 copied; C3P3R, P3C3R, P3R: three channels or planes. Checks, in this order: src, dst or any
   of their plane pointers null (moxErrNullPointer); srcPitch or dstPitch below 1
   (moxErrBadPitch); width or height below 1 (moxErrBadSize). An error writes nothing. */
MOX_API MoxResult moxiHLSToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToRGB_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToRGB_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToRGB_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToRGB_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToRGB_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToRGB_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToRGB_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToBGR_8u_AC4P4R(const Mox8u* src, int srcPitch, Mox8u* const dst[4],
                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToBGR_8u_AP4C4R(const Mox8u* const src[4], int srcPitch, Mox8u* dst,
                                         int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToBGR_8u_AP4R(const Mox8u* const src[4], int srcPitch, Mox8u* const dst[4],
                                       int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToBGR_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                        int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToBGR_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                        int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiHLSToBGR_8u_P3R(const Mox8u* const src[3], int srcPitch, Mox8u* const dst[3],
                                      int dstPitch, MoxImageSize regionSize);

/* ----- RGB and HSV ----- */

/* Hue, saturation and value of the single hexcone, 8u and 16u: RGB pixels R, G, B; HSV pixels
   H, S, V; with AC4 the fourth element is not written. H is hue * 255/360 (8u, one sextant =
   42.5 units) or hue * 65535/360 (16u, 10922.5 units).
   RGBToHSV 8u, per pixel in single precision: V = max(R, G, B), d = V - min; V = 0 or d = 0
   gives H = S = 0; else S = round((r0(V) * d) * 255), rd = r0(d), Rc = (V - R) * rd (Gc, Bc
   alike), red term Bc - Gc, green (Rc - Bc) + 2, blue (Gc - Rc) + 4; Hf = term * 42.5, plus 255
   when negative; H = round(Hf). r0 is the processor's rcpps estimate (relative error at most
   1.5 * 2^-12, its bits depend on the processor); "round" is the conversion under the caller's
   SSE rounding mode; H and S are saturated to 0..255. Term choice: pixels 0 .. 4*floor(w/4)-1
   take green where G = V and R != V, else blue where B = V, else red; the others blue where
   B = V, else green where G = V, else red (so yellow and cyan can differ by one unit in H between
   the two). (255, 0, 1) gives H 255; red gives (0, 255, 255).
   RGBToHSV 16u, one pixel at a time with exact divisions: S = trunc(((d / V) * 65535) + 0.5);
   rd = 1 / d; h = Bc - Gc where R = V, then (Rc + 2) - Bc where G = V, then (4 - Rc) + Gc where
   B = V (a later test overrides an earlier); h + 6 when h + 1.1920929e-7 < 0;
   H = trunc(((h * 65535) / 6) + 0.5). The final conversions truncate, but every float
   operation before them rounds in the caller's SSE rounding mode, so another mode than
   round-to-nearest can give one unit lower.
   HSVToRGB: S = 0 gives (V, V, V); else h = (H * 0.0166666675) * k (k = 1.41176474 = 0x3FB4B4B5
   for 8u, 0.00549324788 = 0x3BB400B4 for 16u; 0.0166666675 = 0x3C888889), h = 0 when H is 255
   (8u) or 65535 (16u); s = S * 0.00392156886 (0x3B808081) or S * 1.52590219e-05 (0x37800080);
   i = trunc(h), f = h - i; p = V - V s, q = V - f (V s), t = p + f (V s); (R, G, B) by sextant i:
   0 (V, t, p), 1 (q, V, p), 2 (p, V, t), 3 (p, q, V), 4 (t, p, V), 5 (V, p, q); each rounded in
   the caller's mode and saturated to the type's range. (42, 255, 255) gives (255, 252, 0).
   Checks and results: the common colour-model rules. */
MOX_API MoxResult moxiRGBToHSV_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHSV_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHSV_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToHSV_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiHSVToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiHSVToRGB_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiHSVToRGB_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiHSVToRGB_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);

/* ----- RGB and BGR to CIE LUV (D65) ----- */

/* RGB is linear: no sRGB transfer curve is removed before the matrix (OpenCV's RGB2Luv removes
   one, its LRGB2Luv does not), so the 32f pixel (0.5, 0.25, 0.125) gives L 61.15 here and 34.59
   from RGB2Luv.
   Nominal ranges: 32f R, G, B 0..1 give L 0..100, u about -134..220, v about -140..122 (stored
   unclamped); 8u R, G, B 0..255 give codes 0..255 for L * 255 / 100, (u + 134) * 255 / 354,
   (v + 140) * 255 / 262; 16u R, G, B 0..65535 give codes 0..65535 for L * 655.35,
   (u + 134) * 65535 / 354, (v + 140) * 65535 / 262; 16s the same with every value minus 32768.
   Constants (single precision): u'n = 0.197839, v'n = 0.468342, eps = 0.008856, kappa = 903.3;
   the matrix of the XYZ section. Pixels: X, Y, Z = (m0 R + m1 G) + m2 B per matrix row, in
   the order written, on the channel values as floats (16s: x + 32768).
   - 8u (RGBToLUV_8u_C3R / _AC4R, BGRToLUV_8u_C3R; every pixel alike): X, Y, Z divided by 255.
     L = Y * 903.3 when Y <= eps, else L = (c * 116) - 16 with c = (float)pow((double)Y,
     (double)(1.0f / 3)) (rounded to float in the current mode). d = ((Z * 3) + X) + (Y * 15);
     u' = (X * 4) / d, v' = (Y * 9) / d (both 0 when Y is 0). U = ((u' - u'n) * (L * 13)) + 134,
     V = ((L * 13) * (v' - v'n)) + 140; codes: trunc((255 * L) / 100), trunc(((U * 255) / 354)
     + 0.5), trunc(((V * 255) / 262) + 0.5).
   - 16u / 16s (pixels 0 .. 4 floor(w/4) - 1 the body, the rest the tail): X, Y, Z stay on the
     0..65535 scale; Yn = Y * 1.52590219e-05. Dark when Y <= 580.377991: L = Yn * 903.3; else
     L = (c * 116) - 16 with c the cube root of Yn by pair i = conv(Y) >> 9 of the seed table
     (below). d = ((Z * 3) + (Y * 15)) + X, with d = 3 when d is 0; q = the reciprocal estimate
     of d (rcpps) refined once, q = (q0 + q0) - ((d * q0) * q0); u' = (X * 4) * q, v' = (Y * 9)
     * q; u = (u' - u'n) * (L * 13), v = (v' - v'n) * (L * 13). Codes, saturated to 0..65535
     (16s: minus 32768): conv(L * 655.349976), conv((u - (-134)) * 185.127121),
     conv(((v - (-140)) * 250.133591) + 0.5). conv is trunc for i and L and round for u and v
     in the body; round for all four in the tails of 16u C3 and of 16s; trunc for all four in
     the tail of 16u AC4. White is L 65534 in the body and in the 16u AC4 tail, 65535 elsewhere.
   - 32f (RGBToLUV_32f_C3R / _AC4R, BGRToLUV_32f_C3R): X, Y, Z as they are; dark when
     Y <= eps (L = Y * 903.3); else the cube root by pair i = trunc(min(max(Y * s, 0), 128))
     (s = 127.998046875 for C3, 128 for AC4; so NaN and negative values use pair 0, 128 and
     above pair 128) and the series to t^8. u and v as for 16-bit with the refined reciprocal;
     in the body (blocks of 4) a zero d is replaced by 3, in the tail u' = v' = 0 when Z is 0.
     L, u, v are stored unclamped.
   - Cube root of y by pair i = {y0, r}: t = (y - ((y0 * y0) * y0)) * r; S = ((((1 + t c1) -
     t^2 c2) + t^3 c3) - ...) to t^6 (16-bit) or t^8 (32f), each power the previous one times t;
     c = y0 * S; c1..c8 = the floats nearest 1/3, 1/9, 5/81, 10/243, 22/729, 154/6561,
     374/19683, 935/59049. Pair i (0..127): y0 = a six-decimal value with y0^3 * 128 between
     i + 1.0126 and i + 1.0148 (0.199269, 0.250533, ... 0.997423, 1.000033), r = 1 / y0^3 to
     seven digits; pair 128 = {1, 1}.
   - 8u and 32f images step rows by the byte pitch itself (32f rows may be misaligned); 16-bit
     images by the pitch / 2 rounded toward zero. AC4: the fourth element is left unchanged.
   Checks, in order: src null, then dst null -> moxErrNullPointer; width below 1, then height
   below 1 -> moxErrBadSize; an error writes nothing. Pitches are not checked (any value, zero
   or negative, is accepted). Otherwise the result is moxOk. */
MOX_API MoxResult moxiRGBToLUV_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToLUV_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToLUV_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToLUV_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToLUV_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToLUV_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToLUV_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToLUV_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToLUV_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToLUV_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);

/* ----- CIE LUV (D65) to RGB and BGR ----- */

/* The LUV codes of the section above (the same nominal ranges), back to linear RGB (no sRGB
   transfer curve applied); results clamped to the destination range (32f: 0..1).
   - 32f (LUVToRGB_32f_C3R / _AC4R, LUVToBGR_32f_C3R; every pixel alike): black (0, 0, 0) when
     L is not at least 9e-5 (NaN included). Y = (a * a) * a with a = (L + 16) / 116 when
     L >= 7.9996247, else Y = L / 903.3; with L13 = L * 13: v' = (v / L13) + v'n,
     u' = (u / L13) + u'n; v' += 9e-5 (added as 9e-5 + v') when |v'| < 1.1920929e-07;
     t = Y / v'; X = (u' * 2.25) * t; Z = ((t * 3) - (5 * Y)) - (X / 3);
     R = ((3.240479 X) - (1.53715 Y)) - (0.498535 Z), G = ((Y * 1.875991) + (X * -0.969256)) +
     (Z * 0.041556), B = ((X * 0.055648) - (Y * 0.204043)) + (Z * 1.057311); each stored as
     +0.0 when 0 > value, else min(1, value) (NaN stays NaN). Rows step by the pitch / 4 rounded
     toward zero.
   - 8u and 16-bit scalar code (S = 255 or 65535; the 8u tail and every pixel of
     LUVToBGR_8u_C3R, the 16-bit tail): L = (c * 100) / S, u = ((c * 354) / S) - 134,
     v = ((c * 262) / S) - 140 (c: the code; 16s: x + 32768). L < 9e-5: black (16s: -32768).
     Y as for 32f, Ys = Y * S; v' = (v / (L * 13)) + 0.4683422, u' = (u / (L * 13)) +
     0.19783941; v' = 9e-5 + v' when |v'| < 1.1920929e-07 (8u) or 1.1920929e-05 (16-bit);
     t = Ys / v'; X = (u' * 2.25) * t; Z = ((t * 3) - (X / 3)) - (5 * Ys) (8u) or
     ((t * 3) - (5 * Ys)) - (X / 3) (16-bit). 8u: R = (((3.240479 X) + 0.5) - (1.53715 Ys)) -
     (0.498535 Z), G = (((-0.969256 X) + 0.5) + (1.875991 Ys)) + (0.041556 Z); 16-bit:
     R = ((0.5 - (1.53715 Ys)) + (3.240479 X)) - (0.498535 Z), G = (((1.875991 Ys) + 0.5) +
     (-0.969256 X)) + (0.041556 Z); both: B = ((double)((X * 0.055648) - (Ys * 0.204043)) +
     0.5) + (double)Z * 1.057311 in double precision. Each trunc, clamped to 0..S.
   - Vector body (8u C3: pixels below 8 floor(w/8); 8u AC4 and 16-bit: below 4 floor(w/4)):
     L = c * 0.392156869 (8u) or c * 0.00152590219 (16-bit), u = (c * 1.38823533) + (-134) or
     (c * 0.00540169375) + (-134), v = (c * 1.02745104) + (-140) or (c * 0.00399786374) +
     (-140). 16-bit: L code 0 is black (16s: -32768) whatever u and v hold. L <= 9e-5 becomes
     L + 9e-5 (16-bit AC4: the code 0 becomes 9e-5 before decoding). q = the reciprocal
     estimate (rcpps) of 13 * L, refined once for 16-bit as q = (q0 + q0) - ((13 L * q0) * q0);
     u' = (u * q) + u'n, v' = (q * v) + v'n (u'n = 0.197839, v'n = 0.468342); Y = 0.00110705197
     * L when L <= 7.9996247, else a * (a * a) with a = (L + 16) * 0.00862068962; Ys = Y * S;
     v' = v' + 9e-5 when |v'| <= 1.1920929e-05; t = e * Ys with e the estimate of 1 / v'
     (refined once for 16-bit); X = (2.25 * t) * u'; Z = ((t * 3) - (5 * Ys)) -
     (0.333333343 * X); R = ((3.240479 X) + (-1.53715 Ys)) + (-0.498535 Z), G = ((-0.969256 X)
     + (1.875991 Ys)) + (0.041556 Z), B = ((0.055648 X) + (-0.204043 Ys)) + (1.057311 Z); each
     trunc, saturated to 0..S (16s: minus 32768). The body truncates where the scalar code
     rounds half up, so body pixels are often one unit below tail pixels; the 8u results
     depend on the processor's reciprocal estimate (relative error below 1.5 * 2^-12).
   - Rows: 8u by the byte pitch, 16-bit by the pitch / 2 rounded toward zero. AC4: the fourth
     element is left unchanged.
   Checks, in order: src null, then dst null -> moxErrNullPointer; width below 1, then height
   below 1 -> moxErrBadSize; an error writes nothing. Pitches are not checked (any value, zero
   or negative, is accepted). Otherwise the result is moxOk. */
MOX_API MoxResult moxiLUVToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiLUVToRGB_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiLUVToBGR_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiLUVToRGB_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiLUVToRGB_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiLUVToRGB_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiLUVToRGB_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiLUVToRGB_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiLUVToRGB_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiLUVToBGR_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);

/* ----- RGB and BGR to CIE Lab (D65) and back ----- */

/* Three interleaved channels (C3) only; every pixel alike, in scalar single precision (double
   where stated). RGB forms hold R, G, B at 0, 1, 2, BGR forms at 2, 1, 0; Lab is L, a, b.
   Rows of every form step by the byte pitch itself, with no rounding to the element size (32f
   and 16-bit rows may be misaligned), one of the exceptions the common rules above name.
   RGB is linear: no sRGB transfer curve is removed before the matrix or applied after the
   inverse. (OpenCV's RGB2Lab removes one first, its LRGB2Lab does not: the 32f pixel
   (0.5, 0.25, 0.125) gives L 61.15 here and 34.59 from RGB2Lab.)
   Nominal ranges (the formulas below hold for any value): 32f R, G, B 0..1, L 0..100, a and b
   about -128..127, neither direction clamped; 8u R, G, B 0..255 and Lab codes 0..255 for
   L * 255 / 100, a + 128, b + 128; 8u16u R, G, B 0..255 and Lab codes 0..65535 for
   L * 65535 / 100, (a + 128) * 255, (b + 128) * 255; the inverse forms read the same codes.
   eps = 0.008856, kappa = 903.3; pow(t) = (float)pow((double)t, (double)(1.0f / 3)) rounded
   to float in the current mode.
   - Forward: Y = ((0.072169 B) + (0.715160 G)) + (0.212671 R), X = ((0.180423 B) +
     (0.357580 G)) + (0.412453 R), Z = ((B * 0.950227) + (G * 0.119193)) + (R * 0.019334).
     32f: X = (float)((double)X / 0.950456023), Z = (float)((double)Z / 1.08875394) (double
     divisors 0x3FEE6A22BFE24777, 0x3FF16B89405B0EEF), Y as it is; 8u and 8u16u: Y = Y / 255,
     X = X / 242.366, Z = Z / 277.632. f(t) = pow(t) when t > eps, else (t * 7.787) +
     0.137931034 (also for NaN). L = (116 * f(Y)) - 16 when Y > eps, else 903.3 * Y;
     a = (f(X) - f(Y)) * 500; b = (f(Y) - f(Z)) * 200. Stored: 32f L, a, b unclamped; 8u
     trunc(((L * 255) / 100) + 0.5), trunc(a + 128.5), trunc(b + 128.5); 8u16u
     trunc((L * 65535) / 100), trunc((a + 128) * 255), trunc((b + 128) * 255) (the low 8 or 16
     bits of the 32-bit truncation; 8-bit inputs always fit).
   - Inverse: 32f L, a, b as stored; 8u L = (c * 100) / 255, a = c - 128, b = c - 128; 16u8u
     L = (c * 100) / 65535, a = (c / 255) - 128, b = (c / 255) - 128. fY = (L + 16) / 116,
     fX = (a / 500) + fY, fZ = fY - (b / 200). With (Xs, Ys, Zs) = (0.950456023, 1, 1.08875394)
     for 32f and (242.366, 255, 277.632) for 8u and 16u8u: Y = ((Ys * fY) * fY) * fY when
     L >= 7.9996247, else Ys * (L / 903.3); X = ((Xs * fX) * fX) * fX when (fX * fX) * fX > eps,
     else Xs * ((fX - 0.137931034) / 7.787); Z likewise with fZ and Zs.
     R = ((3.240479 X) - (1.53715 Y)) - (0.498535 Z), G = ((-0.969256 X) + (1.875991 Y)) +
     (0.041556 Z), B = ((X * 0.055648) - (Y * 0.204043)) + (Z * 1.057311). Stored: 32f
     unclamped; 8u trunc((double)v + 0.5) clamped to 0..255; 16u8u trunc(v) clamped to
     0..255.
   Checks, in order: src null, then dst null -> moxErrNullPointer; width below 1, then height
   below 1 -> moxErrBadSize; an error writes nothing. Pitches are not checked (any value, zero
   or negative, is accepted). Otherwise the result is moxOk. */
MOX_API MoxResult moxiRGBToLab_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToLab_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiRGBToLab_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToLab_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToLab_8u16u_C3R(const Mox8u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                         MoxImageSize regionSize);
MOX_API MoxResult moxiLabToRGB_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiLabToBGR_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiLabToRGB_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiLabToBGR_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiLabToBGR_16u8u_C3R(const Mox16u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                         MoxImageSize regionSize);

/* The YCoCg and colour-twist functions check and address their operands as each section below
   says (they do not follow the common rules of the colour-model section above). */

/* ----- RGB, BGR and SBGR to YCoCg ----- */

/* Interleaved pixels to three planes dst[0] Y, dst[1] Co, dst[2] Cg, with one of two integer
   transforms (>> is an arithmetic shift, a halving rounded toward minus infinity):
     YCoCg:      Y = (R + 2G + B + 2) >> 2, Co = (R - B + 1) >> 1, Cg = (2G - R - B + 2) >> 2;
     reversible (_Rev, lossless lifting): Co = R - B, t = B + (Co >> 1), Cg = G - t,
                 Y = t + (Cg >> 1)   (t = floor((R + B) / 2), Y = floor((G + t) / 2)).
   Sources: BGR and SBGR hold B, G, R in elements 0, 1, 2 (SBGR: signed 16-bit elements), RGB
   holds R, G, B; C4 sources have a fourth element that is never read into the arithmetic.
   Results, per form:
   - moxiRGBToYCoCg_8u_C3P3R: byte planes, Y 0..255, Co and Cg stored + 128 and limited to 255
     (only 256 changes: Co for R = 255, B = 0; Cg for G = 255, R = B = 0), so 1..255.
   - 8u16s: Mox16s planes, exact (YCoCg: Y 0..255, Co, Cg -127..128; reversible: Co, Cg
     -255..255).
   - 16s32s: Mox32s planes, exact (YCoCg: Co, Cg -32767..32768; reversible: -65535..65535).
   - 16s YCoCg: computed exactly, stored in Mox16s planes. Only Co = 32768 (R = 32767,
     B = -32768) and Cg = 32768 (G = 32767, R = B = -32768) do not fit: in the first
     w - (w mod 4) pixels of every row they are saturated to 32767, in the last w mod 4 pixels
     they keep their low 16 bits (-32768).
   - 16s reversible: every lifting step in 16-bit two's-complement arithmetic (each difference
     and sum reduced to 16 bits, the shift applied to the reduced value); the planes still
     determine R, G, B exactly (moxiYCoCgToSBGR_Rev_16s_* undoes them).
   Operands: one byte pitch dstPitch for all three planes; srcPitch and dstPitch are byte counts
   used exactly, of any sign and for every element type (16-bit and 32-bit rows may start at any
   address). Rows whose source and plane addresses are 16-byte aligned and whose width is a
   multiple of 8 are written with streaming stores by the 16s32s forms (same bytes; the function
   ends with a store fence).
   Results, checks in order: dst (the plane array) null, src null, dst[0], dst[1], dst[2] null ->
   moxErrNullPointer (moxiRGBToYCoCg_8u_C3P3R tests src first: the same code); then a width or
   height below 1 -> moxErrBadSize, except in moxiSBGRToYCoCg_16s32s_C4P3R,
   moxiSBGRToYCoCg_Rev_16s32s_C4P3R, moxiSBGRToYCoCg_Rev_16s_C3P3R and
   moxiSBGRToYCoCg_Rev_16s_C4P3R, which return moxOk for any width or height below 1 (negative
   included) and write nothing. Pitches are not checked. Otherwise moxOk. */
MOX_API MoxResult moxiRGBToYCoCg_8u_C3P3R(const Mox8u* src, int srcPitch, Mox8u* const dst[3],
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCoCg_8u16s_C3P3R(const Mox8u* src, int srcPitch, Mox16s* const dst[3],
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCoCg_8u16s_C4P3R(const Mox8u* src, int srcPitch, Mox16s* const dst[3],
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCoCg_Rev_8u16s_C3P3R(const Mox8u* src, int srcPitch,
                                                 Mox16s* const dst[3], int dstPitch,
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiBGRToYCoCg_Rev_8u16s_C4P3R(const Mox8u* src, int srcPitch,
                                                 Mox16s* const dst[3], int dstPitch,
                                                 MoxImageSize regionSize);
MOX_API MoxResult moxiSBGRToYCoCg_16s32s_C3P3R(const Mox16s* src, int srcPitch,
                                               Mox32s* const dst[3], int dstPitch,
                                               MoxImageSize regionSize);
MOX_API MoxResult moxiSBGRToYCoCg_16s32s_C4P3R(const Mox16s* src, int srcPitch,
                                               Mox32s* const dst[3], int dstPitch,
                                               MoxImageSize regionSize);
MOX_API MoxResult moxiSBGRToYCoCg_16s_C3P3R(const Mox16s* src, int srcPitch, Mox16s* const dst[3],
                                            int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiSBGRToYCoCg_16s_C4P3R(const Mox16s* src, int srcPitch, Mox16s* const dst[3],
                                            int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiSBGRToYCoCg_Rev_16s32s_C3P3R(const Mox16s* src, int srcPitch,
                                                   Mox32s* const dst[3], int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiSBGRToYCoCg_Rev_16s32s_C4P3R(const Mox16s* src, int srcPitch,
                                                   Mox32s* const dst[3], int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiSBGRToYCoCg_Rev_16s_C3P3R(const Mox16s* src, int srcPitch,
                                                Mox16s* const dst[3], int dstPitch,
                                                MoxImageSize regionSize);
MOX_API MoxResult moxiSBGRToYCoCg_Rev_16s_C4P3R(const Mox16s* src, int srcPitch,
                                                Mox16s* const dst[3], int dstPitch,
                                                MoxImageSize regionSize);

/* ----- YCoCg to RGB, BGR and SBGR ----- */

/* Three planes src[0] Y, src[1] Co, src[2] Cg (one byte pitch srcPitch for all three) to
   interleaved pixels, the inverses of the forward functions above. All arithmetic is integer:
     YCoCg:      R = Y + Co - Cg, G = Y + Cg, B = Y - Co - Cg;
     reversible (_Rev): t = Y - (Cg >> 1), G = Cg + t, B = t - (Co >> 1), R = B + Co
                 (>> an arithmetic shift: -3 >> 1 is -2).
   Storing the exact results:
   - 16s8u: each result is reduced modulo 65536, read as a signed 16-bit value and clamped to
     0..255, so a sum that leaves the 16-bit range wraps before the clamp (Y = 32767, Cg = 1
     gives G = 32768, read as -32768, written 0).
   - 16s and 32s16s: each result reduced modulo 65536 and stored as Mox16s, never saturated
     (Y = 32767, Co = 1, Cg = 0 gives R = -32768; 32-bit planes with Y = 65535, Co = Cg = 0
     give -1 in every channel).
   - moxiYCoCgToRGB_8u_P3C3R: byte planes with Co and Cg offset by 128, R, G, B order:
     R = clamp(Y + Co - Cg), G = clamp(Y + Cg - 128), B = clamp(Y - Co - Cg + 256), clamp to
     0..255 (Y = Co = Cg = 0 gives 0, 0, 255).
   Destination: B, G, R (moxiYCoCgToRGB_8u_P3C3R: R, G, B) per pixel; the C4 forms write alpha
   into the fourth element of every pixel. The reversible functions undo the reversible forward
   functions exactly: 8u pixels through Mox16s planes and 16s pixels through Mox16s or Mox32s
   planes come back unchanged (with Mox16s planes both directions wrap alike).
   Pitches are byte counts used as they are, of any sign (rows may start at any address). Rows
   whose four addresses are 16-byte aligned and whose width is a multiple of 8 are written with
   streaming stores by the 32s16s forms (same bytes; the function ends with a store fence).
   Results, checks in order: src (the plane array) null, dst null, src[0], src[1], src[2] null
   -> moxErrNullPointer; then, only in moxiYCoCgToSBGR_16s_P3C4R, moxiYCoCgToSBGR_32s16s_P3C3R
   and moxiYCoCgToSBGR_32s16s_P3C4R, a width or height below 1 -> moxErrBadSize. The other ten
   return moxOk for any width or height below 1 (negative included) and write nothing. Nothing
   else is checked. Otherwise moxOk. */
MOX_API MoxResult moxiYCoCgToRGB_8u_P3C3R(const Mox8u* const src[3], int srcPitch, Mox8u* dst,
                                          int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCoCgToBGR_16s8u_P3C3R(const Mox16s* const src[3], int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCoCgToBGR_16s8u_P3C4R(const Mox16s* const src[3], int srcPitch, Mox8u* dst,
                                             int dstPitch, MoxImageSize regionSize, Mox8u alpha);
MOX_API MoxResult moxiYCoCgToBGR_Rev_16s8u_P3C3R(const Mox16s* const src[3], int srcPitch,
                                                 Mox8u* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCoCgToBGR_Rev_16s8u_P3C4R(const Mox16s* const src[3], int srcPitch,
                                                 Mox8u* dst, int dstPitch, MoxImageSize regionSize,
                                                 Mox8u alpha);
MOX_API MoxResult moxiYCoCgToSBGR_16s_P3C3R(const Mox16s* const src[3], int srcPitch, Mox16s* dst,
                                            int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCoCgToSBGR_16s_P3C4R(const Mox16s* const src[3], int srcPitch, Mox16s* dst,
                                            int dstPitch, MoxImageSize regionSize, Mox16s alpha);
MOX_API MoxResult moxiYCoCgToSBGR_32s16s_P3C3R(const Mox32s* const src[3], int srcPitch,
                                               Mox16s* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCoCgToSBGR_32s16s_P3C4R(const Mox32s* const src[3], int srcPitch,
                                               Mox16s* dst, int dstPitch, MoxImageSize regionSize,
                                               Mox16s alpha);
MOX_API MoxResult moxiYCoCgToSBGR_Rev_16s_P3C3R(const Mox16s* const src[3], int srcPitch,
                                                Mox16s* dst, int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiYCoCgToSBGR_Rev_16s_P3C4R(const Mox16s* const src[3], int srcPitch,
                                                Mox16s* dst, int dstPitch, MoxImageSize regionSize,
                                                Mox16s alpha);
MOX_API MoxResult moxiYCoCgToSBGR_Rev_32s16s_P3C3R(const Mox32s* const src[3], int srcPitch,
                                                   Mox16s* dst, int dstPitch,
                                                   MoxImageSize regionSize);
MOX_API MoxResult moxiYCoCgToSBGR_Rev_32s16s_P3C4R(const Mox32s* const src[3], int srcPitch,
                                                   Mox16s* dst, int dstPitch,
                                                   MoxImageSize regionSize, Mox16s alpha);

/* ----- Colour twist ----- */

/* A caller's matrix applied to every pixel: out_i = t[i][0] c0 + t[i][1] c1 + t[i][2] c2 +
   t[i][3] for output channels i = 0, 1, 2, where c0, c1, c2 are the pixel's first three
   channels (or planes) as stored and matrix[i] = {t[i][0], t[i][1], t[i][2], t[i][3]}. The
   four-channel float form moxiColorTwist_32f_C4R takes a 4x4 matrix and computes all four
   channels with no constant term: out_i = t[i][0] c0 + t[i][1] c1 + t[i][2] c2 + t[i][3] c3.
   Arithmetic: single precision, every product and sum rounded on its own, in this order (which
   decides the last bit):
     8u, 16u, 16s and the 3x4 float forms: (t[i][3] + t[i][0] c0) + (t[i][2] c2 + t[i][1] c1)
     8s:                                   ((t[i][0] c0 + t[i][1] c1) + t[i][2] c2) + t[i][3]
     moxiColorTwist_32f_C4R:               ((t[i][0] c0 + t[i][1] c1) + t[i][2] c2) + t[i][3] c3
   (so a first row {1, 0, 1, 16777216} and the pixel (1, 0, 1) give 16777216 in the 3x4 float
   forms, and 16777218 in C4R with c3 = 1). Inputs convert exactly (16s as signed values, no
   offset); the matrix is read once, and NaN or infinite values are used as they are.
   Integer results (ColorTwist32f): x rounded to nearest with ties to even, clamped to the type:
     8u  min(x, 255) then max(., 0)          NaN -> 255,   +inf -> 255,   -inf -> 0
     16u min(x, 65535) then max(., 0)        NaN -> 65535, +inf -> 65535, -inf -> 0
     16s min(x, 32767) then max(., -32768)   NaN -> 32767, +inf -> 32767, -inf -> -32768
     8s  min(x, 127), rounded to int32 (below -2^31: -2^31), saturated to -128..127
                                             NaN -> 127,   +inf -> 127,   -inf -> -128
   (2.5 gives 2, 3.5 gives 4, -0.5 gives 0, 127.5 gives 128 in 8u, -128.5 gives -128 in 8s).
   Float results (ColorTwist_32f) are stored as computed, without clamping.
   Rounding mode: the 24 integer functions switch the SSE rounding field (MXCSR bits 13-14) to
   round-to-nearest after their checks. A caller in another mode gets its whole MXCSR word back
   on return (its rounding field and its exception flags as they were at entry; flags raised by
   the call are dropped); a caller already in round-to-nearest has its word left untouched (flags
   raised by the call stay set). The float functions neither read nor write MXCSR.
   Layouts: C3 three elements per pixel; AC4 four, of which only the first three are read and
   written (the fourth element is never read and never written, also in place); C4 (float only)
   four, all transformed; P3 three planes (src[0..2], dst[0..2]; the planes of an operand share
   its pitch and may lie anywhere in memory, in any order); I forms convert in place (every pixel's
   inputs are read before its outputs are written). Pitches are byte counts; rows need no
   alignment. Results of out-of-place forms whose source and destination overlap other than by
   being identical are not defined.
   Stores: moxiColorTwist_32f_C3R writes with non-temporal stores when the region holds more than
   34992 floats (11664 pixels) and moxiColorTwist_32f_C4R whenever its source and destination
   rows are 16-byte aligned; both then end with a store fence (same bytes).
   Results, checks in order: src or dst (srcDst) null, then matrix null -> moxErrNullPointer; P3
   forms: the plane arrays with them, then src[0], src[1], src[2], then dst[0], dst[1], dst[2]
   null -> moxErrNullPointer; then a width or height below 1 -> moxErrBadSize; then a pitch below
   1 -> moxErrBadPitch (bottom-up images with negative pitches are refused). Otherwise moxOk. */
MOX_API MoxResult moxiColorTwist32f_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                           MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8u_C3IR(Mox8u* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                            const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize,
                                            const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8u_AC4IR(Mox8u* srcDst, int srcDstPitch,
                                             MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8u_P3R(const Mox8u* const src[3], int srcPitch,
                                           Mox8u* const dst[3], int dstPitch,
                                           MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8u_IP3R(Mox8u* const srcDst[3], int srcDstPitch,
                                            MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8s_C3R(const Mox8s* src, int srcPitch, Mox8s* dst, int dstPitch,
                                           MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8s_C3IR(Mox8s* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                            const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8s_AC4R(const Mox8s* src, int srcPitch, Mox8s* dst,
                                            int dstPitch, MoxImageSize regionSize,
                                            const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8s_AC4IR(Mox8s* srcDst, int srcDstPitch,
                                             MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8s_P3R(const Mox8s* const src[3], int srcPitch,
                                           Mox8s* const dst[3], int dstPitch,
                                           MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_8s_IP3R(Mox8s* const srcDst[3], int srcDstPitch,
                                            MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst,
                                            int dstPitch, MoxImageSize regionSize,
                                            const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16u_C3IR(Mox16u* srcDst, int srcDstPitch,
                                             MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst,
                                             int dstPitch, MoxImageSize regionSize,
                                             const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16u_AC4IR(Mox16u* srcDst, int srcDstPitch,
                                              MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16u_P3R(const Mox16u* const src[3], int srcPitch,
                                            Mox16u* const dst[3], int dstPitch,
                                            MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16u_IP3R(Mox16u* const srcDst[3], int srcDstPitch,
                                             MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst,
                                            int dstPitch, MoxImageSize regionSize,
                                            const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16s_C3IR(Mox16s* srcDst, int srcDstPitch,
                                             MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst,
                                             int dstPitch, MoxImageSize regionSize,
                                             const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16s_AC4IR(Mox16s* srcDst, int srcDstPitch,
                                              MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16s_P3R(const Mox16s* const src[3], int srcPitch,
                                            Mox16s* const dst[3], int dstPitch,
                                            MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist32f_16s_IP3R(Mox16s* const srcDst[3], int srcDstPitch,
                                             MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                         MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist_32f_C3IR(Mox32f* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                          const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst,
                                          int dstPitch, MoxImageSize regionSize,
                                          const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist_32f_AC4IR(Mox32f* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                           const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist_32f_P3R(const Mox32f* const src[3], int srcPitch,
                                         Mox32f* const dst[3], int dstPitch,
                                         MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist_32f_IP3R(Mox32f* const srcDst[3], int srcDstPitch,
                                          MoxImageSize regionSize, const Mox32f matrix[3][4]);
MOX_API MoxResult moxiColorTwist_32f_C4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                         MoxImageSize regionSize, const Mox32f matrix[4][4]);

/* ===== Tone curves, tone mapping and bit-depth reduction ===== */

/* ----- Gamma curves (BT.709) ----- */

/* Apply the BT.709 transfer curve (GammaFwd: linear light to gamma-corrected values) or its
   inverse (GammaInv) to channels 0, 1, 2 of interleaved (C3, AC4) or planar (P3) images, out of
   place or in place (I). On normalised values, every constant a double:
     forward  F(x) = 4.5 x if 0.018 > x, else 1.099 x^0.45 - 0.099
     inverse  G(y) = 0.2222222222222222 y if 0.0812 > y,
              else ((y + 0.099) * 0.9099181073703366)^2.2222222222222223
   The inverse's threshold is 0.0812, not 0.081, so its two segments do not meet: the inverse
   steps down at 0.0812 (the forward curve steps up slightly at 0.018). pow is the C library's
   double-precision pow; every step below is one double operation in the order written.

   8u: out = round(255 * F(in / 255)) (G for the inverse), evaluated in double and rounded to
   nearest with ties to even (forward 1 -> 4 and 3 -> 14 are the two ties; 2 -> 9, 255 -> 255;
   inverse 0, 1, 2 -> 0, 3 -> 1, 128 -> 67). The forward values are those of the CbYCr gamma
   encoder.

   16u, for an input v (0..65535):
     x = v * 1.5259021896696422e-05
     forward: y = v * 4.5 if 0.018 > x, else (pow(x, 0.45) * 1.099 - 0.099) * 65535
     inverse: y = v * 0.2222222222222222 if 0.0812 > x,
              else pow((x + 0.099) * 0.9099181073703366, 2.2222222222222223) * 65535
     t = y + 0.5 rounded to float in the current SSE rounding mode; n = trunc(t), and n - 1
     when n is odd and t == n exactly; out = n (always 0..65535, no clamp).
   The float step shows: forward 57371 -> 61350 and inverse 55477 -> 46914, one away from y
   rounded to nearest; forward 1 -> 4, 1179 -> 5306, 1180 -> 5326, 32768 -> 46236; inverse
   5321 -> 1182 and 5322 -> 1179 (the 16-bit inverse is not monotonic at its threshold),
   32768 -> 17013, 65534 -> 65533. When 3 * width * height exceeds 65536 the function first
   computes all 65536 results into a table of 131072 bytes obtained from the core library's
   moxMalloc (released with moxFree before it returns) and looks every sample up; the results
   are the same either way.

   32f, over the caller's range [rangeMin, rangeMax]: d = rangeMax - rangeMin in float,
   r = 1.0 / (double)d; per sample s:
     t = (double)(s - rangeMin) (the difference in float), x = r * t
     forward: y = t * 4.5 if 0.018 > x, else (pow(x, 0.45) * 1.099 - 0.099) * d
     inverse: y = t * 0.2222222222222222 if 0.0812 > x,
              else pow((x + 0.099) * 0.9099181073703366, 2.2222222222222223) * d
     out = y + rangeMin rounded to float in the current SSE rounding mode.
   Nothing is clamped: samples below rangeMin take the linear segment (range 0..1: -1 -> -4.5),
   samples above rangeMax the power segment; a NaN sample, rangeMin or rangeMax gives NaN.

   Layouts: C3 converts all 3 * width samples of a row; AC4 converts channels 0..2 of each
   four-channel pixel and never touches the fourth (in place or not); P3 converts plane 0 over all
   rows, then plane 1, then plane 2, one pitch serving all planes of an operand (IP3R with one
   plane given twice converts it twice). Rows are addressed by adding the byte pitch to the row
   start (no division into elements); in-place forms read each sample before writing it.
   Results, first failing check decides, nothing written on an error:
     32f only: moxErrEmptyRange when 0 >= rangeMax - rangeMin in float (a NaN difference
       passes), before any other check;
     moxErrNullPointer: src or dst (srcDst); P3R the src array, the dst array, src[0..2], then
       dst[0..2]; IP3R the array, then srcDst[0..2];
     moxErrBadSize: width or height below 1;
     moxErrBadPitch: a pitch below 1 (every pitch must be positive);
     16u with 3 * width * height above 65536: moxErrNoMemory when the table cannot be obtained;
   otherwise moxOk. */
MOX_API MoxResult moxiGammaFwd_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_8u_C3IR(Mox8u* srcDst, int srcDstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_8u_AC4IR(Mox8u* srcDst, int srcDstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_8u_P3R(const Mox8u* const src[3], int srcPitch, Mox8u* const dst[3],
                                      int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_8u_IP3R(Mox8u* const srcDst[3], int srcDstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_16u_C3IR(Mox16u* srcDst, int srcDstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_16u_AC4IR(Mox16u* srcDst, int srcDstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_16u_P3R(const Mox16u* const src[3], int srcPitch,
                                       Mox16u* const dst[3], int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_16u_IP3R(Mox16u* const srcDst[3], int srcDstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiGammaFwd_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize, Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaFwd_32f_C3IR(Mox32f* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                        Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaFwd_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize, Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaFwd_32f_AC4IR(Mox32f* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                         Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaFwd_32f_P3R(const Mox32f* const src[3], int srcPitch,
                                       Mox32f* const dst[3], int dstPitch, MoxImageSize regionSize,
                                       Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaFwd_32f_IP3R(Mox32f* const srcDst[3], int srcDstPitch,
                                        MoxImageSize regionSize, Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaInv_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                      MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_8u_C3IR(Mox8u* srcDst, int srcDstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_8u_AC4IR(Mox8u* srcDst, int srcDstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_8u_P3R(const Mox8u* const src[3], int srcPitch, Mox8u* const dst[3],
                                      int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_8u_IP3R(Mox8u* const srcDst[3], int srcDstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                       MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_16u_C3IR(Mox16u* srcDst, int srcDstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_16u_AC4IR(Mox16u* srcDst, int srcDstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_16u_P3R(const Mox16u* const src[3], int srcPitch,
                                       Mox16u* const dst[3], int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_16u_IP3R(Mox16u* const srcDst[3], int srcDstPitch,
                                        MoxImageSize regionSize);
MOX_API MoxResult moxiGammaInv_32f_C3R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                       MoxImageSize regionSize, Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaInv_32f_C3IR(Mox32f* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                        Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaInv_32f_AC4R(const Mox32f* src, int srcPitch, Mox32f* dst, int dstPitch,
                                        MoxImageSize regionSize, Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaInv_32f_AC4IR(Mox32f* srcDst, int srcDstPitch, MoxImageSize regionSize,
                                         Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaInv_32f_P3R(const Mox32f* const src[3], int srcPitch,
                                       Mox32f* const dst[3], int dstPitch, MoxImageSize regionSize,
                                       Mox32f rangeMin, Mox32f rangeMax);
MOX_API MoxResult moxiGammaInv_32f_IP3R(Mox32f* const srcDst[3], int srcDstPitch,
                                        MoxImageSize regionSize, Mox32f rangeMin, Mox32f rangeMax);

/* ----- Tone mapping ----- */

/* Map a single-channel float image to 8 bits by one factor per call. src/srcPitch: the first
   float of the region and the byte pitch between its rows (any sign, not checked; row r is read
   at src + r * srcPitch bytes); dst/dstPitch: the same for the bytes (row r at
   dst + r * dstPitch, exactly width bytes written).

   Linear: M = the region's largest element (float), as found by a four-lane maxps scan that
   starts from -3.40282347e+38: equal values and NaN replace a lane, so with NaN elements M is
   not in general the maximum; a region of only -inf gives -3.40282347e+38. Factor
   s = 255.0f / M in float. Each element x writes the low 8 bits of the product x * s (float)
   truncated toward zero to int32, that is the value modulo 256: elements between 0 and M write
   0..255 (the maximum itself 255, or 254 where the rounded product falls just below 255: a
   single element 7 has s = 36.4285698, p = 254.99998, and writes 254); negative elements wrap
   (3, -1 -> 255, 171); a NaN product or one whose truncation leaves the int32 range writes 0
   (so +inf in the region makes s = 0 and every byte 0).

   Mean: M = 2 * mean in double, mean = sum / (double)(width * height). The sum: per row,
   sixteen float lanes (groups G1..G4 of four) start at 0 and each adds the elements it takes,
   rounded to float after every addition. With p the row's address: when p is a multiple of 4
   but not of 16 and the row has at least h = (16 - p % 16) / 4 elements, elements 0 and 1 go to
   G1 lanes 0 and 1 (h >= 2) and element h - 1 to G2 lane 0 (h odd) first; then blocks of 16
   elements to G1, G2, G3, G4 (four each, lanes 0..3); of the rest, eight to G1 and G2 if at
   least eight remain, four to G3 if at least four, two to G4 lanes 0 and 1 if at least two, the
   last to G3 lane 0. A row address that is not a multiple of 4 sends every complete group of
   four to G1, then two to G4 lanes 0 and 1, the last to G3 lane 0. Per row G1 = G1 + G2,
   G3 = G3 + G4, G1 = G1 + G3, and lane 0 + lane 2, then lane 1 + lane 3 are added to a long
   double (x87) running total, in the caller's x87 precision and rounding (never changed here),
   rounded to double at the end. So the mean depends on where rows start modulo 16 bytes.
   Factor s = 255.0 / M divided in double, then rounded to float in the current SSE rounding
   mode. Each element writes the product x * s (float) truncated toward zero and clamped to
   0..255: products below 1 (negative ones included) and NaN write 0, products of 255 and more
   (+inf included) write 255. (1, 3 -> mean 2, M 4, s 63.75 -> 63, 191; 0, 0, 0, 8 ->
   0, 0, 0, 255.) Any NaN element, or +inf with -inf, makes the mean NaN; +inf alone makes
   s = 0.

   The maximum scan (linear form): lanes G1, G2 start at -3.40282347e+38 and take an element x
   unless lane > x; per row the head (only when the row has more than h elements) sends elements
   0, 1 to G1 lanes 0, 1 and element h - 1 to G1 lane 0, then blocks of 8 go to G1 and G2, then
   four, two and one to G1 (lanes a partial load leaves empty take -3.40282347e+38); at the end
   G1 takes G2 lane by lane, m0 = lane 0 taking lane 2, m1 = lane 1 taking lane 3, M = m1 taking
   m0. This decides which NaN or which signed zero M is.

   Both, in this order:
     1. moxErrNullPointer for a null src, then a null dst; moxErrBadSize for a width, then a
        height, below 1; nothing is written.
     2. M < 0: moxWarnNothingWritten (+1), the destination untouched (NaN is not below 0).
     3. M not above 1.17549435e-38 (2^-126, the smallest normal float; M zero, subnormal, equal
        to it, or NaN): every destination byte set to 0, moxOk.
     4. Otherwise every element converted, moxOk. When M is so small (below about 7.5e-37) that
        the float factor would be infinite, the factor and the products are formed in double
        instead (255.0 / M, x * factor) and converted the same way (linear: low 8 bits of the
        truncation, mean: truncation clamped to 0..255), so the maximum still writes 255 (or 254)
        and the mean form still scales; every other M gives exactly the float bytes above.
   Rows of more than 6 elements whose source and destination do not overlap are converted 16
   elements at a time from the destination's 16-byte boundary; the bytes are the same on every
   path and for every alignment. Rows whose source and destination bytes overlap are converted
   two elements at a time in increasing order, both read before either byte is written. */
MOX_API MoxResult moxiToneMapLinear_32f8u_C1R(const Mox32f* src, int srcPitch, Mox8u* dst,
                                              int dstPitch, MoxImageSize regionSize);
MOX_API MoxResult moxiToneMapMean_32f8u_C1R(const Mox32f* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize);

/* ----- Bit-depth reduction ----- */

/* Dither method of the bit-depth reduction functions. */
typedef enum MoxiDitherMethod MOX_ENUM_INT {
  moxiDitherOff = 0,               /* no dither */
  moxiDitherFloydSteinberg = 1,    /* error diffusion, weights 7, 3, 5, 1 over 16 */
  moxiDitherJarvisJudiceNinke = 2, /* error diffusion, 7 5 / 3 5 7 5 3 / 1 3 5 3 1 over 48 */
  moxiDitherStucki = 3,            /* error diffusion, 8 4 / 2 4 8 4 2 / 1 2 4 2 1 over 42 */
  moxiDitherOrdered4x4 = 4         /* 4x4 ordered (Bayer) dither */
} MoxiDitherMethod;

/* moxiReduceBits_<types>_<layout>R(src, srcPitch, dst, dstPitch, regionSize, noisePercent,
   ditherMethod, levelCount) maps every sample onto one of levelCount evenly spaced levels of the
   destination range. Types (source then destination): 8u, 16u, 16s, 16u8u, 16s8u, 32f16u,
   32f16s, 32f8u; float sources are nominally 0.0 to 1.0. Layouts: C1, C3, C4 (all four channels
   reduced) and AC4 (three channels, the fourth destination element never written).
   levelCount: 2 to 256 for 8-bit destinations, 2 to 65536 for 16-bit ones; noisePercent: 0 to
   100, the noise in percent of one level step (dithered methods only; 0 = no noise).
   All arithmetic is single precision, one rounded operation at a time in the order written;
   trunc is truncation toward zero to int32 (NaN and out-of-range values give INT32_MIN).

   moxiDitherOff: per sample, with Lf = levelCount - 1, inv = 1/Lf, h = 0.5/Lf:
     x = s * 0.00392156886f (8u; bits 0x3B808081), s * 1.52590219e-05f (16u; bits 0x37800080),
         (s + 32768) * 1.52590219e-05f (16s), s clamped to [-1, 2] (float; a NaN stays NaN);
     t = trunc(Lf * x); q = t * inv; if (x - q > h) q = q + inv;   r = trunc(q * M),
     M = 255 for 8-bit destinations, 65535 for 16-bit ones; written: 8-bit r clamped to 0..255,
     16s (r - 32768 modulo 2^32) clamped to -32768..32767, 16u that plus 32768. Ties stay on
     the lower level (levelCount 3 on 8u: 0..63 -> 0, 64..191 -> 127, 192..255 -> 255); a NaN
     writes 0 (8-bit), 32767 (16s) or 65535 (16u). Rows step by the byte pitches as given.

   The dithered methods work on a working value u: the sample (8u, 16u, float), the sample
   plus 32768 (16s); with L = levelCount - 1, Lf = L:
     8-bit sources: step = (65280 / Lf) * 0.00390625, scale = Lf / 255;
     16-bit sources: step = 65535 / Lf, scale = Lf / 65535;  float: step = 1 / Lf, scale = Lf.
   A value u with threshold t: n = trunc(u * scale); q = n * step; if (t < u - q) q = q + step.
   Written level r = trunc(q [+ 0.5]) for integer sources, trunc(q * M [+ 0.5]) for float ones
   (M = 255 or 65535), then: 8u, 32f8u r clamped to 0..255; 16u, 32f16u r clamped to 0..65535;
   16s, 32f16s that minus 32768; 16u8u, 16s8u r clamped to 0..65535 and shifted right by 8.
   The "+ 0.5" is added only where said below. These methods step rows by the element pitch,
   the byte pitch divided by the element size toward zero (the C4 ordered dither: by the byte
   pitch as given).

   moxiDitherOrdered4x4: b = {0, 8, 2, 10; 12, 4, 14, 6; 3, 11, 1, 9; 15, 7, 13, 5} each / 15
   (float); pixel (x, y) of the region: t = b[y & 3][x & 3] * step without noise, and with
   noise t = (R[k] + b[y & 3][x & 3]) * step, k = (I[x & 1023] + x + 2 y) & 1023; the channels
   of a pixel share t. With noise, 16s8u and float sources add 0.5 (not in C4). Float samples
   are clamped to [-1, 2] first (which changes no result) and a NaN sample writes the minimum.
   Worked example: 8u, levelCount 4, row 0: thresholds 0, 45.333336, 11.333334, 56.666668; a
   sample 100 writes 170, 85, 170, 85 in columns 0..3.

   Error diffusion (Floyd-Steinberg, Jarvis-Judice-Ninke, Stucki): each channel in turn (C1 one
   pass, C3 and AC4 three, C4 four), rows top to bottom, pixels left to right. v = u + e with
   e the weighted errors of the pixels already quantised:
     Floyd-Steinberg, with p the errors of the row above and c those of this row:
       16s8u and float sources  e = (((3 p[x+1] + 5 p[x]) + p[x-1]) + 7 c[x-1]) * 0.0625,
       the others               e = (((3 p[x+1] + p[x-1]) + 5 p[x]) + 7 c[x-1]) * 0.0625;
     Jarvis-Judice-Ninke (w3, w5, w7 = 3, 5, 7, f = 1/48f) and Stucki (2, 4, 8, f = 1/42f), with
     p2, p1 the errors of the rows two and one above:
       a = w5 c[x-2] + (p2[x-2] + w3 p1[x-2]);  b = w7 c[x-1] + (w3 p2[x-1] + w5 p1[x-1]);
       g = w5 p2[x] + w7 p1[x];  h = w3 p2[x+1] + w5 p1[x+1];
       e = ((((a + g) + (b + h)) + p2[x+2]) + w3 p1[x+2]) * f.
   v >= hi (255, 65535 for 16-bit sources, 1.0 for float) writes the destination maximum, v <
   lo the minimum (lo = 0; Floyd-Steinberg float sources 1.1920929e-7), both with error 0; a
   NaN writes the minimum with error 0. Otherwise q as above with t = 0.5 * step, or with noise
   t = R[k], k = (I[x & 1023] + 2 y' + x) & 1023, y' the row's index in its channel pass; the
   error is v - q; Floyd-Steinberg adds 0.5 for 16s8u and float sources, Jarvis-Judice-Ninke and
   Stucki never. A level above the top writes the maximum. Errors outside the region are 0; the
   error lines are not cleared between channel passes, so a channel's first rows start with the
   errors of the previous channel's last rows.

   Noise tables (built in every call, so results depend only on the arguments): I holds 1024
   values of the library's uniform generator over [0, 1024) with seed 0 (16-bit integer form),
   R 1024 values of its float form with seed 0 over [-p/100, p/100) for the ordered dither and
   [(50 - p) step / 100, (50 + p) step / 100) for error diffusion (p = noisePercent), the
   bounds computed in float. The generator, all words modulo 2^32: lcg = 0x436CBAE9, lag1 =
   seed, lag2 = seed * 69069 + 0x3C6EF373, lag3 = lag2 * 69069 + 0x3C6EF373, borrow = -1; per
   value: t = lag2 - lag3 + borrow; if t's top bit is set, borrow = -1 and z = t - 18, else
   borrow = 0 and z = t; lag3 = lag2; lag2 = lag1; lag1 = z; lcg = lcg * 69069 + 0x3C6EF373;
   u = (int32)(z + lcg); v = u * scale + mean in double, scale = (high - low) *
   2.3283064365387e-10 (the double with bits 0x3DF0000000000007), mean = (low + high) * 0.5
   (for R the sum and difference of the float bounds rounded to float first). I[i] = trunc(v),
   R[i] = v rounded to float.

   Results, checked in this order, nothing written on an error: moxErrNullPointer (src or dst
   null), moxErrBadSize (width or height below 1), moxErrNoiseOutOfRange (noisePercent above
   100 or negative), moxErrLevelsOutOfRange, moxErrBadArgument (ditherMethod not 0 to 4), then
   moxErrNoMemory when the scratch memory (noise tables, error lines) cannot be obtained; else
   moxOk. Pitches are not checked; any sign is accepted. */
MOX_API MoxResult moxiReduceBits_8u_C1R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                        MoxImageSize regionSize, int noisePercent,
                                        MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_8u_C3R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                        MoxImageSize regionSize, int noisePercent,
                                        MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_8u_AC4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                         MoxImageSize regionSize, int noisePercent,
                                         MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_8u_C4R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                        MoxImageSize regionSize, int noisePercent,
                                        MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16u_C1R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                         MoxImageSize regionSize, int noisePercent,
                                         MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16u_C3R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                         MoxImageSize regionSize, int noisePercent,
                                         MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16u_AC4R(const Mox16u* src, int srcPitch, Mox16u* dst,
                                          int dstPitch, MoxImageSize regionSize, int noisePercent,
                                          MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16u_C4R(const Mox16u* src, int srcPitch, Mox16u* dst, int dstPitch,
                                         MoxImageSize regionSize, int noisePercent,
                                         MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16s_C1R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                         MoxImageSize regionSize, int noisePercent,
                                         MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16s_C3R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                         MoxImageSize regionSize, int noisePercent,
                                         MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16s_AC4R(const Mox16s* src, int srcPitch, Mox16s* dst,
                                          int dstPitch, MoxImageSize regionSize, int noisePercent,
                                          MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16s_C4R(const Mox16s* src, int srcPitch, Mox16s* dst, int dstPitch,
                                         MoxImageSize regionSize, int noisePercent,
                                         MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16u8u_C1R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize, int noisePercent,
                                           MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16u8u_C3R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize, int noisePercent,
                                           MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16u8u_AC4R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize, int noisePercent,
                                            MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16u8u_C4R(const Mox16u* src, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize, int noisePercent,
                                           MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16s8u_C1R(const Mox16s* src, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize, int noisePercent,
                                           MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16s8u_C3R(const Mox16s* src, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize, int noisePercent,
                                           MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16s8u_AC4R(const Mox16s* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize, int noisePercent,
                                            MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_16s8u_C4R(const Mox16s* src, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize, int noisePercent,
                                           MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f16u_C1R(const Mox32f* src, int srcPitch, Mox16u* dst,
                                            int dstPitch, MoxImageSize regionSize, int noisePercent,
                                            MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f16u_C3R(const Mox32f* src, int srcPitch, Mox16u* dst,
                                            int dstPitch, MoxImageSize regionSize, int noisePercent,
                                            MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f16u_AC4R(const Mox32f* src, int srcPitch, Mox16u* dst,
                                             int dstPitch, MoxImageSize regionSize,
                                             int noisePercent, MoxiDitherMethod ditherMethod,
                                             int levelCount);
MOX_API MoxResult moxiReduceBits_32f16u_C4R(const Mox32f* src, int srcPitch, Mox16u* dst,
                                            int dstPitch, MoxImageSize regionSize, int noisePercent,
                                            MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f16s_C1R(const Mox32f* src, int srcPitch, Mox16s* dst,
                                            int dstPitch, MoxImageSize regionSize, int noisePercent,
                                            MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f16s_C3R(const Mox32f* src, int srcPitch, Mox16s* dst,
                                            int dstPitch, MoxImageSize regionSize, int noisePercent,
                                            MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f16s_AC4R(const Mox32f* src, int srcPitch, Mox16s* dst,
                                             int dstPitch, MoxImageSize regionSize,
                                             int noisePercent, MoxiDitherMethod ditherMethod,
                                             int levelCount);
MOX_API MoxResult moxiReduceBits_32f16s_C4R(const Mox32f* src, int srcPitch, Mox16s* dst,
                                            int dstPitch, MoxImageSize regionSize, int noisePercent,
                                            MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f8u_C1R(const Mox32f* src, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize, int noisePercent,
                                           MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f8u_C3R(const Mox32f* src, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize, int noisePercent,
                                           MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f8u_AC4R(const Mox32f* src, int srcPitch, Mox8u* dst,
                                            int dstPitch, MoxImageSize regionSize, int noisePercent,
                                            MoxiDitherMethod ditherMethod, int levelCount);
MOX_API MoxResult moxiReduceBits_32f8u_C4R(const Mox32f* src, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxImageSize regionSize, int noisePercent,
                                           MoxiDitherMethod ditherMethod, int levelCount);

/* 8-bit grey to one bit per pixel. Pixel x of row y goes to byte (o + x) / 8 of destination row
   y, bit 7 - ((o + x) & 7) (most significant bit first), where destination row y starts at
   dst + bitOffset / 8 + y * dstPitch and o = bitOffset & 7; bits of the first and last byte of a
   row that hold no pixel of the row keep their value.
   moxiDitherOff: the bit is 1 when s > bitThreshold.
   moxiDitherStucki: integer error diffusion, rows top to bottom, pixels left to right, with
   E2, E1 the errors of the rows two and one above, E0 those of this row (0 outside the region):
     S = (E2[x-2] + E2[x+2]) + 2 (E2[x-1] + E2[x+1] + E1[x-2] + E1[x+2])
         + 4 (E2[x] + E1[x-1] + E1[x+1] + E0[x-2]) + 8 (E1[x] + E0[x-1]);
     acc = s * 8192 + 23 S;  e = acc >> 10 (arithmetic);
     if acc > bitThreshold * 8192 the bit is 1 and e = e - 2047, else 0;  E0[x] = e.
   Example: a 16x4 image of value 128, bitThreshold 127, bitOffset 0 gives the rows AA AA, 55 55,
   AA AA, 55 55. noisePercent and noiseSeed are not used.
   Results in this order, nothing written on an error: moxErrNullPointer (src or dst null),
   moxErrBadSize (width or height below 1, or bitOffset negative), moxErrDitherMethodUnsupported
   (ditherMethod neither moxiDitherOff nor moxiDitherStucki), moxErrNoMemory (Stucki: the error
   lines cannot be obtained); else moxOk. */
MOX_API MoxResult moxiReduceBits_8u1u_C1R(const Mox8u* src, int srcPitch, Mox8u* dst, int dstPitch,
                                          int bitOffset, MoxImageSize regionSize, int noisePercent,
                                          uint32_t noiseSeed, MoxiDitherMethod ditherMethod,
                                          Mox8u bitThreshold);

/* ===== Bayer demosaicing ===== */

/* ----- Bayer mosaics (shared by the demosaicing functions) -----

   A Bayer mosaic is a single-channel image in which every pixel holds one colour sample. The
   pattern names the colours of the image's top-left 2x2 block, row 0 then row 1; the pixel in
   row r and column c of the whole image has the colour at block position (r mod 2, c mod 2),
   whatever region a call processes. Other values are rejected with moxErrBadArgument. */
typedef enum MoxiCfaPattern MOX_ENUM_INT {
  moxiCfaBGGR = 0, /* B G / G R */
  moxiCfaRGGB = 1, /* R G / G B */
  moxiCfaGBRG = 2, /* G B / R G */
  moxiCfaGRBG = 3  /* G R / B G */
} MoxiCfaPattern;

/* ----- Edge-directed demosaicing (CFA to RGB) -----

   moxiCFAToRGB_<type>_C1C3R(src, regionRect, imageSize, srcPitch, dst, dstPitch, cfaPattern,
   interpolationMode) demosaics the region regionRect (x, y, width, height, in image
   coordinates) of a W x H mosaic (imageSize) into interleaved R, G, B pixels of the same type:
   8u (bytes) or 16u (16-bit samples, three per pixel). src addresses sample (0, 0) of the whole
   image, not of the region; dst addresses the output pixel of image pixel (x, y), and the output
   of pixel (r, c) lies at dst + (r - y) * dstStep + 3 * (c - x) samples. Missing colours are
   interpolated from the neighbours in the whole image, inside the region or not.
   interpolationMode is not read: every value gives the same result. Nothing is allocated.

   Row steps: 8u rows lie srcPitch and dstPitch bytes apart. 16u rows lie pitch / 2 samples apart
   (the byte pitch divided by 2 toward zero: 15 steps 14 bytes, -7 steps -6). Pitches may be
   negative (bottom-up images) and are not checked.

   Clipping: the region is cut to the image. An origin left of the image (x < 0) moves to column 0
   and the width shrinks by -x; above it (y < 0), to row 0 and the height shrinks by -y; dst still
   addresses pixel (x, y), so the first output written is that of the first pixel inside the
   image (-x pixels further on, -y rows further down). The width is then cut to W - x and the
   height to H - y. A region that is empty after clipping writes nothing and returns moxOk. Only
   outputs of region pixels inside the image are written (3 * width samples a row, nothing
   between), and only samples of the image are read.

   Zones: the band is the pixels of rows 0, 1, H - 2, H - 1 and columns 0, 1, W - 2, W - 1; the
   interior is the pixels with 2 <= r <= H - 3 and 2 <= c <= W - 3 (none when W or H is below 5).
   Below, s(i, j) is the sample i rows below and j columns right of the pixel computed (negative:
   above, left), and every sum is exact (no clamp is needed; no result exceeds the largest
   sample). A pixel keeps its own sample as its own colour.

   Band pixels: bilinear, on samples reflected at the edges without repeating the edge sample
   (row or column -1 reads 1, W or H reads W - 2 or H - 2):
     R or B site: G = (s(-1,0) + s(1,0) + s(0,-1) + s(0,1) + 2) >> 2,
                  the other of R and B = (s(-1,-1) + s(-1,1) + s(1,-1) + s(1,1) + 2) >> 2;
     G site:      the colour of its left and right neighbours = (s(0,-1) + s(0,1) + 1) >> 1,
                  the colour of those above and below = (s(-1,0) + s(1,0) + 1) >> 1.
   Interior pixels: G sites as in the band (no reflection is ever needed); at an R or B site
   the other of R and B is the diagonal average above, and G follows the edge:
     dV = |s(-2,0) - s(2,0)|, dH = |s(0,-2) - s(0,2)| (same-colour samples two away);
     dV > dH: G = (s(0,-1) + s(0,1) + 1) >> 1;  dV < dH: G = (s(-1,0) + s(1,0) + 1) >> 1;
     dV = dH: G = (s(-1,0) + s(1,0) + s(0,-1) + s(0,1) + 2) >> 2.
   Example: a 2x2 moxiCfaBGGR image b g1 / g2 r gives R = r and B = b at all four pixels, G = g1
   and g2 at the green sites and (g1 + g2 + 1) >> 1 at the other two.

   Result codes, checked in this order before anything is written: src null, then dst null:
   moxErrNullPointer; W < 2, then H < 2: moxErrBadSize; cfaPattern outside 0..3:
   moxErrBadArgument. The region, the pitches and interpolationMode are not checked. Otherwise
   moxOk. */
MOX_API MoxResult moxiCFAToRGB_8u_C1C3R(const Mox8u* src, MoxImageRect regionRect,
                                        MoxImageSize imageSize, int32_t srcPitch, Mox8u* dst,
                                        int32_t dstPitch, MoxiCfaPattern cfaPattern,
                                        int32_t interpolationMode);
MOX_API MoxResult moxiCFAToRGB_16u_C1C3R(const Mox16u* src, MoxImageRect regionRect,
                                         MoxImageSize imageSize, int32_t srcPitch, Mox16u* dst,
                                         int32_t dstPitch, MoxiCfaPattern cfaPattern,
                                         int32_t interpolationMode);

/* ----- Bayer demosaicing: adaptive homogeneity-directed (AHD) ----- */
/* Demosaics the region regionRect of a W x H Bayer image (imageSize; cfaPattern the colours of
   its top-left 2x2 block) into interleaved R, G, B samples. src addresses sample (0, 0) of the
   whole image: neighbours are read anywhere in the image, also outside the region. dst receives
   the clipped region's top-left pixel; image pixel (r, c) goes to dst + (r - y0) * dstPitch +
   3 * (c - x0) samples. All pitches are in bytes, any sign, odd values used as given.
   Region: x0 = max(x, 0), y0 = max(y, 0), w0 = min(width, W - x0), h0 = min(height, H - y0); a
   negative x or y is taken as 0 without moving dst or shortening the region. An empty region
   (w0 or h0 below 1) writes nothing and returns moxOk.

   Per pixel, in signed 32-bit integers, a >> n flooring, M = 255 (8u) or 65535 (16u):
   1. Green candidates g_H, g_V: the sample at a G site; at an R or B site along the row (H) or
      the column (V), with a, b the two green neighbours, p the sample, l, q the samples two away:
      clamp(((a + b) >> 1) + ((2p - l - q) >> 2), min(a, b), max(a, b)).
   2. Colour candidates per direction d, using only g_d: at a G site the colour of the sites
      left/right (or above/below) p, q is clamp(s + (((s(p) - g_d(p)) + (s(q) - g_d(q))) >> 1),
      0, M); at an R site B_d = clamp(g_d + (D >> 2), 0, M) with D the sum of s - g_d over the
      four diagonal B sites (R_d at a B site likewise); a site's own colour is its sample.
   3. Metric of a candidate: Y = (66R + 129G + 25B + 128) >> 8, Cb = (-38R - 74G + 112B + 128)
      >> 8, Cr = (112R - 94G - 18B + 128) >> 8.
   4. Map of a pixel: for each direction d and neighbour n (left, right, up, down), dY_d(n) =
      |Y_d(p) - Y_d(n)| and dC_d(n) = dCb^2 + dCr^2, exact (never wrapped); epsY = min(max of
      dY_H over left/right, max of dY_V over up/down), epsC the same with dC; hm_d counts the four
      neighbours with dY_d <= epsY and dC_d <= epsC; map = hm_H - hm_V.
   5. Selection: S = sum of the map over the 3x3 window; S > 0 takes the horizontal candidate,
      S < 0 the vertical one, S = 0 the choice of the pixel to the left in the same row of the
      same tile, horizontal at a tile row's first pixel.
   Near the image edges source coordinates are reflected: -k for k < 0, 2(N - 1) - k for k > N - 1
   (again, for images of 5, until inside); a position beyond the edge is computed at its own
   place from reflected samples, with the colour its parity gives it.
   Tiles: the region is cut into an interior rectangle (ix, iy, iw, ih) and up to four strips,
   which matters only for the row-start rule of step 5. With P(r, c) the block layout at (r, c)
   (0 RGGB, 1 GBRG, 2 BGGR, 3 GRBG; P(0, 0) from cfaPattern; XOR 3 for an odd c, XOR 1 for an odd
   r): ix = max(x0, 5), iy = max(y0, 5), iw = min(W - 5, x0 + w0) - ix, ih = min(H - 5, y0 + h0)
   - iy; if P(iy, ix) is 2 or 3 then ix += 1, iw -= 1; iw &= ~1; if P(iy, ix) is 1 then iy += 1,
   ih -= 1; ih &= ~1. The interior is computed when iw > 0 and ih > 0, then the strips in the
   order top, bottom, left, right, each that is not empty:
   8u: first ix = min(ix, x0 + w0), iy = min(iy, y0 + h0), negative iw, ih become 0; top (x0, y0,
     w0, iy - y0), bottom (x0, iy + ih, w0, y0 + h0 - iy - ih), left (x0, iy, ix - x0, ih), right
     (ix + iw, iy, x0 + w0 - ix - iw, ih).
   16u: top (x0, y0, w0, min(iy, y0 + h0) - y0); bottom from b = max(iy + ih, y0): (x0, b, w0,
     y0 + h0 - b); when ih > 0 left (x0, iy, min(ix, x0 + w0) - x0, ih) and right from r = max(ix +
     iw, x0): (r, iy, x0 + w0 - r, ih). Strips may overlap; the later one decides.
   Scratch: work holds 30 rows, row i at work + i * P bytes, each of at least w0 + 6 samples; P is
   workPitch (8u) or workPitch rounded toward zero to an even byte count (16u). Only samples 0 to
   w0 + 5 of the 30 rows are touched; its contents on entry do not matter.
   Results in this order, nothing written on an error: moxErrNullPointer (src or dst null),
   moxErrBadSize (W or H below 5), moxErrBadArgument (cfaPattern not 0 to 3); an empty region
   then returns moxOk; else moxErrNullPointer (work null), moxErrBadPitch (|P| below w0 + 6
   samples); else moxOk. */
MOX_API MoxResult moxiDemosaicAHD_8u_C1C3R(const Mox8u* src, MoxImageRect regionRect,
                                           MoxImageSize imageSize, int srcPitch, Mox8u* dst,
                                           int dstPitch, MoxiCfaPattern cfaPattern, Mox8u* work,
                                           int workPitch);
MOX_API MoxResult moxiDemosaicAHD_16u_C1C3R(const Mox16u* src, MoxImageRect regionRect,
                                            MoxImageSize imageSize, int srcPitch, Mox16u* dst,
                                            int dstPitch, MoxiCfaPattern cfaPattern, Mox16u* work,
                                            int workPitch);

/* ===== end of exports ===== */

#ifdef __cplusplus
}
#endif

#endif /* MOXCC_H */

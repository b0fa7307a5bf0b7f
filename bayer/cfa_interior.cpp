// Interior of the edge-directed demosaic: one row kernel per row kind (R or B row, green at even
// or odd columns) and sample type, whose colours are fixed in the code, and the driver that
// walks the rows of a rectangle with the two kernels of its colour block. The same kernels,
// without the direction test, fill the columns 2 .. W - 3 of the band rows.
//
// Per pixel (s(dy, dx) is the sample dy rows below and dx columns right of it):
//   R or B site (colour P, the other of R and B is Q):
//     P = s(0, 0); Q = (s(-1,-1) + s(-1,1) + s(1,-1) + s(1,1) + 2) >> 2;
//     dV = |s(-2,0) - s(2,0)|, dH = |s(0,-2) - s(0,2)|;
//     G = dV > dH ? (s(0,-1) + s(0,1) + 1) >> 1 : dV < dH ? (s(-1,0) + s(1,0) + 1) >> 1
//       : (s(-1,0) + s(1,0) + s(0,-1) + s(0,1) + 2) >> 2.
//   G site: G = s(0, 0); the row's colour = (s(0,-1) + s(0,1) + 1) >> 1, the other colour
//     = (s(-1,0) + s(1,0) + 1) >> 1.
// Sums are exact in int, so no result exceeds the largest sample and none is clamped.
//
// Vector steps of 16 pixels (8-bit) or 8 pixels (16-bit) start at even columns, so within a step
// the even pixels are sites of one colour and the odd ones of the other. Two-term averages are
// formed on all pixels at once with the rounding average instruction (pavgb / pavgw, exact
// (a + b + 1) >> 1). The R or B sites of the step are spread into lanes twice the sample width
// (the low half of each lane masked, or the high half shifted down), where the four-term sums and
// the direction test are formed without wrapping; the results go back to their sites by a shift
// and an OR with the samples of the other parity. The remaining columns use the scalar form.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>
#include <cstdlib>

#include "bayer/cfa.h"
#include "common/rows.h"
#include "common/simd.h"
#include "common/simd16.h"

namespace mox {
namespace cfa {
namespace {

using namespace simd;

// Lane operations of 8-bit samples: 16 pixels a step, 16-bit wide lanes.
struct Lanes8u {
  using T = uint8_t;
  static constexpr int kStep = 16;
  static __m128i Avg(__m128i a, __m128i b) { return _mm_avg_epu8(a, b); }
  static __m128i LowMask() { return Set16(0x00ff); }
  static __m128i HighMask() { return Set16(static_cast<int16_t>(0xff00)); }
  static __m128i Two() { return Set16(2); }
  static __m128i High(__m128i v) { return _mm_srli_epi16(v, 8); }
  static __m128i ToHigh(__m128i v) { return _mm_slli_epi16(v, 8); }
  static __m128i Add(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
  static __m128i AbsDiff(__m128i a, __m128i b) { return _mm_abs_epi16(_mm_sub_epi16(a, b)); }
  static __m128i Greater(__m128i a, __m128i b) { return _mm_cmpgt_epi16(a, b); }
  static __m128i Quarter(__m128i v) { return _mm_srli_epi16(v, 2); }
  static void Store(uint8_t* p, __m128i r, __m128i g, __m128i b) { Merge3x16(p, r, g, b); }
};

// Lane operations of 16-bit samples: 8 pixels a step, 32-bit wide lanes.
struct Lanes16u {
  using T = uint16_t;
  static constexpr int kStep = 8;
  static __m128i Avg(__m128i a, __m128i b) { return _mm_avg_epu16(a, b); }
  static __m128i LowMask() { return Set32(0x0000ffff); }
  static __m128i HighMask() { return Set32(static_cast<int32_t>(0xffff0000u)); }
  static __m128i Two() { return Set32(2); }
  static __m128i High(__m128i v) { return _mm_srli_epi32(v, 16); }
  static __m128i ToHigh(__m128i v) { return _mm_slli_epi32(v, 16); }
  static __m128i Add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
  static __m128i AbsDiff(__m128i a, __m128i b) { return _mm_abs_epi32(_mm_sub_epi32(a, b)); }
  static __m128i Greater(__m128i a, __m128i b) { return _mm_cmpgt_epi32(a, b); }
  static __m128i Quarter(__m128i v) { return _mm_srli_epi32(v, 2); }
  static void Store(uint16_t* p, __m128i r, __m128i g, __m128i b) {
    __m128i o[3];
    Interleave3Words8(r, g, b, o);
    for (int k = 0; k < 3; ++k) Store16(p + 8 * k, o[k]);
  }
};

template <class T>
inline int Ld(const T* p) {
  return LoadElem<T>(p);
}
template <class T>
inline void St(T* p, int v) {
  StoreElem<T>(p, static_cast<T>(v));
}

// The row kernel's flags by name: which colour a row's non-green sites carry, which columns are
// green, and which rule gives green at the R and B sites.
enum CfaRowSites : bool { kBlueRowSites = false, kRedRowSites = true };
enum CfaGreenColumns : bool { kOddGreen = false, kEvenGreen = true };
enum CfaGreenRule : bool { kFourTermGreen = false, kDirectedGreen = true };

// One row: c is its first sample, up2, up, dn and dn2 the samples two and one rows above and
// one and two rows below it, out the R sample of its first output pixel. kRedRow: the row's
// non-green sites are red; kGreenEven: its green sites are the even columns. kEdgeDirected:
// green at R and B sites follows the direction test (interior rows); without it, it is the
// four-term average (the band rule, for band rows whose neighbours are reflected rows; up2 and
// dn2 are then not read).
template <class L, bool kRedRow, bool kGreenEven, bool kEdgeDirected>
void CfaInteriorRow(const typename L::T* up2, const typename L::T* up, const typename L::T* c,
                    const typename L::T* dn, const typename L::T* dn2, int width,
                    typename L::T* out) {
  using T = typename L::T;
  ptrdiff_t x = 0;
  // The R or B sites are the even pixels of a step when green is odd.
  constexpr bool kSiteEven = !kGreenEven;
  const __m128i lo = L::LowMask(), hi = L::HighMask(), two = L::Two();
  // The R or B sites' samples of v, one a wide lane.
  const auto sites = [&](__m128i v) { return kSiteEven ? _mm_and_si128(v, lo) : L::High(v); };
  // Wide lanes of site values back to their sites, the other parity from `other`.
  const auto place = [&](__m128i siteLanes, __m128i other) {
    return kSiteEven ? _mm_or_si128(siteLanes, _mm_and_si128(other, hi))
                     : _mm_or_si128(L::ToHigh(siteLanes), _mm_and_si128(other, lo));
  };
  // The site parity from `atSites`, the green parity from `atGreens` (both full width).
  const auto mix = [&](__m128i atSites, __m128i atGreens) {
    return kSiteEven ? _mm_or_si128(_mm_and_si128(atSites, lo), _mm_and_si128(atGreens, hi))
                     : _mm_or_si128(_mm_and_si128(atSites, hi), _mm_and_si128(atGreens, lo));
  };
  for (; x + L::kStep <= width; x += L::kStep) {
    const __m128i s00 = Load16(c + x), l1 = Load16(c + x - 1), r1 = Load16(c + x + 1);
    const __m128i u = Load16(up + x), ul = Load16(up + x - 1), ur = Load16(up + x + 1);
    const __m128i d = Load16(dn + x), dl = Load16(dn + x - 1), dr = Load16(dn + x + 1);
    const __m128i h2 = L::Avg(l1, r1), v2 = L::Avg(u, d);
    // Four-term averages at the sites: the diagonal colour and the tie-break green.
    const __m128i q4 =
        L::Quarter(L::Add(L::Add(sites(ul), sites(ur)), L::Add(L::Add(sites(dl), sites(dr)), two)));
    const __m128i g4 =
        L::Quarter(L::Add(L::Add(sites(u), sites(d)), L::Add(L::Add(sites(l1), sites(r1)), two)));
    __m128i gSite = g4;
    if (kEdgeDirected) {
      const __m128i dv = L::AbsDiff(sites(Load16(up2 + x)), sites(Load16(dn2 + x)));
      const __m128i dh = L::AbsDiff(sites(Load16(c + x - 2)), sites(Load16(c + x + 2)));
      const __m128i takeH = L::Greater(dv, dh), takeV = L::Greater(dh, dv);
      const __m128i gSel =
          _mm_or_si128(_mm_and_si128(takeH, sites(h2)), _mm_and_si128(takeV, sites(v2)));
      gSite = _mm_or_si128(gSel, _mm_andnot_si128(_mm_or_si128(takeH, takeV), g4));
    }
    const __m128i g = place(gSite, s00);
    const __m128i rowColour = mix(s00, h2);
    const __m128i otherColour = place(q4, v2);
    if (kRedRow)
      L::Store(out + 3 * x, rowColour, g, otherColour);
    else
      L::Store(out + 3 * x, otherColour, g, rowColour);
  }
  for (; x < width; ++x) {
    int rowColour, g, otherColour;
    const bool green = ((x & 1) == 0) == kGreenEven;
    const int left = Ld(c + x - 1), right = Ld(c + x + 1), above = Ld(up + x), below = Ld(dn + x);
    if (green) {
      g = Ld(c + x);
      rowColour = (left + right + 1) >> 1;
      otherColour = (above + below + 1) >> 1;
    } else {
      rowColour = Ld(c + x);
      const int dv = kEdgeDirected ? std::abs(Ld(up2 + x) - Ld(dn2 + x)) : 0;
      const int dh = kEdgeDirected ? std::abs(Ld(c + x - 2) - Ld(c + x + 2)) : 0;
      if (dv > dh)
        g = (left + right + 1) >> 1;
      else if (dv < dh)
        g = (above + below + 1) >> 1;
      else
        g = (above + below + left + right + 2) >> 2;
      otherColour = (Ld(up + x - 1) + Ld(up + x + 1) + Ld(dn + x - 1) + Ld(dn + x + 1) + 2) >> 2;
    }
    T* o = out + 3 * x;
    St(o, kRedRow ? rowColour : otherColour);
    St(o + 1, g);
    St(o + 2, kRedRow ? otherColour : rowColour);
  }
}

// The rows of one colour block: row 0 is a red row or not, with green at even columns or not;
// the next row is of the other kind with green at the other parity.
template <class L, bool kRedRow0, bool kGreen00>
void CfaInteriorBlock(const typename L::T* src, ptrdiff_t srcPitch, int width, int height,
                      typename L::T* dst, ptrdiff_t dstPitch) {
  ForEachRow(height, [&](int y) {
    const typename L::T* s = RowAt(src, y, srcPitch);
    typename L::T* d = RowAt(dst, y, dstPitch);
    const typename L::T *up2 = s - 2 * srcPitch, *up = s - srcPitch, *dn = s + srcPitch,
                        *dn2 = s + 2 * srcPitch;
    if ((y & 1) == 0)
      CfaInteriorRow<L, kRedRow0, kGreen00, kDirectedGreen>(up2, up, s, dn, dn2, width, d);
    else
      CfaInteriorRow<L, !kRedRow0, !kGreen00, kDirectedGreen>(up2, up, s, dn, dn2, width, d);
  });
}

// The row kernel of a layout: its row 0 is the row computed.
template <class L, bool kEdgeDirected>
void CfaRowOfLayout(const typename L::T* up2, const typename L::T* up, const typename L::T* c,
                    const typename L::T* dn, const typename L::T* dn2, int width,
                    typename L::T* out, CfaLayout layout) {
  if (layout.rRow0) {
    if (layout.green00)
      CfaInteriorRow<L, kRedRowSites, kEvenGreen, kEdgeDirected>(up2, up, c, dn, dn2, width, out);
    else
      CfaInteriorRow<L, kRedRowSites, kOddGreen, kEdgeDirected>(up2, up, c, dn, dn2, width, out);
  } else {
    if (layout.green00)
      CfaInteriorRow<L, kBlueRowSites, kEvenGreen, kEdgeDirected>(up2, up, c, dn, dn2, width, out);
    else
      CfaInteriorRow<L, kBlueRowSites, kOddGreen, kEdgeDirected>(up2, up, c, dn, dn2, width, out);
  }
}

template <class L>
void CfaInteriorDispatch(const typename L::T* src, ptrdiff_t srcPitch, int width, int height,
                         typename L::T* dst, ptrdiff_t dstPitch, CfaLayout layout) {
  if (layout.rRow0) {
    if (layout.green00)  // G R / B G
      CfaInteriorBlock<L, kRedRowSites, kEvenGreen>(src, srcPitch, width, height, dst, dstPitch);
    else  // R G / G B
      CfaInteriorBlock<L, kRedRowSites, kOddGreen>(src, srcPitch, width, height, dst, dstPitch);
  } else {
    if (layout.green00)  // G B / R G
      CfaInteriorBlock<L, kBlueRowSites, kEvenGreen>(src, srcPitch, width, height, dst, dstPitch);
    else  // B G / G R
      CfaInteriorBlock<L, kBlueRowSites, kOddGreen>(src, srcPitch, width, height, dst, dstPitch);
  }
}

}  // namespace

void CfaInteriorDriver(const uint8_t* src, ptrdiff_t srcPitch, int width, int height, uint8_t* dst,
                       ptrdiff_t dstPitch, CfaLayout layout) {
  CfaInteriorDispatch<Lanes8u>(src, srcPitch, width, height, dst, dstPitch, layout);
}

void CfaInteriorDriver(const uint16_t* src, ptrdiff_t srcPitch, int width, int height,
                       uint16_t* dst, ptrdiff_t dstPitch, CfaLayout layout) {
  CfaInteriorDispatch<Lanes16u>(src, srcPitch, width, height, dst, dstPitch, layout);
}

void CfaBilinearRow(const uint8_t* above, const uint8_t* row, const uint8_t* below, int width,
                    uint8_t* out, CfaLayout layout) {
  CfaRowOfLayout<Lanes8u, kFourTermGreen>(nullptr, above, row, below, nullptr, width, out, layout);
}

void CfaBilinearRow(const uint16_t* above, const uint16_t* row, const uint16_t* below, int width,
                    uint16_t* out, CfaLayout layout) {
  CfaRowOfLayout<Lanes16u, kFourTermGreen>(nullptr, above, row, below, nullptr, width, out, layout);
}

}  // namespace cfa
}  // namespace mox

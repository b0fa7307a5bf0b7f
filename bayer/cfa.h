// Edge-directed demosaicing of Bayer mosaics (moxiCFAToRGB_8u_C1C3R, moxiCFAToRGB_16u_C1C3R):
// the colour layout of a mosaic, the per-pixel forms of the border band and the interior
// drivers.
//
// The image splits into a band two pixels wide along its four edges, filled by plain bilinear
// interpolation on samples reflected at the edges, and the interior, where every pixel sees two
// real samples on every side and its missing green follows the edge-directed rule. The export
// (bayer/cfa.cpp) checks, clips the region, fills the band pixels of the region and hands the
// interior part of the region to one interior driver (bayer/cfa_interior.cpp), chosen by the
// colours at that rectangle's top-left.
#ifndef MOXCC_BAYER_CFA_H
#define MOXCC_BAYER_CFA_H

#include <cstddef>
#include <cstdint>

namespace mox {
namespace cfa {

// The colours of a mosaic as seen from one of its pixels taken as the origin: whether row 0 is
// an R row (its non-green sites are red; the other rows alternate) and whether pixel (0, 0) is
// a green site (green sites are those where row + column has the parity of (0, 0)).
struct CfaLayout {
  bool rRow0;
  bool green00;

  // The layout of a MoxiCfaPattern value (0 B G / G R, 1 R G / G B, 2 G B / R G, 3 G R / B G).
  static constexpr CfaLayout OfPattern(int pattern) {
    return CfaLayout{pattern == 1 || pattern == 3, pattern == 2 || pattern == 3};
  }
  // The layout seen from pixel (row, col): an odd row swaps the row kinds and the green parity,
  // an odd column the green parity.
  constexpr CfaLayout At(ptrdiff_t row, ptrdiff_t col) const {
    return CfaLayout{rRow0 != ((row & 1) != 0), green00 != (((row + col) & 1) != 0)};
  }
  constexpr bool IsGreen(ptrdiff_t row, ptrdiff_t col) const {
    return green00 == (((row + col) & 1) == 0);
  }
  constexpr bool IsRedRow(ptrdiff_t row) const { return rRow0 == ((row & 1) == 0); }
};

// The interior of the region: rows and columns of a rectangle that lies at least two pixels
// inside every image edge. src addresses the rectangle's top-left sample, dst the R sample of
// its output pixel; pitches in elements (bytes for 8-bit samples), of any sign. Reads rows
// -2..height+1 and columns -2..width+1 of the rectangle; writes exactly 3 x width samples of
// each of the height rows.
void CfaInteriorDriver(const uint8_t* src, ptrdiff_t srcPitch, int width, int height, uint8_t* dst,
                       ptrdiff_t dstPitch, CfaLayout layout);
void CfaInteriorDriver(const uint16_t* src, ptrdiff_t srcPitch, int width, int height,
                       uint16_t* dst, ptrdiff_t dstPitch, CfaLayout layout);

// The band rule on a run of `width` pixels of one band row whose left and right neighbours lie
// in the image (columns 1 .. W - 2 at most): above, row and below address the run's first sample
// in the rows above, at and below it (reflected rows at the top and bottom edges), out the R
// sample of its first output pixel; layout is seen from the run's first pixel.
void CfaBilinearRow(const uint8_t* above, const uint8_t* row, const uint8_t* below, int width,
                    uint8_t* out, CfaLayout layout);
void CfaBilinearRow(const uint16_t* above, const uint16_t* row, const uint16_t* below, int width,
                    uint16_t* out, CfaLayout layout);

}  // namespace cfa
}  // namespace mox

#endif

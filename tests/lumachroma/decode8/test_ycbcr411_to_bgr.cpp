// YCbCr 4:1:1 to BGR (C3, C4) and to BGR 5-5-5 / 5-6-5 words: the incomplete last group, the
// word packing (odd pitches and addresses), the warning, reference sweep, argument checks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lumachroma/decode8/dec_ref.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using namespace decref;
using moxtest::Pitch;
using moxtest::Planes;

// The four-channel wrapper passes this value and PutOut expects it in byte 3, so both sides must
// keep using the same constant.
constexpr uint8_t kAlpha = 0x4D;

// Selects the destination layout, and through it the reference arithmetic in PixelRef, the packing
// in PutOut and whether a width warning is expected.
enum class Out { C3, C4, W555, W565 };

struct Shape {
  Out out;
};
using Export =
    moxtest::Export<MoxResult(const Mox8u* const*, const int*, Mox8u*, int, MoxImageSize), Shape>;

// The order matters: WordsOfWhiteBlackAndNarrowFields picks the 5-5-5 export as element 2 and the
// 5-6-5 export as element 3. The lambdas bring the exports with an alpha argument or a word
// destination to the one signature the tests call.
std::vector<Export> Exports() {
  return {
      {"moxiYCbCr411ToBGR_8u_P3C3R", moxiYCbCr411ToBGR_8u_P3C3R, {Out::C3}},
      {"moxiYCbCr411ToBGR_8u_P3C4R",
       [](const Mox8u* const* s, const int* sp, Mox8u* d, int dp, MoxImageSize z) {
         return moxiYCbCr411ToBGR_8u_P3C4R(s, sp, d, dp, z, kAlpha);
       },
       {Out::C4}},
      {"moxiYCbCr411ToBGR555_8u16u_P3C3R",
       [](const Mox8u* const* s, const int* sp, Mox8u* d, int dp, MoxImageSize z) {
         // Only the pointer type changes here. The pitch stays in bytes, so a row of w words is
         // passed with a pitch of at least 2 * w.
         return moxiYCbCr411ToBGR555_8u16u_P3C3R(s, sp, reinterpret_cast<Mox16u*>(d), dp, z);
       },
       {Out::W555}},
      {"moxiYCbCr411ToBGR565_8u16u_P3C3R",
       [](const Mox8u* const* s, const int* sp, Mox8u* d, int dp, MoxImageSize z) {
         return moxiYCbCr411ToBGR565_8u16u_P3C3R(s, sp, reinterpret_cast<Mox16u*>(d), dp, z);
       },
       {Out::W565}},
  };
}

// Bytes per destination pixel; both word formats take 2.
int Bpp(Out o) { return o == Out::C3 ? 3 : (o == Out::C4 ? 4 : 2); }
bool Is16(Out o) { return o == Out::W555 || o == Out::W565; }

// Picks the arithmetic for pixel x of a row of width w. Byte destinations use the vector form for
// the complete groups of four, and for the whole row when three pixels are left over; word
// destinations use the scalar form for every leftover pixel. With w = 7, pixels 4..6 are vector
// for C3 and C4 but scalar for the words; with w = 5, pixel 4 is scalar for all four.
Px PixelRef(Out o, int x, int w, int Y, int cb, int cr) {
  const int groupEnd = (w / 4) * 4;
  if (!Is16(o)) {
    if (x < groupEnd || w % 4 == 3) return Vec(kQ13RoundNeg, k601Q13Alt, Y, cb, cr);
    return Scalar(k601Q16_411, true, true, Y, cb, cr);
  }
  // The words have their own vector form: green is subtracted rather than negated, and the table
  // is k601Q13, not k601Q13Alt.
  if (x < groupEnd) return Vec(kQ13RoundSub, k601Q13, Y, cb, cr);
  return Scalar(k601Q16, true, true, Y, cb, cr);
}

// Stores one reference pixel in the layout of o. Words are written as two bytes, low byte first,
// so q may be an odd address.
void PutOut(Out o, uint8_t* q, const Px& p) {
  switch (o) {
    case Out::C3:
      PutPx(q, p, true);
      break;
    case Out::C4:
      PutPx(q, p, true);
      q[3] = kAlpha;
      break;
    case Out::W555: {
      // Red lands in bits 10..14 and bit 15 stays 0, so white packs to 0x7FFF.
      const uint16_t w = uint16_t(((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3));
      q[0] = uint8_t(w);
      q[1] = uint8_t(w >> 8);
      break;
    }
    case Out::W565: {
      // Green keeps six bits here, so a value of 7 gives 7 >> 2 = 1, which is 0x0020 in the word,
      // while red and blue of 7 shift down to 0.
      const uint16_t w = uint16_t(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3));
      q[0] = uint8_t(w);
      q[1] = uint8_t(w >> 8);
      break;
    }
  }
}

// Planes: Y w bytes, Cb and Cr floor(w/4) bytes per row.
void RefImage(Out o, int w, int h, const std::vector<Bytes>& in, Bytes& out) {
  // Needs w >= 4: with no complete group n is 0 and the group index below would become -1. Rows of
  // in and out are packed without padding.
  const int n = w / 4, bpp = Bpp(o);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Leftover pixels are held at the last complete group: for w = 13, n is 3 and pixel 12 uses
      // chroma sample 2, not 3.
      const int g = x < 4 * n ? x / 4 : n - 1;
      const Px p = PixelRef(o, x, w, in[0][y * w + x], in[1][y * n + g], in[2][y * n + g]);
      PutOut(o, &out[(y * w + x) * bpp], p);
    }
}

MoxResult Call(const Export& e, Planes& src, moxtest::Plane& dst, MoxImageSize s) {
  return e.call(src.cdata(), src.pitches.data(), dst.data(), dst.pitch(), s);
}

// One row of width w, constant (Y, Cb, Cr); returns the destination row.
Bytes RunConst(const Export& e, int w, int Y, int cb, int cr, MoxResult want = moxOk) {
  Planes src({w, w / 4, w / 4}, {1, 1, 1}, Pitch::Padded, 0, 5);
  std::memset(src.planes[0].data(), Y, w);
  std::memset(src.planes[1].data(), cb, w / 4);
  std::memset(src.planes[2].data(), cr, w / 4);
  // The offset of 3 starts the destination at an odd address, so word stores are exercised
  // unaligned.
  moxtest::Plane dst(Bpp(e.out) * w, 1, Pitch::Padded, 3, 6, 1);
  EXPECT_EQ(Call(e, src, dst, MoxImageSize{w, 1}), want);
  EXPECT_TRUE(dst.guardsIntact());
  return dst.region();
}

TEST(YCbCr411ToBGR, WordsOfWhiteBlackAndNarrowFields) {
  moxtest::ForPathsOf({"moxiYCbCr411ToBGR555_8u16u_P3C3R", "moxiYCbCr411ToBGR565_8u16u_P3C3R"},
                      [&](int) {
                        // Width 8 has complete groups only and stays in the vector form; width 5
                        // adds one scalar pixel and brings the warning, so both forms must yield
                        // the same words.
                        for (int w : {8, 5}) {
                          const MoxResult res = w % 4 ? moxWarnSizeNotMultiple : moxOk;
                          SCOPED_TRACE(w);
                          const Bytes white555 = RunConst(Exports()[2], w, 235, 128, 128, res);
                          const Bytes white565 = RunConst(Exports()[3], w, 235, 128, 128, res);
                          const Bytes black555 = RunConst(Exports()[2], w, 16, 128, 128, res);
                          // Y = 22 gives R = G = B = 7: 5-bit fields 0, 6-bit field 1
                          ASSERT_EQ(Vec(kQ13RoundSub, k601Q13, 22, 128, 128).g, 7);
                          // Checks the premise for the scalar pixel too, so that a changed
                          // reference fails here and not as a puzzling word mismatch below.
                          ASSERT_EQ(Scalar(k601Q16, true, true, 22, 128, 128).g, 7);
                          const Bytes seven555 = RunConst(Exports()[2], w, 22, 128, 128, res);
                          const Bytes seven565 = RunConst(Exports()[3], w, 22, 128, 128, res);
                          for (int x = 0; x < w; ++x) {
                            EXPECT_EQ(white555[2 * x] | white555[2 * x + 1] << 8, 0x7FFF) << x;
                            EXPECT_EQ(white565[2 * x] | white565[2 * x + 1] << 8, 0xFFFF) << x;
                            EXPECT_EQ(black555[2 * x] | black555[2 * x + 1] << 8, 0) << x;
                            EXPECT_EQ(seven555[2 * x] | seven555[2 * x + 1] << 8, 0) << x;
                            EXPECT_EQ(seven565[2 * x] | seven565[2 * x + 1] << 8, 0x0020) << x;
                          }
                        }
                      });
}

// The incomplete group takes the chroma of the last complete group; sample floor(w/4) is not
// read (its bytes lie in the guard area with a random value).
TEST(YCbCr411ToBGR, IncompleteGroupUsesLastCompleteChroma) {
  // The widths leave 1, 2 and 3 pixels over, after one complete group and after three.
  for (const Export& e : Exports())
    for (int w : {5, 6, 7, 13, 15}) {
      SCOPED_TRACE(std::string(e.name) + " w=" + std::to_string(w));
      const int n = w / 4;
      // Tight pitch leaves no padding after the chroma rows, so a read of sample n would take a
      // guard byte and alter the pixel.
      Planes src({w, n, n}, {1, 1, 1}, Pitch::Tight, 0, 7);
      for (int x = 0; x < w; ++x) src.planes[0].data()[x] = uint8_t(60 + 9 * x);
      for (int i = 0; i < n; ++i) {
        // Neighbouring groups get clearly different chroma, e.g. Cb 40, 90, 140 and Cr 200, 155,
        // 110 for three groups, so using the wrong group shows in the output.
        src.planes[1].data()[i] = uint8_t(40 + 50 * i);
        src.planes[2].data()[i] = uint8_t(200 - 45 * i);
      }
      moxtest::Plane dst(Bpp(e.out) * w, 1, Pitch::Padded, 0, 8);
      // The warning does not mean the row was skipped: the pixels are still compared in full
      // below.
      EXPECT_EQ(Call(e, src, dst, MoxImageSize{w, 1}),
                Is16(e.out) && w % 4 ? moxWarnSizeNotMultiple : moxOk);
      Bytes want(Bpp(e.out) * w);
      std::vector<Bytes> in;
      for (auto& p : src.planes) in.push_back(p.region());
      RefImage(e.out, w, 1, in, want);
      EXPECT_TRUE(moxtest::BytesEqual(dst.region(), want, Bpp(e.out) * w, Bpp(e.out)));
    }
}

// Exactly sized heap rows (chroma rows of floor(w/4) bytes): any access past a row's end, such
// as the chroma sample of the incomplete group, hits the end of an allocation.
TEST(YCbCr411ToBGR, ExactBuffers) {
  for (const Export& e : Exports())
    for (int w : moxtest::ZoneWidths()) {
      // Below four pixels there is no chroma sample to reuse, and the exports reject such widths,
      // as ErrorOrder checks.
      if (w < 4) continue;
      SCOPED_TRACE(std::string(e.name) + " w=" + std::to_string(w));
      const int bpp = Bpp(e.out), n = w / 4;
      moxtest::Rng rng(uint32_t(w) + 9);
      std::vector<Bytes> in = {Bytes(w), Bytes(n), Bytes(n)};
      for (auto& p : in)
        for (auto& b : p) b = rng.byte();
      Bytes dst(bpp * w, 0x22), want(bpp * w, 0x22);
      RefImage(e.out, w, 1, in, want);
      const Mox8u* sp[3] = {in[0].data(), in[1].data(), in[2].data()};
      const int pitch[3] = {w, n, n};
      EXPECT_EQ(e.call(sp, pitch, dst.data(), bpp * w, MoxImageSize{w, 1}),
                Is16(e.out) && w % 4 ? moxWarnSizeNotMultiple : moxOk);
      EXPECT_TRUE(moxtest::BytesEqual(dst, want, bpp * w, bpp));
    }
}

TEST(YCbCr411ToBGR, ReferenceSweep) {
  std::vector<Geometry> geoms;
  // Narrower geometries are dropped because RefImage needs one complete group.
  for (const Geometry& g : SweepGeometries())
    if (g.w >= 4) geoms.push_back(g);
  for (const Export& e : Exports()) {
    for (int extraPad : {0, 1}) {
      SCOPED_TRACE(std::string(e.name) + " extraPad=" + std::to_string(extraPad));
      const int bpp = Bpp(e.out);
      SweepCase sc;
      sc.exportName = e.name;
      sc.geometries = geoms;
      sc.dstExtraPad = extraPad;
      sc.srcRowBytes = [](int w) { return std::vector<int>{w, w / 4, w / 4}; };
      sc.dstRowBytes = [bpp](int w) { return std::vector<int>{bpp * w}; };
      sc.dstBytesPerPixel = bpp;
      sc.call = [&](Planes& src, Planes& dst, MoxImageSize s) {
        return e.call(src.cdata(), src.pitches.data(), dst.planes[0].data(), dst.pitches[0], s);
      };
      sc.ref = [&](int w, int h, const std::vector<Bytes>& in, std::vector<Bytes>& out) {
        RefImage(e.out, w, h, in, out[0]);
      };
      const bool is16 = Is16(e.out);
      // The expected status depends on the width alone, and only word destinations warn: 5-6-5 at
      // w = 6 warns, C3 at w = 6 returns moxOk.
      sc.result = [is16](int w) {
        return is16 && w % 4 ? MoxResult(moxWarnSizeNotMultiple) : MoxResult(moxOk);
      };
      RunSweep(sc);
      // A fatal assertion leaves only the function it is in, so the loops have to be stopped here.
      if (HasFatalFailure()) return;
      if (!is16) break;  // odd pitches matter only for the word destinations
    }
  }
}

TEST(YCbCr411ToBGR, ErrorOrder) {
  struct Case {
    const char* what;
    int nullPtr;  // -1 none, 0..2 plane, 3 src array, 4 dst, 5 pitch array
    MoxImageSize size;
    MoxResult want;
  };
  // Cases with two faults fix the precedence: a null Cb with width 3, or a null pitch array with
  // zero size, must report the pointer, not the size. Width -4 is a multiple of four, so it can't
  // be caught by a remainder test alone.
  const std::vector<Case> cases = {
      {"null src", 3, {8, 2}, moxErrNullPointer},
      {"null dst", 4, {8, 2}, moxErrNullPointer},
      {"null Y", 0, {8, 2}, moxErrNullPointer},
      {"null Cb with width 3", 1, {3, 2}, moxErrNullPointer},
      {"null Cr", 2, {8, 2}, moxErrNullPointer},
      {"null pitch array", 5, {8, 2}, moxErrNullPointer},
      {"null pitch array with zero size", 5, {0, 0}, moxErrNullPointer},
      {"width 3", -1, {3, 2}, moxErrBadSize},
      {"width 0", -1, {0, 2}, moxErrBadSize},
      {"width -4", -1, {-4, 2}, moxErrBadSize},
      {"height 0", -1, {8, 0}, moxErrBadSize},
      {"height -1", -1, {4, -1}, moxErrBadSize},
  };
  // Valid arguments; a step nulls one pointer and sets the size.
  struct Args : moxtest::Watched {
    Planes src{{8, 2, 2}, {2, 2, 2}, Pitch::Padded, 0, 3};
    // 32 bytes hold eight pixels of the widest format, four bytes each, so one set of arguments
    // fits all the exports.
    moxtest::Plane dst{32, 2, Pitch::Padded, 0, 4};
    int nullPtr = -1;
    MoxImageSize size{8, 2};
    Args() {
      watch(src);
      watch(dst);
    }
  };
  std::vector<moxtest::ErrorStep<Args>> steps;
  for (const Case& c : cases)
    steps.push_back({c.what,
                     [c](Args& a) {
                       a.nullPtr = c.nullPtr;
                       a.size = c.size;
                     },
                     c.want});
  for (const Export& e : Exports())
    moxtest::CheckErrorOrder(
        e.name, steps, [] { return Args(); },
        [&](Args& a) {
          // The pointer array is rebuilt for each call, so nulling an entry leaves the planes
          // themselves as they were.
          const Mox8u* sp[3] = {a.src.planes[0].data(), a.src.planes[1].data(),
                                a.src.planes[2].data()};
          if (a.nullPtr >= 0 && a.nullPtr < 3) sp[a.nullPtr] = nullptr;
          return e.call(a.nullPtr == 3 ? nullptr : sp,
                        a.nullPtr == 5 ? nullptr : a.src.pitches.data(),
                        a.nullPtr == 4 ? nullptr : a.dst.data(), a.dst.pitch(), a.size);
        });
}

}  // namespace

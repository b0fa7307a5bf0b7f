// CbYCr 4:2:2 to RGB / BGR: zones (8-pixel vector blocks, scalar pairs, odd last pixel with the
// previous pair's Cr), reference sweep, argument checks.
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

constexpr uint8_t kAlpha = 0x6B;

struct Shape {
  bool hdtv;
  bool c4;
  bool bgr;
};
using Export = moxtest::Export<MoxResult(const Mox8u*, int, Mox8u*, int, MoxImageSize), Shape>;

std::vector<Export> Exports() {
  return {
      {"moxiCbYCr422ToBGR_709HDTV_8u_C2C3R",
       moxiCbYCr422ToBGR_709HDTV_8u_C2C3R,
       {true, false, true}},
      {"moxiCbYCr422ToBGR_709HDTV_8u_C2C4R",
       [](const Mox8u* s, int sp, Mox8u* d, int dp, MoxImageSize z) {
         return moxiCbYCr422ToBGR_709HDTV_8u_C2C4R(s, sp, d, dp, z, kAlpha);
       },
       {true, true, true}},
      {"moxiCbYCr422ToBGR_8u_C2C4R",
       [](const Mox8u* s, int sp, Mox8u* d, int dp, MoxImageSize z) {
         return moxiCbYCr422ToBGR_8u_C2C4R(s, sp, d, dp, z, kAlpha);
       },
       {false, true, true}},
      {"moxiCbYCr422ToRGB_8u_C2C3R", moxiCbYCr422ToRGB_8u_C2C3R, {false, false, false}},
  };
}

Px VecPx(const Export& e, int Y, int cb, int cr) {
  return e.hdtv ? Vec(kQ13Y16RoundNeg, kHdtvQ13, Y, cb, cr) : Vec(kQ13RoundNeg, k601Q13, Y, cb, cr);
}
Px ScalarPx(const Export& e, int Y, int cb, int cr) {
  return e.hdtv ? Scalar(kHdtvQ16, false, true, Y, cb, cr)
                : Scalar(k601Q16MinusTwo, true, true, Y, cb, cr);
}

// Reference of one row: `row` has 2*w bytes, `out` 3*w or 4*w.
void RefRow(const Export& e, int w, const uint8_t* row, uint8_t* out) {
  const int bpp = e.c4 ? 4 : 3;
  for (int x = 0; x < w; ++x) {
    const int pair = x / 2;
    const int Y = row[2 * x + 1];
    int cb = row[4 * pair], cr;
    Px p;
    if (2 * pair + 1 < w) {
      cr = row[4 * pair + 2];
      p = x < (w / 8) * 8 ? VecPx(e, Y, cb, cr) : ScalarPx(e, Y, cb, cr);
    } else {  // odd last pixel: its own Cb, the previous pair's Cr (or its Cb when alone)
      cr = w >= 3 ? row[2 * w - 4] : cb;
      p = ScalarPx(e, Y, cb, cr);
    }
    PutPx(out + bpp * x, p, e.bgr);
    if (e.c4) out[bpp * x + 3] = kAlpha;
  }
}

Bytes RunRow(const Export& e, const Bytes& src, int w) {
  moxtest::Plane s(2 * w, 1, Pitch::Padded, 1, 3);
  moxtest::Plane d((e.c4 ? 4 : 3) * w, 1, Pitch::Padded, 2, 4);
  std::memcpy(s.data(), src.data(), 2 * w);
  EXPECT_EQ(e.call(s.data(), s.pitch(), d.data(), d.pitch(), MoxImageSize{w, 1}), moxOk);
  EXPECT_TRUE(d.guardsIntact());
  return d.region();
}

TEST(CbYCr422ToRGB, WhiteAndBlack) {
  for (const Export& e : Exports()) {
    SCOPED_TRACE(e.name);
    const int w = 11;  // 8 vector pixels, one scalar pair, an odd last pixel
    const int white = e.hdtv ? 255 : 235, black = e.hdtv ? 0 : 16;
    for (int level : {white, black}) {
      Bytes src;
      for (int i = 0; i < w; ++i) {
        src.push_back(128);
        src.push_back(uint8_t(level));
      }
      const Bytes out = RunRow(e, src, w);
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          EXPECT_EQ(out[(e.c4 ? 4 : 3) * x + c], level == white ? 255 : 0) << x;
    }
  }
}

TEST(CbYCr422ToRGB, OddLastPixelChroma) {
  for (const Export& e : Exports())
    moxtest::ForBothPaths(e.name, [&](int) {
      SCOPED_TRACE(e.name);
      // width 1: Cb serves as Cr too
      {
        const Bytes out = RunRow(e, Bytes({60, 150}), 1);
        const Px p = ScalarPx(e, 150, 60, 60);
        Bytes want(e.c4 ? 4 : 3);
        PutPx(want.data(), p, e.bgr);
        if (e.c4) want[3] = kAlpha;
        EXPECT_EQ(out, want);
      }
      // width 3: pixel 2 takes its Cb (byte 4) and Cr of pair 0 (byte 2)
      {
        const Bytes src = {90, 100, 200, 110, 40, 120};
        const Bytes out = RunRow(e, src, 3);
        const int bpp = e.c4 ? 4 : 3;
        Bytes want(3 * bpp);
        PutPx(&want[0], ScalarPx(e, 100, 90, 200), e.bgr);
        PutPx(&want[bpp], ScalarPx(e, 110, 90, 200), e.bgr);
        PutPx(&want[2 * bpp], ScalarPx(e, 120, 40, 200), e.bgr);
        if (e.c4)
          for (int x = 0; x < 3; ++x) want[bpp * x + 3] = kAlpha;
        EXPECT_EQ(out, want);
      }
    });
}

// The 601 exports' two zones differ: e.g. (Y, Cb, Cr) = (100, 100, 100) in the vector blocks
// and in a scalar pair.
TEST(CbYCr422ToRGB, ZonesUseTheirOwnForms) {
  const std::vector<Export> all = Exports();
  const Export& e = all[3];  // RGB C3, 601
  const Bytes src(20, 100);
  const Bytes out = RunRow(e, src, 10);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), Bytes({53, 131, 41}));        // Q13, negated G
  EXPECT_EQ(Bytes(out.begin() + 24, out.begin() + 27), Bytes({53, 132, 41}));  // Q16 rounded
}

// Exactly sized heap rows: reads or writes past a row's end hit the end of an allocation.
TEST(CbYCr422ToRGB, ExactBuffers) {
  for (const Export& e : Exports())
    for (int w : moxtest::ZoneWidths()) {
      SCOPED_TRACE(std::string(e.name) + " w=" + std::to_string(w));
      const int bpp = e.c4 ? 4 : 3;
      moxtest::Rng rng(uint32_t(w) + 5);
      Bytes src(2 * w), dst(bpp * w, 0x11), want(bpp * w, 0x11);
      for (auto& b : src) b = rng.byte();
      RefRow(e, w, src.data(), want.data());
      ASSERT_EQ(e.call(src.data(), 2 * w, dst.data(), bpp * w, MoxImageSize{w, 1}), moxOk);
      EXPECT_TRUE(moxtest::BytesEqual(dst, want, bpp * w, bpp));
    }
}

// The four-byte exports pick an aligned routine when both pointers and pitches are multiples of
// 16; it gives the same bytes as the unaligned one.
TEST(CbYCr422ToRGB, AlignedRoutineSameBytes) {
  for (const Export& e : Exports()) {
    SCOPED_TRACE(e.name);
    const int w = 45, h = 3, bpp = e.c4 ? 4 : 3;
    moxtest::Plane sa(2 * w, h, Pitch::Padded, 0, 1), sm(2 * w, h, Pitch::Padded, 3, 1);
    moxtest::Plane da(bpp * w, h, Pitch::Padded, 0, 2), dm(bpp * w, h, Pitch::Padded, 0, 2, 4);
    ASSERT_EQ(sa.pitch() % 16, 0);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(da.data()) % 16, 0u);
    sa.fill(21);
    sm.fill(sa.region());
    ASSERT_EQ(e.call(sa.data(), sa.pitch(), da.data(), da.pitch(), MoxImageSize{w, h}), moxOk);
    ASSERT_EQ(e.call(sm.data(), sm.pitch(), dm.data(), dm.pitch(), MoxImageSize{w, h}), moxOk);
    Bytes want(bpp * w * h);
    const Bytes in = sa.region();
    for (int y = 0; y < h; ++y) RefRow(e, w, &in[2 * w * y], &want[bpp * w * y]);
    EXPECT_TRUE(moxtest::BytesEqual(da.region(), want, bpp * w, bpp));
    EXPECT_TRUE(moxtest::BytesEqual(dm.region(), want, bpp * w, bpp));
    EXPECT_TRUE(da.guardsIntact());
    EXPECT_TRUE(dm.guardsIntact());
  }
}

TEST(CbYCr422ToRGB, ReferenceSweep) {
  for (const Export& e : Exports()) {
    SCOPED_TRACE(e.name);
    const int bpp = e.c4 ? 4 : 3;
    SweepCase sc;
    sc.exportName = e.name;
    sc.srcRowBytes = [](int w) { return std::vector<int>{2 * w}; };
    sc.dstRowBytes = [bpp](int w) { return std::vector<int>{bpp * w}; };
    sc.dstBytesPerPixel = bpp;
    sc.call = [&](Planes& src, Planes& dst, MoxImageSize s) {
      return e.call(src.planes[0].data(), src.pitches[0], dst.planes[0].data(), dst.pitches[0], s);
    };
    sc.ref = [&](int w, int h, const std::vector<Bytes>& in, std::vector<Bytes>& out) {
      for (int y = 0; y < h; ++y) RefRow(e, w, &in[0][2 * w * y], &out[0][bpp * w * y]);
    };
    RunSweep(sc);
    if (HasFatalFailure()) return;
  }
}

TEST(CbYCr422ToRGB, ErrorOrder) {
  using moxtest::PlaneArgs;
  const std::vector<moxtest::ErrorStep<PlaneArgs>> steps = {
      moxtest::NullSrcStep({8, 2}), moxtest::NullDstStep({8, 2}), moxtest::NullSrcStep({0, 0}),
      moxtest::SizeStep({0, 2}),    moxtest::SizeStep({-2, 2}),   moxtest::SizeStep({8, 0}),
  };
  for (const Export& e : Exports())
    moxtest::CheckErrorOrder(
        e.name, steps,
        [] {
          return PlaneArgs(16, 32, 2, {8, 2});
        },
        [&](PlaneArgs& a) { return e.call(a.s(), a.src.pitch(), a.d(), a.dst.pitch(), a.size); });
}

}  // namespace

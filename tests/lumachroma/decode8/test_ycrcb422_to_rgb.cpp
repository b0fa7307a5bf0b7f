// Packed YCrCb 4:2:2 to RGB / BGR: worked examples, the reference sweep (both code paths, every
// zone width, pitch kind and misalignment), the chroma of odd and one-pixel rows, and the
// order of the argument checks.
#include <cstdint>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "tests/lumachroma/decode8/dec422_packed.h"

namespace {

using namespace moxtest;
using namespace dec422ref;
using namespace dec422test;

Form RawQ12Zones(int x, int w) { return x < (w & ~7) ? W5 : Z2; }

const std::vector<PackedExport>& Exports() {
  static const std::vector<PackedExport> list = {
      {"moxiYCrCb422ToBGR_8u_C2C3R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u) {
         return moxiYCrCb422ToBGR_8u_C2C3R(s, sp, static_cast<Mox8u*>(d), dp, r);
       },
       {1, false, DstKind::C3, RawQ12Zones, false}},
      {"moxiYCrCb422ToBGR_8u_C2C4R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u a) {
         return moxiYCrCb422ToBGR_8u_C2C4R(s, sp, static_cast<Mox8u*>(d), dp, r, a);
       },
       {1, false, DstKind::C4, RawQ12Zones, false}},
      {"moxiYCrCb422ToRGB_8u_C2C3R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u) {
         return moxiYCrCb422ToRGB_8u_C2C3R(s, sp, static_cast<Mox8u*>(d), dp, r);
       },
       {1, true, DstKind::C3, RawQ12Zones, false}},
      {"moxiYCrCb422ToRGB_8u_C2C4R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u a) {
         return moxiYCrCb422ToRGB_8u_C2C4R(s, sp, static_cast<Mox8u*>(d), dp, r, a);
       },
       {1, true, DstKind::C4, RawQ12Zones, false}},
      {"moxiYCrCb422ToRGB_8u_C2P3R",
       [](const Mox8u* s, int sp, void* d, int dp, MoxImageSize r, Mox8u) {
         return moxiYCrCb422ToRGB_8u_C2P3R(s, sp, static_cast<Mox8u* const*>(d), dp, r);
       },
       {1, true, DstKind::P3, [](int x, int w) { return x < (w & ~3) ? W2 : Z1; }, false}},
  };
  return list;
}

bool IsPlanar(const PackedExport& e) { return e.dst == DstKind::P3; }

TEST(YCrCb422ToRGB, ReferenceSweep) {
  for (const PackedExport& e : Exports()) PackedSweep(e);
}

TEST(YCrCb422ToRGB, ExactSizeBuffers) {
  for (const PackedExport& e : Exports()) PackedExactBuffers(e);
}

TEST(YCrCb422ToRGB, ArgumentChecks) {
  for (const PackedExport& e : Exports()) PackedArgumentChecks(e);
}

TEST(YCrCb422ToRGB, WhiteRowOfWidth19) {
  for (const PackedExport& e : Exports()) {
    SCOPED_TRACE(e.name);
    Plane src(38, 1);
    src.fill(UniformPacked(19, 1, 235, 128, 128));
    const auto out = RunPacked(e, src, 19, 1, Pitch::Padded, 2, 17);
    for (int x = 0; x < 19; ++x) {
      const Rgb want =
          IsPlanar(e) ? Rgb{254, 254, 254} : (x < 16 ? Rgb{254, 255, 254} : Rgb{255, 255, 255});
      EXPECT_EQ(PixelOf(e, out, 19, x), want) << "pixel " << x;
      if (e.dst == DstKind::C4) EXPECT_EQ(out[size_t(4 * x + 3)], 17);
    }
  }
}

TEST(YCrCb422ToRGB, Value100OfWidth11) {
  for (const PackedExport& e : Exports()) {
    SCOPED_TRACE(e.name);
    Plane src(22, 1);
    src.fill(UniformPacked(11, 1, 100, 100, 100));
    const auto out = RunPacked(e, src, 11, 1, Pitch::Tight, 1, 0);
    for (int x = 0; x < 11; ++x) {
      const Rgb want = (!IsPlanar(e) && x >= 8) ? Rgb{53, 132, 41} : Rgb{53, 131, 41};
      EXPECT_EQ(PixelOf(e, out, 11, x), want) << "pixel " << x;
    }
  }
}

TEST(YCrCb422ToRGB, OddAndSinglePixelChroma) {
  for (const PackedExport& e : Exports()) {
    SCOPED_TRACE(e.name);
    const Form tail = e.zones(2, 3);
    {
      // Width 3: pixel 2 uses its own Cr (byte 5) and the Cb of pair 0 (byte 3).
      Plane src(6, 1);
      src.fill(std::vector<uint8_t>{90, 200, 140, 70, 30, 20});
      const auto out = RunPacked(e, src, 3, 1, Pitch::Tight, 0, 0);
      EXPECT_EQ(PixelOf(e, out, 3, 2), tail(30, /*Cb*/ 70, /*Cr*/ 20));
      EXPECT_EQ(PixelOf(e, out, 3, 1), e.zones(1, 3)(140, 70, 200));
    }
    {
      // Width 1: the Cr byte serves as Cb; nothing around the two bytes of a row is read.
      Plane src(2, 2, Pitch::Padded, 7);
      src.fill(std::vector<uint8_t>{100, 60, 16, 240});
      const auto out = RunPacked(e, src, 1, 2, Pitch::Padded, 0, 0);
      const Form f = e.zones(0, 1);
      // planar output: plane k holds rows 0 and 1 at out[2k] and out[2k + 1]
      const Rgb p0 = IsPlanar(e) ? Rgb{out[0], out[2], out[4]} : PixelOf(e, out, 1, 0);
      EXPECT_EQ(p0, f(100, 60, 60));
      const Rgb p1 =
          IsPlanar(e)
              ? Rgb{out[1], out[3], out[5]}
              : PixelOf(e, std::vector<uint8_t>(out.begin() + Channels(e.dst), out.end()), 1, 0);
      EXPECT_EQ(p1, f(16, 240, 240));
    }
  }
}

// For an even width, exchanging the two chroma bytes of every pair turns a YCbCr row into the
// YCrCb row of the same image: the RGB C2P3R and C2C4R results are the same.
TEST(YCrCb422ToRGB, MatchesYCbCrWithChromaExchanged) {
  for (int w : {2, 4, 8, 16, 18, 30, 64, 100}) {
    SCOPED_TRACE(w);
    Plane a(2 * w, 2), b(2 * w, 2);
    a.fill(uint32_t(w));
    std::vector<uint8_t> bytes = a.region();
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) std::swap(bytes[i + 1], bytes[i + 3]);
    b.fill(bytes);
    Plane d1(4 * w, 2), d2(4 * w, 2);
    ASSERT_EQ(moxiYCbCr422ToRGB_8u_C2C4R(a.data(), a.pitch(), d1.data(), d1.pitch(), {w, 2}, 5),
              moxOk);
    ASSERT_EQ(moxiYCrCb422ToRGB_8u_C2C4R(b.data(), b.pitch(), d2.data(), d2.pitch(), {w, 2}, 5),
              moxOk);
    EXPECT_TRUE(BytesEqual(d2.region(), d1.region(), 4 * w, 4));
    Planes p1({w, w, w}, {2, 2, 2}, Pitch::Padded), p2({w, w, w}, {2, 2, 2}, Pitch::Padded);
    ASSERT_EQ(moxiYCbCr422ToRGB_8u_C2P3R(a.data(), a.pitch(), p1.ptrs.data(), p1.planes[0].pitch(),
                                         {w, 2}),
              moxOk);
    ASSERT_EQ(moxiYCrCb422ToRGB_8u_C2P3R(b.data(), b.pitch(), p2.ptrs.data(), p2.planes[0].pitch(),
                                         {w, 2}),
              moxOk);
    for (size_t k = 0; k < 3; ++k)
      EXPECT_TRUE(BytesEqual(p2.planes[k].region(), p1.planes[k].region(), w));
  }
}

}  // namespace

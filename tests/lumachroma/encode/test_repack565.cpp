// Repacking between 16-bit 5-6-5 pixels and three bytes: widening (fields shifted up, low bits
// zero), narrowing (truncation), block and pixel paths, odd addresses, and the 16-bit side's
// pitch divided toward zero (odd pitches of either sign stay on the caller's rows).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"

namespace {

using moxtest::BytesEqual;
using moxtest::ForBothPaths;
using moxtest::Pitch;
using moxtest::Plane;

using WidenExport = moxtest::Export<MoxResult(const Mox16u*, int, Mox8u*, int, MoxImageSize)>;
using NarrowExport = moxtest::Export<MoxResult(const Mox8u*, int, Mox16u*, int, MoxImageSize)>;
const std::vector<WidenExport>& Widen() {
  static const std::vector<WidenExport> all = {
      {"moxiBGR565ToBGR_16u8u_C3R", moxiBGR565ToBGR_16u8u_C3R},
      {"moxiRGB565ToRGB_16u8u_C3R", moxiRGB565ToRGB_16u8u_C3R}};
  return all;
}
const std::vector<NarrowExport>& Narrow() {
  static const std::vector<NarrowExport> all = {
      {"moxiBGRToBGR565_8u16u_C3R", moxiBGRToBGR565_8u16u_C3R},
      {"moxiRGBToRGB565_8u16u_C3R", moxiRGBToRGB565_8u16u_C3R}};
  return all;
}
const std::initializer_list<std::string_view> kAll = {
    "moxiBGR565ToBGR_16u8u_C3R", "moxiRGB565ToRGB_16u8u_C3R", "moxiBGRToBGR565_8u16u_C3R",
    "moxiRGBToRGB565_8u16u_C3R"};

// ---- scalar reference (bytes of the packed little-endian words) --------------------------------

std::vector<uint8_t> RefWiden(const std::vector<uint8_t>& words) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    const int v = words[i] | (words[i + 1] << 8);
    out.push_back(uint8_t((v & 31) * 8));
    out.push_back(uint8_t(((v >> 5) & 63) * 4));
    out.push_back(uint8_t((v >> 11) * 8));
  }
  return out;
}

std::vector<uint8_t> RefNarrow(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    const int v = (bytes[i] / 8) + (bytes[i + 1] / 4) * 32 + (bytes[i + 2] / 8) * 2048;
    out.push_back(uint8_t(v & 255));
    out.push_back(uint8_t(v >> 8));
  }
  return out;
}

const Mox16u* Words(const Plane& p) { return reinterpret_cast<const Mox16u*>(p.data()); }
Mox16u* Words(Plane& p) { return reinterpret_cast<Mox16u*>(p.data()); }

// ---- tests --------------------------------------------------------------------------------------

TEST(Repack565, WorkedExamples) {
  moxtest::ForPathsOf(kAll, [&](int) {
    for (const auto& e : Widen()) {
      SCOPED_TRACE(e.name);
      Plane src(6, 1, Pitch::Tight, 1), dst(9, 1, Pitch::Tight, 0);
      src.fill({0xFF, 0xFF, 0x00, 0x00, 0x21, 0x08});
      ASSERT_EQ(e.call(Words(src), src.pitch(), dst.data(), dst.pitch(), {3, 1}), moxOk);
      EXPECT_EQ(dst.region(), (std::vector<uint8_t>{248, 252, 248, 0, 0, 0, 8, 4, 8}));
      EXPECT_TRUE(dst.guardsIntact());
    }
    for (const auto& e : Narrow()) {
      SCOPED_TRACE(e.name);
      Plane src(9, 1, Pitch::Tight, 0), dst(6, 1, Pitch::Tight, 3);
      src.fill({255, 255, 255, 7, 3, 7, 8, 4, 8});
      ASSERT_EQ(e.call(src.data(), src.pitch(), Words(dst), dst.pitch(), {3, 1}), moxOk);
      EXPECT_EQ(dst.region(), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00, 0x21, 0x08}));
      EXPECT_TRUE(dst.guardsIntact());
    }
  });
}

TEST(Repack565, RoundTripEveryValue) {
  // 256 x 256 pixels hold every 16-bit value once; widen then narrow gives them back, and
  // narrowing then widening any bytes clears their low 3, 2, 3 bits.
  const int w = 256, h = 256;
  Plane words(2 * w, h, Pitch::Padded, 1);
  std::vector<uint8_t> all;
  for (int v = 0; v < 65536; ++v) all.insert(all.end(), {uint8_t(v & 255), uint8_t(v >> 8)});
  words.fill(all);
  Plane bytes(3 * w, h, Pitch::Padded, 2), back(2 * w, h, Pitch::Negative, 3);
  ASSERT_EQ(
      moxiBGR565ToBGR_16u8u_C3R(Words(words), words.pitch(), bytes.data(), bytes.pitch(), {w, h}),
      moxOk);
  ASSERT_EQ(
      moxiBGRToBGR565_8u16u_C3R(bytes.data(), bytes.pitch(), Words(back), back.pitch(), {w, h}),
      moxOk);
  EXPECT_TRUE(BytesEqual(back.region(), all, 2 * w, 2));

  Plane raw(3 * w, h, Pitch::Padded, 0, 99);
  Plane packed(2 * w, h, Pitch::Padded, 5), wide(3 * w, h, Pitch::Padded, 7);
  ASSERT_EQ(
      moxiRGBToRGB565_8u16u_C3R(raw.data(), raw.pitch(), Words(packed), packed.pitch(), {w, h}),
      moxOk);
  ASSERT_EQ(
      moxiRGB565ToRGB_16u8u_C3R(Words(packed), packed.pitch(), wide.data(), wide.pitch(), {w, h}),
      moxOk);
  std::vector<uint8_t> want = raw.region();
  for (size_t i = 0; i < want.size(); ++i) want[i] &= (i % 3 == 1) ? 0xFC : 0xF8;
  EXPECT_TRUE(BytesEqual(wide.region(), want, 3 * w, 3));
}

TEST(Repack565, ReferenceSweep) {
  moxtest::SweepAxes axes;
  for (int w : {6, 10, 23, 24, 25, 40, 47, 48}) axes.widths.push_back(w);
  axes.heights = {1, 2, 3};
  axes.misaligns = {{0, 0}, {1, 0}, {0, 1}, {3, 7}, {15, 14}};
  // narrowing: 16-pixel blocks, one of 8, single pixels; widening: 8-pixel blocks, single pixels
  axes.pageWidths = moxtest::PageWidths({16, 8, 1});
  // the byte side may have an odd pitch (used as it is); the 16-bit side's is even
  for (const auto& e : Widen())
    moxtest::Sweep(e.name, axes, [&](const moxtest::Zone& z) {
      const int w = z.w, h = z.h;
      for (int pad : {0, 1}) {
        SCOPED_TRACE("pad=" + std::to_string(pad));
        Plane src = z.src(2 * w, h);
        Plane dst = z.dst(3 * w, h, pad);
        ASSERT_EQ(e.call(Words(src), src.pitch(), dst.data(), dst.pitch(), {w, h}), moxOk);
        ASSERT_TRUE(BytesEqual(dst.region(), RefWiden(src.region()), 3 * w, 3));
        ASSERT_TRUE(dst.guardsIntact());
        ASSERT_TRUE(src.guardsIntact());
      }
    });
  for (const auto& e : Narrow())
    moxtest::Sweep(e.name, axes, [&](const moxtest::Zone& z) {
      const int w = z.w, h = z.h;
      for (int pad : {0, 1}) {
        SCOPED_TRACE("pad=" + std::to_string(pad));
        Plane src = z.src(3 * w, h, pad);
        Plane dst = z.dst(2 * w, h);
        ASSERT_EQ(e.call(src.data(), src.pitch(), Words(dst), dst.pitch(), {w, h}), moxOk);
        ASSERT_TRUE(BytesEqual(dst.region(), RefNarrow(src.region()), 2 * w, 2));
        ASSERT_TRUE(dst.guardsIntact());
        ASSERT_TRUE(src.guardsIntact());
      }
    });
}

// The 16-bit side's pitch is divided by 2 toward zero: a pitch one byte farther from zero than
// the even pitch P of the rows behaves exactly as P, for positive and negative P. (An arithmetic
// shift would move every row of a negative odd pitch one byte further down per row, outside the
// rows the caller described.)
TEST(Repack565, OddSixteenBitPitchDividesTowardZero) {
  moxtest::ForPathsOf(kAll, [&](int) {
    for (Pitch kind : moxtest::AllPitches())
      for (int w : {1, 8, 17, 33})
        for (int mis : {0, 1}) {
          const int h = 4;
          SCOPED_TRACE(::testing::Message()
                       << "w=" << w << " pitch=" << moxtest::PitchName(kind) << " mis=" << mis);
          {
            Plane words(2 * w, h, kind, mis, 11);
            const int odd = words.pitch() > 0 ? words.pitch() + 1 : words.pitch() - 1;
            Plane dst(3 * w, h, Pitch::Padded, 0, 12);
            for (const auto& e : Narrow()) {
              Plane src(3 * w, h, Pitch::Padded, 2, 13);
              ASSERT_EQ(e.call(src.data(), src.pitch(), Words(words), odd, {w, h}), moxOk);
              EXPECT_TRUE(BytesEqual(words.region(), RefNarrow(src.region()), 2 * w, 2)) << e.name;
              EXPECT_TRUE(words.guardsIntact()) << e.name;
            }
            for (const auto& e : Widen()) {
              ASSERT_EQ(e.call(Words(words), odd, dst.data(), dst.pitch(), {w, h}), moxOk);
              EXPECT_TRUE(BytesEqual(dst.region(), RefWiden(words.region()), 3 * w, 3)) << e.name;
              EXPECT_TRUE(dst.guardsIntact()) << e.name;
            }
          }
        }
  });
}

TEST(Repack565, ExactBuffersOneRow) {
  // One row in heap blocks of exactly the row sizes, the 16-bit side one byte past an even
  // address: any access past them shows under the address sanitizer.
  for (int w : moxtest::ZoneWidths()) {
    std::vector<uint8_t> words(size_t(2) * w + 1), bytes(size_t(3) * w);
    moxtest::Rng rng{uint32_t(w)};
    for (auto& b : words) b = rng.byte();
    auto* odd = reinterpret_cast<Mox16u*>(words.data() + 1);
    ASSERT_EQ(moxiBGR565ToBGR_16u8u_C3R(odd, 2 * w, bytes.data(), 3 * w, {w, 1}), moxOk);
    const std::vector<uint8_t> in(words.begin() + 1, words.end());
    ASSERT_EQ(bytes, RefWiden(in)) << w;
    for (auto& b : bytes) b = rng.byte();
    ASSERT_EQ(moxiRGBToRGB565_8u16u_C3R(bytes.data(), 3 * w, odd, 2 * w, {w, 1}), moxOk);
    ASSERT_EQ(std::vector<uint8_t>(words.begin() + 1, words.end()), RefNarrow(bytes)) << w;
  }
}

TEST(Repack565, ErrorsInOrderWriteNothing) {
  using moxtest::PlaneArgs;
  const moxtest::ErrorStep<PlaneArgs> bothNull = {"null src and dst, size 0x0",
                                                  [](PlaneArgs& a) {
                                                    a.nullSrc = a.nullDst = true;
                                                    a.size = {0, 0};
                                                  },
                                                  moxErrNullPointer};
  const std::vector<moxtest::ErrorStep<PlaneArgs>> widen = {
      moxtest::NullSrcStep({8, 2}), moxtest::NullDstStep({8, 2}), bothNull,
      moxtest::SizeStep({0, 2}),    moxtest::SizeStep({8, 0}),    moxtest::SizeStep({-3, -3}),
  };
  for (const auto& e : Widen())
    moxtest::CheckErrorOrder(
        e.name, widen,
        [] {
          return PlaneArgs(2 * 8, 3 * 8, 2, {8, 2});
        },
        [&](PlaneArgs& a) {
          return e.call(reinterpret_cast<const Mox16u*>(a.s()), a.src.pitch(), a.d(), a.dst.pitch(),
                        a.size);
        });
  const std::vector<moxtest::ErrorStep<PlaneArgs>> narrow = {
      moxtest::NullSrcStep({8, 2}), moxtest::NullDstStep({8, 2}), moxtest::NullSrcStep({0, 2}),
      moxtest::SizeStep({0, 2}),    moxtest::SizeStep({8, -1}),
  };
  for (const auto& e : Narrow())
    moxtest::CheckErrorOrder(
        e.name, narrow,
        [] {
          return PlaneArgs(3 * 8, 2 * 8, 2, {8, 2});
        },
        [&](PlaneArgs& a) {
          return e.call(a.s(), a.src.pitch(), reinterpret_cast<Mox16u*>(a.d()), a.dst.pitch(),
                        a.size);
        });
}

}  // namespace

// The resampling layout conversions against their scalar reference forms: mean-based plane
// resampling, field-wise (interlaced) down- and up-sampling, the four-tap up-sampling and the
// sliced vertical smoothing. One table of exports runs over widths around every block step, odd
// sizes, heights at each rule's minimum and just below, padded and negative pitches that differ
// between planes, unaligned buffers, guard bytes and guard pages, on both code paths; the worked
// examples of each form; the check order of every export.
#include <gtest/gtest.h>

#include "resample_reference.h"

namespace resampletest {
namespace {

using moxtest::Guard;
using moxtest::Pitch;
using Dims = std::vector<std::pair<int, int>>;

// One export under test: its planes for a caller's w x h, the call, the reference (which reduces
// the region itself and writes only what the export converts), its size test and its status.
struct Case {
  const char* name;
  std::function<Dims(int, int)> srcDims, dstDims;
  std::function<MoxResult(Operand&, Operand&, MoxImageSize)> call;
  std::function<void(const std::vector<Img>&, std::vector<Img>&, int, int)> ref;
  std::function<bool(int, int)> sizeFails;
  std::function<MoxResult(int, int)> status;
  std::vector<int> widths, heights;
  // The widths of the guard-page runs: every width that ends a row in each piece of the
  // export's rows (PageWidths of their block steps in full-width pixels).
  std::vector<int> pageWidths;
};

// ---- plane dimensions ----
Dims P3(int w, int h, int cw, int ch) { return {{w, h}, {cw, ch}, {cw, ch}}; }
Dims P2(int w, int h) { return {{w, h}, {w, h / 2}}; }
Dims C2(int w, int h) { return {{2 * w, h}}; }

// ---- call adaptors ----
using FnP3P3 = MoxResult (*)(const Mox8u* const*, const int*, Mox8u* const*, const int*,
                             MoxImageSize);
using FnP2P3 = MoxResult (*)(const Mox8u*, int, const Mox8u*, int, Mox8u* const*, const int*,
                             MoxImageSize);
using FnC2P3 = MoxResult (*)(const Mox8u*, int, Mox8u* const*, const int*, MoxImageSize);
using FnP3C2 = MoxResult (*)(const Mox8u* const*, const int*, Mox8u*, int, MoxImageSize);

auto Call(FnP3P3 f) {
  return [f](Operand& s, Operand& d, MoxImageSize z) {
    return f(s.cp(), s.pitch.data(), d.p.data(), d.pitch.data(), z);
  };
}
auto Call(FnP2P3 f) {
  return [f](Operand& s, Operand& d, MoxImageSize z) {
    return f(s.p[0], s.pitch[0], s.p[1], s.pitch[1], d.p.data(), d.pitch.data(), z);
  };
}
auto Call(FnC2P3 f) {
  return [f](Operand& s, Operand& d, MoxImageSize z) {
    return f(s.p[0], s.pitch[0], d.p.data(), d.pitch.data(), z);
  };
}
auto Call(FnP3C2 f) {
  return [f](Operand& s, Operand& d, MoxImageSize z) {
    return f(s.cp(), s.pitch.data(), d.p[0], d.pitch[0], z);
  };
}

// ---- references of whole exports ----
void CopyLuma(const Img& s, Img& d, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d.at(x, y) = s.at(x, y);
}

template <void (*Kernel)(const Img&, Img&, int, int)>
void MeanRef(const std::vector<Img>& s, std::vector<Img>& d, int w, int h) {
  CopyLuma(s[0], d[0], w, h);
  for (int p = 1; p <= 2; ++p) Kernel(s[p], d[p], w, h);
}

// Four-tap: chroma planes given as Cb, Cr images of w/2 x h/2 (reduced sizes).
void FourTapPlanesRef(const Img& luma, const Img& cb, const Img& cr, std::vector<Img>& d, int w,
                      int h) {
  w &= ~1;
  h &= ~7;
  CopyLuma(luma, d[0], w, h);
  FourTapRef(cb, d[1], w / 2, h / 2);
  FourTapRef(cr, d[2], w / 2, h / 2);
}
// The chroma components of a two-plane chroma plane.
std::pair<Img, Img> Deinterleave(const Img& c) {
  Img a(c.w / 2, c.h), b(c.w / 2, c.h);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w / 2; ++x) {
      a.at(x, y) = c.at(2 * x, y);
      b.at(x, y) = c.at(2 * x + 1, y);
    }
  return {a, b};
}

// Field-wise references: the region reduced to an even width and a height that is a multiple of 4.
void InterlaceDownPlanesRef(const Img& luma, const Img& cb, const Img& cr, std::vector<Img>& d,
                            int w, int h) {
  w &= ~1;
  h &= ~3;
  CopyLuma(luma, d[0], w, h);
  InterlaceDownRef(cb, d[1], w / 2, h);
  InterlaceDownRef(cr, d[2], w / 2, h);
}
// The planes of a packed Cb, Y0, Cr, Y1 image.
std::vector<Img> FromCbYCr(const Img& p) {
  std::vector<Img> v = {Img(p.w / 2, p.h), Img(p.w / 4, p.h), Img(p.w / 4, p.h)};
  for (int y = 0; y < p.h; ++y)
    for (int i = 0; i < p.w / 4; ++i) {
      v[1].at(i, y) = p.at(4 * i, y);
      v[0].at(2 * i, y) = p.at(4 * i + 1, y);
      v[2].at(i, y) = p.at(4 * i + 2, y);
      v[0].at(2 * i + 1, y) = p.at(4 * i + 3, y);
    }
  return v;
}
void InterlaceUpPackedRef(const std::vector<Img>& s, std::vector<Img>& d, int w, int h) {
  w &= ~1;
  h &= ~3;
  Img cb(w / 2, h), cr(w / 2, h);
  InterlaceUpRef(s[1], cb, w / 2, h);
  InterlaceUpRef(s[2], cr, w / 2, h);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w / 2; ++i) {
      d[0].at(4 * i, y) = cb.at(i, y);
      d[0].at(4 * i + 1, y) = s[0].at(2 * i, y);
      d[0].at(4 * i + 2, y) = cr.at(i, y);
      d[0].at(4 * i + 3, y) = s[0].at(2 * i + 1, y);
    }
}

bool RuleM(int w, int h) { return w < 4 || h < 4 || w % 4 || h % 4; }
bool RuleN(int w, int h) { return w < 4 || h < 2 || w % 4 || h % 2; }
bool RuleG(int w, int h) { return w < 2 || h < 8; }
bool RuleI(int w, int h) { return w < 2 || h < 4; }
MoxResult Ok(int, int) { return moxOk; }
MoxResult InterlaceStatus(int w, int h) {
  return (w & 1) || (h & 3) ? moxWarnSizeNotMultiple : moxOk;
}

const std::vector<int> kMeanWidths = {4,  8,  12,  28,  32,  36,  60, 64,
                                      68, 80, 124, 128, 132, 160, 260};
const std::vector<int> kInterlaceWidths = {2,  3,  6,  7,  8,  10, 14, 16, 17, 18,
                                           24, 30, 32, 34, 40, 62, 64, 66, 98};
const std::vector<int> kInterlaceHeights = {4, 5, 7, 8, 10, 12};
const std::vector<int> kFilterWidths = {2, 3, 6, 7, 14, 16, 17, 30, 32, 34, 62, 64, 66, 130};

// Guard-page widths by the block steps of the rows, in full-width pixels. Up-sampling of the
// quarter-width chroma: blocks of 16 samples (64 pixels) short of the last column, then sample
// by sample (4 pixels). 4:2:0 to quarter width: blocks of 16 and 8 samples, then single ones.
// 4:2:0 to 4:1:1: blocks of 32 and 8 samples on the mean rows, then single ones.
const std::vector<int> kUpMeanPageWidths = moxtest::PageWidths({64, 4}, 4);
const std::vector<int> kDown1620PageWidths = moxtest::PageWidths({64, 32, 4}, 4);
const std::vector<int> kDown411PageWidths = moxtest::PageWidths({128, 32, 4}, 4);
// Four-tap rows from two-plane chroma: the chroma split in blocks of 32, 16 and 8 pairs, the
// interpolated rows in blocks of 16 samples up to a multiple of 32 (64 pixels), then sample by
// sample; the luma copied.
const std::vector<int> kFilterP2PageWidths = moxtest::PageWidths({64, 32, 16, 2, 1}, 2);
// Four-tap rows from three planes: the chroma rows copied, the interpolated rows in blocks of 16
// samples (32 pixels), then sample by sample.
const std::vector<int> kFilterP3PageWidths = moxtest::PageWidths({32, 2, 1}, 2);
// Field-wise rows: chroma blocks of 16 and 8 samples (packed: 16 and 8 pixels), then pairs.
const std::vector<int> kInterlacePageWidths = moxtest::PageWidths({32, 16, 8, 2, 1}, 2);

const std::vector<Case>& Cases() {
  static const std::vector<Case> k = {
      {"moxiYCbCr1620To420_8u_P3R",
       [](int w, int h) { return P3(w, h, w / 4, h / 4); },
       [](int w, int h) { return P3(w, h, w / 2, h / 2); },
       Call(moxiYCbCr1620To420_8u_P3R),
       MeanRef<Up1620Ref>,
       RuleM,
       Ok,
       kMeanWidths,
       {4, 8, 12},
       kUpMeanPageWidths},
      {"moxiYCbCr411To420_8u_P3R",
       [](int w, int h) { return P3(w, h, w / 4, h); },
       [](int w, int h) { return P3(w, h, w / 2, h / 2); },
       Call(moxiYCbCr411To420_8u_P3R),
       MeanRef<Up411Ref>,
       RuleM,
       Ok,
       kMeanWidths,
       {4, 8},
       kUpMeanPageWidths},
      {"moxiYCbCr420To1620_8u_P3R",
       [](int w, int h) { return P3(w, h, w / 2, h / 2); },
       [](int w, int h) { return P3(w, h, w / 4, h / 4); },
       Call(moxiYCbCr420To1620_8u_P3R),
       MeanRef<Down1620Ref>,
       RuleM,
       Ok,
       {4, 8, 12, 32, 36, 60, 64, 68, 256, 260, 300},
       {4, 8},
       kDown1620PageWidths},
      {"moxiYCbCr420To411_8u_P3R",
       [](int w, int h) { return P3(w, h, w / 2, h / 2); },
       [](int w, int h) { return P3(w, h, w / 4, h); },
       Call(moxiYCbCr420To411_8u_P3R),
       MeanRef<Down411Ref>,
       RuleN,
       Ok,
       kMeanWidths,
       {2, 4, 6},
       kDown411PageWidths},
      {"moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R",
       P2,
       [](int w, int h) { return P3(w, h, w / 2, h); },
       Call(moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R),
       [](const std::vector<Img>& s, std::vector<Img>& d, int w, int h) {
         const auto [cb, cr] = Deinterleave(s[1]);
         FourTapPlanesRef(s[0], cb, cr, d, w, h);
       },
       RuleG,
       Ok,
       kFilterWidths,
       {8, 13, 16, 24},
       kFilterP2PageWidths},
      {"moxiYCbCr420ToYCbCr422_Filter_8u_P3R",
       [](int w, int h) { return P3(w, h, w / 2, h / 2); },
       [](int w, int h) { return P3(w, h, w / 2, h); },
       Call(moxiYCbCr420ToYCbCr422_Filter_8u_P3R),
       [](const std::vector<Img>& s, std::vector<Img>& d, int w, int h) {
         FourTapPlanesRef(s[0], s[1], s[2], d, w, h);
       },
       RuleG,
       Ok,
       kFilterWidths,
       {8, 15, 16},
       kFilterP3PageWidths},
      {"moxiYCrCb420ToYCbCr422_Filter_8u_P3R",
       [](int w, int h) { return P3(w, h, w / 2, h / 2); },
       [](int w, int h) { return P3(w, h, w / 2, h); },
       Call(moxiYCrCb420ToYCbCr422_Filter_8u_P3R),
       [](const std::vector<Img>& s, std::vector<Img>& d, int w, int h) {
         FourTapPlanesRef(s[0], s[2], s[1], d, w, h);
       },
       RuleG,
       Ok,
       kFilterWidths,
       {8, 16},
       kFilterP3PageWidths},
      {"moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R", C2,
       [](int w, int h) { return P3(w, h, (w + 1) / 2, (h + 1) / 2); },
       Call(moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R),
       [](const std::vector<Img>& s, std::vector<Img>& d, int w, int h) {
         const std::vector<Img> p = FromCbYCr(s[0]);
         InterlaceDownPlanesRef(p[0], p[1], p[2], d, w, h);
       },
       RuleI, InterlaceStatus, kInterlaceWidths, kInterlaceHeights, kInterlacePageWidths},
      {"moxiYCbCr422To420_Interlace_8u_P3R", [](int w, int h) { return P3(w, h, (w + 1) / 2, h); },
       [](int w, int h) { return P3(w, h, (w + 1) / 2, (h + 1) / 2); },
       Call(moxiYCbCr422To420_Interlace_8u_P3R),
       [](const std::vector<Img>& s, std::vector<Img>& d, int w, int h) {
         InterlaceDownPlanesRef(s[0], s[1], s[2], d, w, h);
       },
       RuleI, InterlaceStatus, kInterlaceWidths, kInterlaceHeights, kInterlacePageWidths},
      {"moxiYCbCr420To422_Interlace_8u_P3R",
       [](int w, int h) { return P3(w, h, (w + 1) / 2, (h + 1) / 2); },
       [](int w, int h) { return P3(w, h, (w + 1) / 2, h); },
       Call(moxiYCbCr420To422_Interlace_8u_P3R),
       [](const std::vector<Img>& s, std::vector<Img>& d, int w, int h) {
         w &= ~1;
         h &= ~3;
         CopyLuma(s[0], d[0], w, h);
         InterlaceUpRef(s[1], d[1], w / 2, h);
         InterlaceUpRef(s[2], d[2], w / 2, h);
       },
       RuleI, InterlaceStatus, kInterlaceWidths, kInterlaceHeights, kInterlacePageWidths},
      {"moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R",
       [](int w, int h) { return P3(w, h, (w + 1) / 2, (h + 1) / 2); }, C2,
       Call(moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R), InterlaceUpPackedRef, RuleI,
       InterlaceStatus, kInterlaceWidths, kInterlaceHeights, kInterlacePageWidths},
  };
  return k;
}

// One call against the reference: status, every destination byte (converted or untouched), and
// no byte written outside the planes' regions.
void RunCase(const Case& c, int w, int h, Pitch kind, int misalign, Guard guard, uint32_t seed) {
  SCOPED_TRACE(std::string(c.name) + " w=" + std::to_string(w) + " h=" + std::to_string(h) +
               " pitch=" + moxtest::PitchName(kind) + " misalign=" + std::to_string(misalign) +
               " guard=" + moxtest::GuardName(guard));
  Operand src(c.srcDims(w, h), kind, misalign, guard, seed, "src");
  Operand dst(c.dstDims(w, h), kind, misalign ? misalign + 7 : 0, guard, seed + 1000, "dst");
  std::vector<Img> want = dst.imgs();
  c.ref(src.imgs(), want, w, h);
  ASSERT_EQ(c.call(src, dst, {w, h}), c.status(w, h));
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_TRUE(moxtest::BytesEqual(dst.planes[k].region(), want[k].b, want[k].w)) << "plane " << k;
  EXPECT_TRUE(dst.intact());
  EXPECT_TRUE(src.intact());
}

TEST(LayoutResampling, ReferenceSweep) {
  for (const Case& c : Cases())
    moxtest::ForBothPaths(c.name, [&](int) {
      uint32_t seed = 1;
      for (int w : c.widths)
        for (int h : c.heights) {
          if (c.sizeFails(w, h)) continue;
          for (Pitch kind : moxtest::AllPitches())
            for (int misalign : {0, 5}) RunCase(c, w, h, kind, misalign, Guard::Bytes, ++seed);
        }
    });
}

TEST(LayoutResampling, GuardPages) {
  for (const Case& c : Cases())
    moxtest::ForBothPaths(c.name, [&](int) {
      std::vector<int> widths = c.pageWidths;
      const int middle = c.widths[c.widths.size() / 2];
      if (std::find(widths.begin(), widths.end(), middle) == widths.end()) widths.push_back(middle);
      const int h = c.heights.back();
      for (int w : widths) {
        if (c.sizeFails(w, h)) continue;
        for (Guard g : {Guard::PageAfter, Guard::PageBefore})
          for (Pitch kind : {Pitch::Tight, Pitch::Negative}) RunCase(c, w, h, kind, 0, g, 77);
      }
    });
}

// Pointer tests first (each plane array, each plane), then the size tests; nothing is written.
TEST(LayoutResampling, CheckOrder) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const int w = 8, h = 8;
    auto run = [&](MoxImageSize size, int nullSrc, int nullDst, MoxResult want) {
      Operand src(c.srcDims(w, h), Pitch::Padded, 0, Guard::Bytes, 3, "src");
      Operand dst(c.dstDims(w, h), Pitch::Padded, 0, Guard::Bytes, 4, "dst");
      if (nullSrc >= 0) src.p[nullSrc] = nullptr;
      if (nullDst >= 0) dst.p[nullDst] = nullptr;
      dst.snapshot();
      EXPECT_EQ(c.call(src, dst, size), want)
          << size.width << "x" << size.height << " null " << nullSrc << "/" << nullDst;
      EXPECT_TRUE(dst.unchanged());
    };
    const Dims sd = c.srcDims(w, h), dd = c.dstDims(w, h);
    for (int k = 0; k < int(sd.size()); ++k) run({w, h}, k, -1, moxErrNullPointer);
    for (int k = 0; k < int(dd.size()); ++k) run({w, h}, -1, k, moxErrNullPointer);
    run({1, 1}, 0, -1, moxErrNullPointer);
    for (MoxImageSize bad : std::vector<MoxImageSize>{
             {0, 8}, {1, 8}, {8, 0}, {8, -4}, {-8, 8}, {3, 8}, {8, 3}, {6, 8}, {8, 7}, {8, 1}})
      if (c.sizeFails(bad.width, bad.height)) run(bad, -1, -1, moxErrBadSize);
  }
}

// Null plane arrays: the array itself is tested before its planes.
TEST(LayoutResampling, NullPlaneArrays) {
  Operand src(P3(8, 8, 4, 4), Pitch::Padded, 0, Guard::Bytes, 3, "src");
  Operand dst(P3(8, 8, 4, 8), Pitch::Padded, 0, Guard::Bytes, 4, "dst");
  EXPECT_EQ(moxiYCbCr420ToYCbCr422_Filter_8u_P3R(nullptr, src.pitch.data(), dst.p.data(),
                                                 dst.pitch.data(), {8, 8}),
            moxErrNullPointer);
  EXPECT_EQ(moxiYCbCr420ToYCbCr422_Filter_8u_P3R(src.cp(), src.pitch.data(), nullptr,
                                                 dst.pitch.data(), {8, 8}),
            moxErrNullPointer);
  EXPECT_EQ(moxiYCbCr420ToYCbCr422_Filter_8u_P2P3R(src.p[0], src.pitch[0], src.p[1], src.pitch[1],
                                                   nullptr, dst.pitch.data(), {8, 8}),
            moxErrNullPointer);
  EXPECT_EQ(moxiYCbCr420To411_8u_P3R(src.cp(), src.pitch.data(), nullptr, dst.pitch.data(), {8, 8}),
            moxErrNullPointer);
}

// ---- worked examples ----

// Runs a P3 to P3 export on images given row by row; returns the destination planes.
std::vector<Img> RunP3(FnP3P3 f, const std::vector<Img>& in, const Dims& out, MoxImageSize size) {
  Dims dims;
  for (const Img& i : in) dims.push_back({i.w, i.h});
  Operand src(dims, Pitch::Padded, 0, Guard::Bytes, 1, "src");
  for (size_t k = 0; k < in.size(); ++k) src.planes[k].fill(in[k].b);
  Operand dst(out, Pitch::Padded, 0, Guard::Bytes, 2, "dst");
  EXPECT_EQ(f(src.cp(), src.pitch.data(), dst.p.data(), dst.pitch.data(), size), moxOk);
  return dst.imgs();
}
Img Rows(int w, const std::vector<int>& rowValues) {
  Img i(w, int(rowValues.size()));
  for (int y = 0; y < i.h; ++y)
    for (int x = 0; x < w; ++x) i.at(x, y) = uint8_t(rowValues[y]);
  return i;
}
Img Columns(const std::vector<int>& values, int h) {
  Img i(int(values.size()), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < i.w; ++x) i.at(x, y) = uint8_t(values[x]);
  return i;
}

TEST(LayoutResampling, MeanColumnBounds) {
  // n = 20: columns 0..15 round, 16..18 truncate, 19 replicated. s = 1, 2, 1, 2, ...
  std::vector<int> alt(20);
  for (int x = 0; x < 20; ++x) alt[x] = 1 + (x & 1);
  {
    const auto d = RunP3(moxiYCbCr1620To420_8u_P3R, {Img(80, 4), Columns(alt, 1), Columns(alt, 1)},
                         P3(80, 4, 40, 2), {80, 4});
    EXPECT_EQ(d[1].at(31, 0), 2);  // x = 15: m(2, 1)
    EXPECT_EQ(d[1].at(33, 0), 1);  // x = 16: f(1, 2)
    EXPECT_EQ(d[1].at(38, 0), 2);
    EXPECT_EQ(d[1].at(39, 0), 2);  // the last sample twice
    EXPECT_EQ(d[1].at(38, 1), 2);  // the last row repeats each sample
    EXPECT_EQ(d[1].at(1, 1), 1);
  }
  // 4:1:1, n = 16: every interpolated position truncates; n = 17: columns 0..15 round.
  for (int n : {16, 17}) {
    std::vector<int> v(n);
    for (int x = 0; x < n; ++x) v[x] = x & 1;
    const auto d = RunP3(moxiYCbCr411To420_8u_P3R, {Img(4 * n, 4), Columns(v, 4), Columns(v, 4)},
                         P3(4 * n, 4, 2 * n, 2), {4 * n, 4});
    EXPECT_EQ(d[2].at(1, 0), n == 17 ? 1 : 0) << n;
    EXPECT_EQ(d[2].at(2 * 14 + 1, 1), n == 17 ? 1 : 0) << n;  // x = 14: f(0, 1) or m(0, 1)
    EXPECT_EQ(d[2].at(2 * n - 1, 0), (n - 1) & 1) << n;       // the last sample twice
  }
  // 4:2:0 to 4:1:1, n = 40: the interpolated rows round below column 32.
  {
    std::vector<int> v(80);
    Img s(80, 2);
    for (int x = 0; x < 80; ++x) s.at(x, 0) = 0, s.at(x, 1) = 1;
    const auto d =
        RunP3(moxiYCbCr420To411_8u_P3R, {Img(160, 4), s, s}, P3(160, 4, 40, 4), {160, 4});
    EXPECT_EQ(d[1].at(31, 1), 1);
    EXPECT_EQ(d[1].at(32, 1), 0);
    EXPECT_EQ(d[1].at(39, 3), 1);  // the last two rows from the last source row
    EXPECT_EQ(d[1].at(0, 2), 1);
  }
  // W = 4 (n = 1): f(s, t) on the inner odd rows.
  {
    const auto d = RunP3(moxiYCbCr1620To420_8u_P3R, {Img(4, 8), Rows(1, {3, 6}), Rows(1, {3, 6})},
                         P3(4, 8, 2, 4), {4, 8});
    EXPECT_EQ(d[1].b, (Bytes{3, 3, 4, 4, 6, 6, 6, 6}));
  }
}

TEST(LayoutResampling, FourTapRows) {
  const Img luma(2, 16);
  {
    const Img c = Rows(1, {10, 20, 30, 40, 50, 60, 70, 80});
    const auto d =
        RunP3(moxiYCbCr420ToYCbCr422_Filter_8u_P3R, {luma, c, c}, P3(2, 16, 1, 16), {2, 16});
    const int odd[] = {14, 25, 35, 45, 55, 65, 76, 81};
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(d[1].at(0, 2 * k + 1), odd[k]) << k;
      EXPECT_EQ(d[2].at(0, 2 * k), c.at(0, k));
    }
  }
  for (const auto& [in, out] : std::vector<std::pair<std::vector<int>, std::vector<int>>>{
           {{100, 100, 200, 200}, {94, 150, 206, 200}}, {{255, 0, 0, 255}, {128, 0, 128, 255}}}) {
    // 32 columns so the vector block runs too.
    const Img c = Columns(std::vector<int>(32, 0), 4);
    Img v = c;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 32; ++x) v.at(x, y) = uint8_t(in[y]);
    const auto d =
        RunP3(moxiYCbCr420ToYCbCr422_Filter_8u_P3R, {Img(64, 8), v, v}, P3(64, 8, 32, 8), {64, 8});
    for (int x : {0, 17, 31})
      for (int k = 0; k < 4; ++k) EXPECT_EQ(d[1].at(x, 2 * k + 1), out[k]) << x << " " << k;
  }
}

}  // namespace
}  // namespace resampletest

namespace resampletest {
namespace {

// Field groups: H = 4 and H = 8, rounding half up, no mixing of the fields.
TEST(LayoutResampling, FieldGroups) {
  moxtest::ForBothPaths("moxiYCbCr422To420_Interlace_8u_P3R", [](int) {
    // One group: O[0] = (3 C0 + C2 + 2) >> 2, O[1] = (C1 + 3 C3 + 2) >> 2; half rounds up.
    const Img c = Rows(1, {1, 0, 0, 2});
    auto d = RunP3(moxiYCbCr422To420_Interlace_8u_P3R, {Img(2, 4), c, Rows(1, {0, 1, 2, 0})},
                   P3(2, 4, 1, 2), {2, 4});
    EXPECT_EQ(d[1].b, (Bytes{1, 2}));  // 5 >> 2, 8 >> 2
    EXPECT_EQ(d[2].b, (Bytes{1, 0}));  // (0 + 2 + 2) >> 2, (1 + 0 + 2) >> 2
    // H = 8: rows 0, 1 from source rows 0..3, rows 2, 3 from 4..7.
    d = RunP3(moxiYCbCr422To420_Interlace_8u_P3R,
              {Img(2, 8), Rows(1, {0, 0, 0, 0, 8, 4, 0, 4}),
               Rows(1, {255, 255, 255, 255, 255, 255, 255, 255})},
              P3(2, 8, 1, 4), {2, 8});
    EXPECT_EQ(d[1].b, (Bytes{0, 0, 6, 4}));
    EXPECT_EQ(d[2].b, (Bytes{255, 255, 255, 255}));
  });
  moxtest::ForBothPaths("moxiYCbCr420To422_Interlace_8u_P3R", [](int) {
    // H = 4: C0, C1, C0, C1.
    auto d = RunP3(moxiYCbCr420To422_Interlace_8u_P3R,
                   {Img(2, 4), Rows(1, {7, 9}), Rows(1, {1, 2})}, P3(2, 4, 1, 4), {2, 4});
    EXPECT_EQ(d[1].b, (Bytes{7, 9, 7, 9}));
    // H = 8: rows 0, 1 copied, 2..5 from source rows 0..3, 6, 7 copies of rows 2, 3.
    d = RunP3(moxiYCbCr420To422_Interlace_8u_P3R,
              {Img(2, 8), Rows(1, {1, 0, 0, 4}), Rows(1, {1, 0, 0, 4})}, P3(2, 8, 1, 8), {2, 8});
    EXPECT_EQ(d[1].b, (Bytes{1, 0, 1, 1, 0, 3, 0, 4}));
  });
}

// The packed forms: a 2 x 4 image and one with 16 x 8 pixels (vector and pair steps).
TEST(LayoutResampling, PackedFieldForms) {
  Operand src(P3(2, 4, 1, 2), Pitch::Tight, 0, Guard::Bytes, 1, "src");
  src.planes[0].fill(Bytes{10, 11, 12, 13, 14, 15, 16, 17});
  src.planes[1].fill(Bytes{1, 2});
  src.planes[2].fill(Bytes{3, 4});
  Operand dst(C2(2, 4), Pitch::Tight, 0, Guard::Bytes, 2, "dst");
  ASSERT_EQ(moxiYCbCr420ToCbYCr422_Interlace_8u_P3C2R(src.cp(), src.pitch.data(), dst.p[0],
                                                      dst.pitch[0], {2, 4}),
            moxOk);
  EXPECT_EQ(dst.planes[0].region(),
            (Bytes{1, 10, 3, 11, 2, 12, 4, 13, 1, 14, 3, 15, 2, 16, 4, 17}));
  // Packed down: even chroma rows feed only even output rows.
  Operand p(C2(16, 8), Pitch::Tight, 0, Guard::Bytes, 3, "src");
  Operand a(P3(16, 8, 8, 4), Pitch::Tight, 0, Guard::Bytes, 4, "a"),
      b(P3(16, 8, 8, 4), Pitch::Tight, 0, Guard::Bytes, 4, "b");
  ASSERT_EQ(moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(p.p[0], p.pitch[0], a.p.data(),
                                                      a.pitch.data(), {16, 8}),
            moxOk);
  p.planes[0].row(5)[4] ^= 0x55;  // Cb of an odd source row
  ASSERT_EQ(moxiCbYCr422ToYCbCr420_Interlace_8u_C2P3R(p.p[0], p.pitch[0], b.p.data(),
                                                      b.pitch.data(), {16, 8}),
            moxOk);
  const Img ca = a.img(1), cb = b.img(1);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(ca.at(1, y) != cb.at(1, y), y == 3) << y;
}

}  // namespace
}  // namespace resampletest

// The layout conversions against the scalar reference of their byte maps, over widths around
// every block step, small, odd, zero and negative heights, per-plane pitches, padded and
// negative pitches, unaligned buffers, guard bytes and guard pages; their check order; the
// streaming and aligned forms on large images.
#include <gtest/gtest.h>

#include <algorithm>

#include "lumachroma/layout/layout_reference.h"

namespace layouttest {
namespace {

using moxtest::Guard;
using moxtest::Pitch;
using moxtest::Plane;

// Each format pairs a byte layout with a chroma sampling, and the table below combines two of them
// per conversion. For two pixels, YCbCr422 stores Y Cb Y Cr, YCrCb422 stores Y Cr Y Cb, and
// CbYCr422 stores Cb Y Cr Y.
constexpr Format kYCbCr422{Lay::YCbCr422, Samp::S422};
constexpr Format kYCrCb422{Lay::YCrCb422, Samp::S422};
constexpr Format kCbYCr422{Lay::CbYCr422, Samp::S422};
// Grey has no chroma of its own. The S422 tag equals that of kYCbCr422, the source it is paired
// with, so the reference is asked for no change of sampling.
constexpr Format kGray{Lay::Gray, Samp::S422};
constexpr Format kP3_422{Lay::PlanesCbCr, Samp::S422};
constexpr Format kP3_420{Lay::PlanesCbCr, Samp::S420};
constexpr Format kP3_420CrCb{Lay::PlanesCrCb, Samp::S420};
// TwoPlane keeps luma in plane 0 and interleaves the chroma in plane 1, Cb at byte 2j and Cr at
// byte 2j+1.
constexpr Format kP2_420{Lay::TwoPlane, Samp::S420};
constexpr Format kP3_422CrCb{Lay::PlanesCrCb, Samp::S422};
constexpr Format kP3_411{Lay::PlanesCbCr, Samp::S411};
constexpr Format kP2_411{Lay::TwoPlane, Samp::S411};

// The table of conversions under test, built on the first call and shared by the tests. SweepGroup
// and LargeGroup address it by index, so its order must agree with the Group ranges: entries 0 to
// 9 are packed 4:2:2, 10 to 24 decimation, 25 to 35 the 4:2:0 group and 36 to 50 the 4:1:1 group.
// The two format columns, not the function's name, decide which bytes the reference expects.
const std::vector<LayoutExport>& Exports() {
  static const std::vector<LayoutExport> k = {
      // packed 4:2:2 reordering, splitting, merging, grey
      Make("moxiCbYCr422ToYCbCr422_8u_C2R", moxiCbYCr422ToYCbCr422_8u_C2R, kCbYCr422, kYCbCr422,
           Rule::K),
      Make("moxiYCbCr422ToCbYCr422_8u_C2R", moxiYCbCr422ToCbYCr422_8u_C2R, kYCbCr422, kCbYCr422,
           Rule::K),
      Make("moxiYCbCr422ToYCrCb422_8u_C2R", moxiYCbCr422ToYCrCb422_8u_C2R, kYCbCr422, kYCrCb422,
           Rule::E),
      Make("moxiCbYCr422ToYCbCr422_8u_C2P3R", moxiCbYCr422ToYCbCr422_8u_C2P3R, kCbYCr422, kP3_422,
           Rule::K),
      Make("moxiYCbCr422_8u_C2P3R", moxiYCbCr422_8u_C2P3R, kYCbCr422, kP3_422, Rule::K),
      Make("moxiYCrCb422ToYCbCr422_8u_C2P3R", moxiYCrCb422ToYCbCr422_8u_C2P3R, kYCrCb422, kP3_422,
           Rule::K),
      Make("moxiYCbCr422ToCbYCr422_8u_P3C2R", moxiYCbCr422ToCbYCr422_8u_P3C2R, kP3_422, kCbYCr422,
           Rule::K, true),
      Make("moxiYCbCr422_8u_P3C2R", moxiYCbCr422_8u_P3C2R, kP3_422, kYCbCr422, Rule::K),
      Make("moxiYCbCr422ToYCrCb422_8u_P3C2R", moxiYCbCr422ToYCrCb422_8u_P3C2R, kP3_422, kYCrCb422,
           Rule::E),
      Make("moxiYCbCr422ToGray_8u_C2C1R", moxiYCbCr422ToGray_8u_C2C1R, kYCbCr422, kGray, Rule::Y),
      // decimation from 4:2:2
      Make("moxiCbYCr422ToYCbCr411_8u_C2P3R", moxiCbYCr422ToYCbCr411_8u_C2P3R, kCbYCr422, kP3_411,
           Rule::F),
      Make("moxiCbYCr422ToYCbCr420_8u_C2P2R", moxiCbYCr422ToYCbCr420_8u_C2P2R, kCbYCr422, kP2_420,
           Rule::A),
      Make("moxiCbYCr422ToYCbCr420_8u_C2P3R", moxiCbYCr422ToYCbCr420_8u_C2P3R, kCbYCr422, kP3_420,
           Rule::A),
      Make("moxiCbYCr422ToYCrCb420_8u_C2P3R", moxiCbYCr422ToYCrCb420_8u_C2P3R, kCbYCr422,
           kP3_420CrCb, Rule::A),
      Make("moxiYCbCr422ToYCbCr411_8u_C2P2R", moxiYCbCr422ToYCbCr411_8u_C2P2R, kYCbCr422, kP2_411,
           Rule::F),
      Make("moxiYCbCr422ToYCbCr411_8u_C2P3R", moxiYCbCr422ToYCbCr411_8u_C2P3R, kYCbCr422, kP3_411,
           Rule::D),
      Make("moxiYCbCr422ToYCbCr411_8u_P3P2R", moxiYCbCr422ToYCbCr411_8u_P3P2R, kP3_422, kP2_411,
           Rule::F),
      Make("moxiYCbCr422ToYCbCr411_8u_P3R", moxiYCbCr422ToYCbCr411_8u_P3R, kP3_422, kP3_411,
           Rule::F),
      Make("moxiYCbCr422ToYCbCr420_8u_C2P2R", moxiYCbCr422ToYCbCr420_8u_C2P2R, kYCbCr422, kP2_420,
           Rule::A),
      Make("moxiYCbCr422ToYCbCr420_8u_C2P3R", moxiYCbCr422ToYCbCr420_8u_C2P3R, kYCbCr422, kP3_420,
           Rule::A),
      Make("moxiYCbCr422ToYCbCr420_8u_P3P2R", moxiYCbCr422ToYCbCr420_8u_P3P2R, kP3_422, kP2_420,
           Rule::A),
      Make("moxiYCbCr422ToYCbCr420_8u_P3R", moxiYCbCr422ToYCbCr420_8u_P3R, kP3_422, kP3_420,
           Rule::A),
      Make("moxiYCbCr422ToYCrCb420_8u_C2P3R", moxiYCbCr422ToYCrCb420_8u_C2P3R, kYCbCr422,
           kP3_420CrCb, Rule::A),
      Make("moxiYCrCb422ToYCbCr411_8u_C2P3R", moxiYCrCb422ToYCbCr411_8u_C2P3R, kYCrCb422, kP3_411,
           Rule::F),
      Make("moxiYCrCb422ToYCbCr420_8u_C2P3R", moxiYCrCb422ToYCbCr420_8u_C2P3R, kYCrCb422, kP3_420,
           Rule::A),
      // 4:2:0 re-layout and replication
      Make("moxiYCbCr420ToCbYCr422_8u_P2C2R", moxiYCbCr420ToCbYCr422_8u_P2C2R, kP2_420, kCbYCr422,
           Rule::A),
      Make("moxiYCbCr420ToYCbCr422_8u_P2C2R", moxiYCbCr420ToYCbCr422_8u_P2C2R, kP2_420, kYCbCr422,
           Rule::A),
      Make("moxiYCbCr420ToYCbCr422_8u_P2P3R", moxiYCbCr420ToYCbCr422_8u_P2P3R, kP2_420, kP3_422,
           Rule::A),
      Make("moxiYCbCr420ToYCbCr422_8u_P3R", moxiYCbCr420ToYCbCr422_8u_P3R, kP3_420, kP3_422,
           Rule::A),
      Make("moxiYCbCr420ToYCrCb420_8u_P2P3R", moxiYCbCr420ToYCrCb420_8u_P2P3R, kP2_420, kP3_420,
           Rule::T),
      Make("moxiYCbCr420_8u_P2P3R", moxiYCbCr420_8u_P2P3R, kP2_420, kP3_420, Rule::A),
      Make("moxiYCbCr420_8u_P3P2R", moxiYCbCr420_8u_P3P2R, kP3_420, kP2_420, Rule::A),
      Make("moxiYCrCb420ToCbYCr422_8u_P3C2R", moxiYCrCb420ToCbYCr422_8u_P3C2R, kP3_420CrCb,
           kCbYCr422, Rule::A),
      Make("moxiYCrCb420ToYCbCr420_8u_P3P2R", moxiYCrCb420ToYCbCr420_8u_P3P2R, kP3_420CrCb, kP2_420,
           Rule::A),
      Make("moxiYCrCb420ToYCbCr422_8u_P3C2R", moxiYCrCb420ToYCbCr422_8u_P3C2R, kP3_420CrCb,
           kYCbCr422, Rule::A),
      Make("moxiYCrCb420ToYCbCr422_8u_P3R", moxiYCrCb420ToYCbCr422_8u_P3R, kP3_420CrCb, kP3_422,
           Rule::A),
      // 4:1:1 re-layout
      Make("moxiYCbCr411ToYCbCr420_8u_P2P3R", moxiYCbCr411ToYCbCr420_8u_P2P3R, kP2_411, kP3_420,
           Rule::B),
      Make("moxiYCbCr411ToYCrCb420_8u_P2P3R", moxiYCbCr411ToYCrCb420_8u_P2P3R, kP2_411, kP3_420CrCb,
           Rule::B),
      Make("moxiYCbCr411ToYCbCr420_8u_P3P2R", moxiYCbCr411ToYCbCr420_8u_P3P2R, kP3_411, kP2_420,
           Rule::B),
      Make("moxiYCbCr411ToYCbCr420_8u_P3R", moxiYCbCr411ToYCbCr420_8u_P3R, kP3_411, kP3_420,
           Rule::B),
      Make("moxiYCbCr411ToYCbCr422_8u_P2C2R", moxiYCbCr411ToYCbCr422_8u_P2C2R, kP2_411, kYCbCr422,
           Rule::F),
      Make("moxiYCbCr411ToYCbCr422_8u_P2P3R", moxiYCbCr411ToYCbCr422_8u_P2P3R, kP2_411, kP3_422,
           Rule::F),
      Make("moxiYCbCr411ToYCbCr422_8u_P3C2R", moxiYCbCr411ToYCbCr422_8u_P3C2R, kP3_411, kYCbCr422,
           Rule::F),
      Make("moxiYCbCr411ToYCrCb422_8u_P3C2R", moxiYCbCr411ToYCrCb422_8u_P3C2R, kP3_411, kYCrCb422,
           Rule::F),
      Make("moxiYCbCr411ToYCbCr422_8u_P3R", moxiYCbCr411ToYCbCr422_8u_P3R, kP3_411, kP3_422,
           Rule::F),
      Make("moxiYCbCr411ToYCrCb422_8u_P3R", moxiYCbCr411ToYCrCb422_8u_P3R, kP3_411, kP3_422CrCb,
           Rule::F),
      Make("moxiYCbCr411_8u_P2P3R", moxiYCbCr411_8u_P2P3R, kP2_411, kP3_411, Rule::F),
      Make("moxiYCbCr411_8u_P3P2R", moxiYCbCr411_8u_P3P2R, kP3_411, kP2_411, Rule::F),
      Make("moxiYCbCr420ToYCbCr411_8u_P2P3R", moxiYCbCr420ToYCbCr411_8u_P2P3R, kP2_420, kP3_411,
           Rule::B),
      Make("moxiYCbCr420ToYCbCr411_8u_P3P2R", moxiYCbCr420ToYCbCr411_8u_P3P2R, kP3_420, kP2_411,
           Rule::B),
      Make("moxiYCrCb420ToYCbCr411_8u_P3P2R", moxiYCrCb420ToYCbCr411_8u_P3P2R, kP3_420CrCb, kP2_411,
           Rule::B),
  };
  return k;
}

// The region a kernel converts: the caller's region rounded down to whole blocks (a height of
// 0 or less under the rules that pass it untested converts nothing).
MoxImageSize Converted(Rule r, MoxImageSize s) {
  // Width 7 with a block width of 2 gives 7 - 1 = 6. C++ remainders take the sign of the dividend,
  // so height -3 with a block height of 2 gives -3 + 1 = -2, which the max turns into 0.
  const RuleInfo i = InfoOf(r);
  return {s.width - s.width % i.blockW, std::max(0, s.height - s.height % i.blockH)};
}

// The planes of one operand, each with its own pitch where the kind is padded.
struct Buffers {
  // The planes own the memory, and op only points into it. Use op no longer than the Buffers it
  // belongs to.
  std::vector<Plane> planes;
  Operand op;

  // Builds one guarded plane per plane of the format and fills it from the seed, so equal
  // arguments give equal contents. The operand handed to the kernels is set up last, from the
  // finished planes.
  Buffers(const Format& f, int w, int h, Pitch kind, int misalign, Guard guard, uint32_t seed,
          const char* name) {
    op.lay = f.lay;
    const bool padded = kind == Pitch::Padded || kind == Pitch::NegativePadded;
    // The offset misalign + 2k puts the planes at different alignments: 5, 7 and 9 for a misalign
    // of 5. For padded kinds the extra padding grows with k: 0, 16, 32 when misalign is 0, and 0,
    // 19, 38 otherwise. A kernel that used one plane's pitch for another would therefore go to the
    // wrong rows.
    for (int k = 0; k < PlaneCount(f.lay); ++k) {
      const PlaneDims d = DimsOf(f, k, w, h);
      planes.emplace_back(d.rowBytes, d.rows, kind, misalign + 2 * k, seed * 7u + k,
                          padded ? 16 * k + (misalign ? 3 * k : 0) : 0, guard);
      planes.back().setName(std::string(name) + " " + std::to_string(k));
      planes.back().fill(seed * 31u + k);
    }
    // The pointers are taken in a second loop because emplace_back may reallocate the vector and
    // move the planes. By now it has its final size.
    for (size_t k = 0; k < planes.size(); ++k) {
      op.p[k] = planes[k].data();
      op.pitch[k] = planes[k].pitch();
    }
  }
  // Returns copies, so Expected can write its result into them while the live destination stays as
  // it was for the kernel.
  std::vector<std::vector<uint8_t>> regions() const {
    std::vector<std::vector<uint8_t>> r;
    for (const Plane& p : planes) r.push_back(p.region());
    return r;
  }
  ::testing::AssertionResult guardsIntact() const {
    // Stops at the first damaged plane and passes on that plane's own result, which keeps its
    // message for the test output.
    for (const Plane& p : planes)
      if (auto r = p.guardsIntact(); !r) return r;
    return ::testing::AssertionSuccess();
  }
};

// The destination regions the reference expects after converting `in` (the source region) into
// destination regions that held `before`.
std::vector<std::vector<uint8_t>> Expected(const LayoutExport& e, const Buffers& src,
                                           const Buffers& dst, MoxImageSize conv) {
  // Starting from the destination's present contents makes leftover columns and rows part of the
  // check: what the conversion does not cover must keep its old bytes. This only works when
  // Expected runs before the kernel.
  std::vector<std::vector<uint8_t>> want = dst.regions();
  // With nothing to convert, the expected result is the untouched destination, and the reference
  // is not run on an empty image.
  if (conv.width <= 0 || conv.height <= 0) return want;
  std::vector<const uint8_t*> in;
  std::vector<int> inPitch;
  // The source is read in place through the same pointers and pitches the kernel gets, so padded
  // and negative pitches need no special case here.
  for (size_t k = 0; k < src.planes.size(); ++k) {
    in.push_back(src.op.p[k]);
    inPitch.push_back(src.op.pitch[k]);
  }
  // The reference goes through a layout-neutral image: read the source format, resample each
  // chroma channel from the source to the destination sampling, then write the destination format.
  // Luma is carried over by the copy of L.
  Logical L = Read(e.src, in, inPitch, conv.width, conv.height);
  Logical out = L;
  out.samp = e.dst.samp;
  out.cb = Resample(L.cb, e.src.samp, e.dst.samp, L.w, L.h);
  out.cr = Resample(L.cr, e.src.samp, e.dst.samp, L.w, L.h);
  std::vector<uint8_t*> rows;
  std::vector<int> pitch;
  // The copies in want hold packed rows without padding, so the pitch for writing them is the row
  // size, not the pitch of the live plane.
  for (size_t k = 0; k < want.size(); ++k) {
    rows.push_back(want[k].data());
    pitch.push_back(dst.planes[k].rowBytes());
  }
  Write(e.dst, out, rows, pitch);
  return want;
}

// The odd-width warning is not a failure: the even part is still converted, so CheckCase compares
// bytes in this case too. Width 7 gives the warning for an export with the flag and moxOk for the
// others.
MoxResult ExpectedStatus(const LayoutExport& e, MoxImageSize s) {
  return e.warnOddWidth && (s.width & 1) ? moxWarnSizeNotMultiple : moxOk;
}

// One conversion checked against the reference: bytes, guards, status.
void CheckCase(const LayoutExport& e, MoxImageSize size, Pitch kind, moxtest::Misalign m,
               Guard guard, uint32_t seed) {
  // Rule Y converts the full width, odd columns included, so its size is not rounded down. The
  // other rules go through Converted.
  const MoxImageSize conv = e.rule == Rule::Y ? size : Converted(e.rule, size);
  // The source is only as large as the converted region, while the destination has the full size.
  // At width 7 with two-pixel blocks the source is 6 wide, so a kernel that reads the seventh
  // column leaves the source's region.
  const Buffers src(e.src, conv.width, conv.height, kind, m.src, guard, seed, "src");
  Buffers dst(e.dst, size.width, size.height, kind, m.dst, guard, seed + 1000u, "dst");
  // Must come before the call, since it takes the destination's old contents as the background of
  // the expected bytes.
  const auto want = Expected(e, src, dst, conv);
  // A failed ASSERT leaves only this function, so the sweep can go on with its next case.
  ASSERT_EQ(e.call(src.op, dst.op, size), ExpectedStatus(e, size));
  for (size_t k = 0; k < want.size(); ++k)
    ASSERT_TRUE(moxtest::BytesEqual(dst.planes[k].region(), want[k], dst.planes[k].rowBytes()))
        << "plane " << k;
  ASSERT_TRUE(dst.guardsIntact());
  ASSERT_TRUE(src.guardsIntact());
}

// Covers each width from 1 to 36, where the tails of small blocks vary most, then the
// neighbourhoods of 48, 64, 96, 128, 192 and 256, with the even widths from 126 to 164 in between.
// The list is not sorted, but it has no duplicates.
std::vector<int> SweepWidths() {
  std::vector<int> w;
  for (int x = 1; x <= 36; ++x) w.push_back(x);
  for (int x : {46, 48, 62, 63, 64, 65, 66, 94, 96, 98}) w.push_back(x);
  for (int x = 126; x <= 164; x += 2) w.push_back(x);
  for (int x : {129, 131, 190, 192, 194, 254, 256, 258, 260}) w.push_back(x);
  return w;
}

// The export table in groups, so that the groups run side by side.
enum Group { kPacked422 = 0, kDecimation = 10, kRelayout420 = 25, kRelayout411 = 36, kEnd = 51 };

// Sweeps the table entries from first up to, but not including, last. The rule of each entry
// decides which sizes are legal and so which axes it gets.
void SweepGroup(int first, int last) {
  // Catches an entry added or removed without a change to kEnd. It does not check the inner group
  // bounds: if those are stale, an entry still runs, but under the neighbouring group's test.
  ASSERT_EQ(Exports().size(), static_cast<size_t>(kEnd));
  for (int i = first; i < last; ++i) {
    const LayoutExport& e = Exports()[i];
    const RuleInfo r = InfoOf(e.rule);
    moxtest::SweepAxes axes;
    // The loop below appends, so the list is emptied first and ends up holding just the widths the
    // rule accepts. Smaller widths are errors and belong to CheckOrder.
    axes.widths.clear();
    for (int w : SweepWidths())
      if (w >= r.minW) axes.widths.push_back(w);
    axes.heights = {1, 2, 3, 5};
    // A minimum height of 0 marks a rule that does not test the height, so 0 and -3 must succeed
    // and convert nothing.
    if (r.minH == 0) axes.heights.insert(axes.heights.end(), {0, -3});
    // Drops heights below the rule's minimum: a minimum of 2 leaves 2, 3 and 5. The r.minH > 0
    // test keeps the 0 and -3 just added.
    axes.heights.erase(std::remove_if(axes.heights.begin(), axes.heights.end(),
                                      [&](int h) { return r.minH > 0 && h < r.minH; }),
                       axes.heights.end());
    axes.misaligns = {{0, 0}, {3, 5}};
    axes.pageWidths = moxtest::PageWidths({32, 16, 8, 2, 1}, r.minW);
    // The first page height is the smallest one that still has a row, so a minimum of 0 becomes 1.
    axes.pageHeights = {r.minH > 0 ? r.minH : 1, 3};
    moxtest::Sweep(e.name, axes, [&](const moxtest::Zone& z) {
      CheckCase(e, {z.w, z.h}, z.pitch, z.misalign, z.guard, z.seed);
    });
  }
}

// Large images: the streaming thresholds of every kernel are passed (pitch sums times height
// above 512 KiB, areas above 348603 and 512 Ki pixels), with 16-aligned rows and pitches (the
// aligned kernels) and with unaligned ones.
void LargeGroup(int first, int last) {
  // 1024 x 520 is 532480 pixels and 1022 x 521 is 532462, both above 512 Ki = 524288. The second
  // size also leaves a remainder for blocks four wide or two high; rounded down to 1020 x 520 it
  // is 530400 pixels, still above the threshold.
  for (int i = first; i < last; ++i) {
    const LayoutExport& e = Exports()[i];
    SCOPED_TRACE(e.name);
    CheckCase(e, {1024, 520}, Pitch::Padded, {0, 0}, Guard::Bytes, 7);
    CheckCase(e, {1022, 521}, Pitch::Padded, {3, 1}, Guard::Bytes, 8);
  }
}

TEST(LayoutConversions, Packed422MatchesTheReference) { SweepGroup(kPacked422, kDecimation); }
TEST(LayoutConversions, DecimationMatchesTheReference) { SweepGroup(kDecimation, kRelayout420); }
TEST(LayoutConversions, Relayout420MatchesTheReference) { SweepGroup(kRelayout420, kRelayout411); }
TEST(LayoutConversions, Relayout411MatchesTheReference) { SweepGroup(kRelayout411, kEnd); }
TEST(LayoutConversions, Packed422LargeImages) { LargeGroup(kPacked422, kDecimation); }
TEST(LayoutConversions, DecimationLargeImages) { LargeGroup(kDecimation, kRelayout420); }
TEST(LayoutConversions, Relayout420LargeImages) { LargeGroup(kRelayout420, kRelayout411); }
TEST(LayoutConversions, Relayout411LargeImages) { LargeGroup(kRelayout411, kEnd); }

// Every pointer test, then the size rule; a failing call writes nothing.
struct ErrArgs : moxtest::Watched {
  // The arguments of one failing call. They start out with valid pointers and an 8 x 4 size, and a
  // step then spoils them.
  Buffers src, dst;
  MoxImageSize size{8, 4};
  explicit ErrArgs(const LayoutExport& e)
      : src(e.src, 8, 4, Pitch::Padded, 0, Guard::Bytes, 3, "src"),
        dst(e.dst, 8, 4, Pitch::Padded, 0, Guard::Bytes, 4, "dst") {
    // Both sides are watched, so a failing call that writes into its source is noticed as well as
    // one that writes into its destination.
    for (Plane& p : src.planes) watch(p);
    for (Plane& p : dst.planes) watch(p);
  }
};

// Builds a list of steps per export, each a change to the arguments and the status it must give.
// CheckErrorOrder receives the list with a function that makes new arguments and one that makes
// the call.
TEST(LayoutConversions, CheckOrder) {
  for (const LayoutExport& e : Exports()) {
    const RuleInfo r = InfoOf(e.rule);
    std::vector<moxtest::ErrorStep<ErrArgs>> steps;
    // Adds the null-pointer steps for one side. The stored lambdas capture by value because they
    // run after this helper has returned, when references to its locals would dangle.
    auto nullSteps = [&](bool isSrc, const Format& f, MoxImageSize size, MoxResult want) {
      const char* side = isSrc ? "src" : "dst";
      // Picks the operand from the arguments passed in rather than from a captured object, since
      // those are built anew by the factory given to CheckErrorOrder.
      auto op = [isSrc](ErrArgs& a) -> Operand& { return isSrc ? a.src.op : a.dst.op; };
      const int n = PlaneCount(f.lay);
      // Rule T tests the destination planes only after W and H are at least 1.
      const bool late = e.rule == Rule::T && !isSrc && n == 3 && size.width < 1;
      for (int k = 0; k < n; ++k)
        steps.push_back({std::string(side) + " plane " + std::to_string(k) + " null",
                         [=](ErrArgs& a) { op(a).p[k] = nullptr, a.size = size; },
                         late ? moxErrBadSize : want});
      // Three-plane operands are passed as an array of pointers and an array of pitches, so the
      // arrays can be null themselves. Their steps use want even where late holds: under rule T a
      // null array is still reported before a bad size.
      if (n == 3) {
        steps.push_back({std::string(side) + " plane array null",
                         [=](ErrArgs& a) { op(a).nullArray = true, a.size = size; }, want});
        steps.push_back({std::string(side) + " pitch array null",
                         [=](ErrArgs& a) { op(a).nullPitches = true, a.size = size; }, want});
      }
    };
    nullSteps(true, e.src, {8, 4}, moxErrNullPointer);
    nullSteps(false, e.dst, {8, 4}, moxErrNullPointer);
    // A null pointer comes before a bad size.
    nullSteps(true, e.src, {0, 0}, moxErrNullPointer);
    // Under rule T a null plane of a three-plane destination gives moxErrBadSize here, through
    // late, because width 0 already fails the first size test.
    nullSteps(false, e.dst, {0, 0}, moxErrNullPointer);
    auto sizeStep = [&](MoxImageSize s) {
      steps.push_back({"size " + std::to_string(s.width) + "x" + std::to_string(s.height),
                       [=](ErrArgs& a) { a.size = s; }, moxErrBadSize});
    };
    if (e.rule == Rule::T) {
      // W = 1, H = 5: past the first size step, so a null destination plane is reported.
      steps.push_back({"dst plane 1 null at 1x5",
                       [](ErrArgs& a) {
                         a.dst.op.p[1] = nullptr, a.size = {1, 5};
                       },
                       moxErrNullPointer});
      // The same 1 x 5 size with valid pointers gives moxErrBadSize. With the step above, this
      // shows that rule T tests the size twice, with the destination planes tested in between.
      sizeStep({1, 5});
      sizeStep({5, 1});
    }
    // The largest width the rule rejects, then negative ones. INT32_MIN would show a check that
    // subtracts from the width or negates it before comparing.
    sizeStep({r.minW - 1, 4});
    sizeStep({-5, 4});
    sizeStep({INT32_MIN, 4});
    // Rules with a minimum height of 0 accept such heights, so for them there is no failing height
    // to test.
    if (r.minH > 0) {
      sizeStep({8, r.minH - 1});
      sizeStep({8, INT32_MIN});
    }
    moxtest::CheckErrorOrder(
        e.name, steps, [&] { return ErrArgs(e); },
        [&](ErrArgs& a) { return e.call(a.src.op, a.dst.op, a.size); });
  }
}

// ---- worked examples ----------------------------------------------------------------------------

const LayoutExport& Find(const char* name) {
  // Compares the text of the names, as pointers to equal literals need not be equal.
  for (const LayoutExport& e : Exports())
    if (std::string(e.name) == name) return e;
  ADD_FAILURE() << name << " not in the table";
  return Exports().front();
}

TEST(LayoutConversions, WorkedExamples) {
  // Grey of W = 5: pixels 0..3 by the row kernel, pixel 4 from byte 8; W = 3 from bytes 0, 2, 4.
  {
    const uint8_t row[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The sixth byte lies beyond the five pixels but inside the pitch of 6, so 0xEE must survive
    // there.
    uint8_t out[6] = {0, 0, 0, 0, 0, 0xEE};
    EXPECT_EQ(moxiYCbCr422ToGray_8u_C2C1R(row, 10, out, 6, {5, 1}), moxOk);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{10, 12, 14, 16, 18, 0xEE}));
    uint8_t out3[3] = {};
    EXPECT_EQ(moxiYCbCr422ToGray_8u_C2C1R(row, 10, out3, 3, {3, 1}), moxOk);
    EXPECT_EQ(std::vector<uint8_t>(out3, out3 + 3), (std::vector<uint8_t>{10, 12, 14}));
  }
  // W = 7: the merge to CbYCr converts 6 columns and warns; the packed reorder converts 6 and
  // returns moxOk.
  {
    // Three chroma samples per plane are enough, since only 7 - 1 = 6 columns are converted and
    // each pair shares one Cb and one Cr.
    const uint8_t y[7] = {1, 2, 3, 4, 5, 6, 7}, cb[3] = {20, 21, 22}, cr[3] = {30, 31, 32};
    const Mox8u* const planes[3] = {y, cb, cr};
    const int pitches[3] = {7, 3, 3};
    uint8_t out[14];
    std::fill(out, out + 14, 0xEE);
    EXPECT_EQ(moxiYCbCr422ToCbYCr422_8u_P3C2R(planes, pitches, out, 14, {7, 1}),
              moxWarnSizeNotMultiple);
    // The first pair, Y 1 and 2 with Cb 20 and Cr 30, becomes 20 1 30 2. Bytes 12 and 13 belong to
    // the seventh column and keep their fill.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 14),
              (std::vector<uint8_t>{20, 1, 30, 2, 21, 3, 31, 4, 22, 5, 32, 6, 0xEE, 0xEE}));
    // The merged row is the input here. The reorder swaps the bytes of each pair, so 20 1 30 2
    // becomes 1 20 2 30.
    uint8_t back[14];
    std::fill(back, back + 14, 0xEE);
    EXPECT_EQ(moxiCbYCr422ToYCbCr422_8u_C2R(out, 14, back, 14, {7, 1}), moxOk);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 14),
              (std::vector<uint8_t>{1, 20, 2, 30, 3, 21, 4, 31, 5, 22, 6, 32, 0xEE, 0xEE}));
  }
  // YCrCb422 split: plane 1 from byte 4i+3 (Cb), plane 2 from byte 4i+1 (Cr).
  {
    const uint8_t row[4] = {1, 2, 3, 4};
    uint8_t y[2], p1[1], p2[1];
    Mox8u* const planes[3] = {y, p1, p2};
    const int pitches[3] = {2, 1, 1};
    EXPECT_EQ(moxiYCrCb422ToYCbCr422_8u_C2P3R(row, 4, planes, pitches, {2, 1}), moxOk);
    EXPECT_EQ(y[0], 1);
    EXPECT_EQ(y[1], 3);
    EXPECT_EQ(p1[0], 4);
    EXPECT_EQ(p2[0], 2);
  }
  // A height of 0 or less under the rules that pass it untested writes nothing: moxOk.
  {
    const Buffers src(kYCbCr422, 8, 2, Pitch::Tight, 0, Guard::Bytes, 1, "src");
    Buffers dst(kYCrCb422, 8, 2, Pitch::Tight, 0, Guard::Bytes, 2, "dst");
    // Taken before both calls, so the single check at the end covers height 0 and height -3
    // together.
    dst.planes[0].snapshot();
    EXPECT_EQ(Find("moxiYCbCr422ToYCrCb422_8u_C2R").call(src.op, dst.op, {8, 0}), moxOk);
    EXPECT_EQ(Find("moxiYCbCr422ToYCrCb422_8u_C2R").call(src.op, dst.op, {8, -3}), moxOk);
    EXPECT_TRUE(dst.planes[0].unchanged());
  }
}

// A pitch of 0 for a three-plane source repeats its first row in every output row.
TEST(LayoutConversions, ZeroSourcePitchRepeatsTheFirstRow) {
  const uint8_t y[4] = {1, 2, 3, 4}, cb[2] = {5, 6}, cr[2] = {7, 8};
  const Mox8u* const planes[3] = {y, cb, cr};
  const int pitches[3] = {0, 0, 0};
  // Left without initial values: all three rows have to be written by the call for the comparison
  // to hold.
  uint8_t out[3][8];
  EXPECT_EQ(moxiYCbCr422_8u_P3C2R(planes, pitches, &out[0][0], 8, {4, 3}), moxOk);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(std::vector<uint8_t>(out[r], out[r] + 8),
              (std::vector<uint8_t>{1, 5, 2, 7, 3, 6, 4, 8}));
}

}  // namespace
}  // namespace layouttest

namespace layouttest {
namespace {

// 4:1:1 planes taken to 4:2:0 planes and back give the first chroma planes byte for byte.
TEST(LayoutConversions, Relayout411To420AndBackIsExact) {
  // The width is a multiple of 4 and the height is even, so no columns or rows are left over. A
  // chroma plane has 10 x 6 = 60 samples in 4:1:1 and 20 x 3 = 60 in 4:2:0, so the samples can be
  // rearranged without loss.
  const int w = 40, h = 6;
  // The three buffers have different seeds, pitch kinds and offsets, so the final equality has to
  // come from the two conversions and not from matching fills.
  Buffers src(kP3_411, w, h, Pitch::Padded, 1, Guard::Bytes, 41, "src");
  Buffers mid(kP3_420, w, h, Pitch::Negative, 2, Guard::Bytes, 42, "mid");
  Buffers back(kP2_411, w, h, Pitch::Padded, 3, Guard::Bytes, 43, "back");
  // ASSERT rather than EXPECT, because the second conversion would otherwise read a middle image
  // that was not written.
  ASSERT_EQ(
      moxiYCbCr411ToYCbCr420_8u_P3R(src.op.cplanes(), src.op.pitch, mid.op.p, mid.op.pitch, {w, h}),
      moxOk);
  ASSERT_EQ(
      moxiYCbCr420ToYCbCr411_8u_P3P2R(mid.op.cplanes(), mid.op.pitch, back.op.p[0],
                                      back.op.pitch[0], back.op.p[1], back.op.pitch[1], {w, h}),
      moxOk);
  EXPECT_EQ(back.planes[0].region(), src.planes[0].region());
  for (int y = 0; y < h; ++y)
    for (int j = 0; j < w / 4; ++j) {
      // The source has separate Cb and Cr planes and the result interleaves them, so sample j of
      // planes 1 and 2 is found at bytes 2j and 2j+1 of one row.
      EXPECT_EQ(back.planes[1].row(y)[2 * j], src.planes[1].row(y)[j]) << y << " " << j;
      EXPECT_EQ(back.planes[1].row(y)[2 * j + 1], src.planes[2].row(y)[j]) << y << " " << j;
    }
}

}  // namespace
}  // namespace layouttest

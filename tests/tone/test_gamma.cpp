// The BT.709 gamma exports: the tables and worked values, every layout and type against the
// scalar reference, both 16-bit ways, errors in order, and the 16-bit table's allocation.
#include <gtest/gtest.h>

#include <xmmintrin.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "support/test_core.h"
#include "tone/gamma_reference.h"

namespace {

using moxtest::Pitch;
using moxtest::Plane;
using moxtest::Planes;

// The values index the string array in Name, so both lists must keep the same order.
enum class Layout { C3R, C3IR, AC4R, AC4IR, P3R, IP3R };
const char* Name(Layout l) {
  static const char* names[] = {"C3R", "C3IR", "AC4R", "AC4IR", "P3R", "IP3R"};
  return names[static_cast<int>(l)];
}
bool InPlace(Layout l) { return l == Layout::C3IR || l == Layout::AC4IR || l == Layout::IP3R; }
bool Planar(Layout l) { return l == Layout::P3R || l == Layout::IP3R; }
// Samples per pixel within one row of one plane. CheckLayout sizes its rows with it and uses the
// value 4 to recognise the rows that have a fourth channel to skip.
int Stride(Layout l) { return Planar(l) ? 1 : (l == Layout::AC4R || l == Layout::AC4IR ? 4 : 3); }

// The six exports of one direction and type behind one call shape; the integer forms ignore the
// range.
template <class T>
struct GammaSet {
  // Selects the direction of the reference in Expected. It must agree with the exports stored
  // below, since nothing else ties the two together.
  bool fwd;
  const char* name;
  // The macros fill the members by position: c3r, ac4r, c3ir, ac4ir, p3r, ip3r. That differs from
  // the order of the macro arguments, so moving a member means moving its lambda too.
  std::function<MoxResult(const T*, int, T*, int, MoxImageSize, float, float)> c3r, ac4r;
  std::function<MoxResult(T*, int, MoxImageSize, float, float)> c3ir, ac4ir;
  std::function<MoxResult(const T* const*, int, T* const*, int, MoxImageSize, float, float)> p3r;
  std::function<MoxResult(T* const*, int, MoxImageSize, float, float)> ip3r;
};

// A set from its six exports, in the order C3R, C3IR, AC4R, AC4IR, P3R, IP3R.
#define INT_SET(fwd, T, name, c3r, c3ir, ac4r, ac4ir, p3r, ip3r)                           \
  GammaSet<T> {                                                                            \
    fwd, name,                                                                             \
        [](const T* s, int sp, T* d, int dp, MoxImageSize z, float, float) {               \
          return c3r(s, sp, d, dp, z);                                                     \
        },                                                                                 \
        [](const T* s, int sp, T* d, int dp, MoxImageSize z, float, float) {               \
          return ac4r(s, sp, d, dp, z);                                                    \
        },                                                                                 \
        [](T* d, int dp, MoxImageSize z, float, float) { return c3ir(d, dp, z); },         \
        [](T* d, int dp, MoxImageSize z, float, float) { return ac4ir(d, dp, z); },        \
        [](const T* const* s, int sp, T* const* d, int dp, MoxImageSize z, float, float) { \
          return p3r(s, sp, d, dp, z);                                                     \
        },                                                                                 \
        [](T* const* d, int dp, MoxImageSize z, float, float) { return ip3r(d, dp, z); }   \
  }

// Takes its exports in the same order as INT_SET but needs no type. Its lambdas pass lo and hi on,
// so generic code can call float and integer sets with identical arguments.
#define FLOAT_SET(fwd, name, c3r, c3ir, ac4r, ac4ir, p3r, ip3r)                              \
  GammaSet<float> {                                                                          \
    fwd, name,                                                                               \
        [](const float* s, int sp, float* d, int dp, MoxImageSize z, float lo, float hi) {   \
          return c3r(s, sp, d, dp, z, lo, hi);                                               \
        },                                                                                   \
        [](const float* s, int sp, float* d, int dp, MoxImageSize z, float lo, float hi) {   \
          return ac4r(s, sp, d, dp, z, lo, hi);                                              \
        },                                                                                   \
        [](float* d, int dp, MoxImageSize z, float lo, float hi) {                           \
          return c3ir(d, dp, z, lo, hi);                                                     \
        },                                                                                   \
        [](float* d, int dp, MoxImageSize z, float lo, float hi) {                           \
          return ac4ir(d, dp, z, lo, hi);                                                    \
        },                                                                                   \
        [](const float* const* s, int sp, float* const* d, int dp, MoxImageSize z, float lo, \
           float hi) { return p3r(s, sp, d, dp, z, lo, hi); },                               \
        [](float* const* d, int dp, MoxImageSize z, float lo, float hi) {                    \
          return ip3r(d, dp, z, lo, hi);                                                     \
        }                                                                                    \
  }

// The forward set comes first, then the inverse, so a loop over the vector runs a check in both
// directions.
std::vector<GammaSet<uint8_t>> Sets8() {
  return {INT_SET(true, Mox8u, "GammaFwd_8u", moxiGammaFwd_8u_C3R, moxiGammaFwd_8u_C3IR,
                  moxiGammaFwd_8u_AC4R, moxiGammaFwd_8u_AC4IR, moxiGammaFwd_8u_P3R,
                  moxiGammaFwd_8u_IP3R),
          INT_SET(false, Mox8u, "GammaInv_8u", moxiGammaInv_8u_C3R, moxiGammaInv_8u_C3IR,
                  moxiGammaInv_8u_AC4R, moxiGammaInv_8u_AC4IR, moxiGammaInv_8u_P3R,
                  moxiGammaInv_8u_IP3R)};
}
std::vector<GammaSet<uint16_t>> Sets16() {
  return {INT_SET(true, Mox16u, "GammaFwd_16u", moxiGammaFwd_16u_C3R, moxiGammaFwd_16u_C3IR,
                  moxiGammaFwd_16u_AC4R, moxiGammaFwd_16u_AC4IR, moxiGammaFwd_16u_P3R,
                  moxiGammaFwd_16u_IP3R),
          INT_SET(false, Mox16u, "GammaInv_16u", moxiGammaInv_16u_C3R, moxiGammaInv_16u_C3IR,
                  moxiGammaInv_16u_AC4R, moxiGammaInv_16u_AC4IR, moxiGammaInv_16u_P3R,
                  moxiGammaInv_16u_IP3R)};
}
std::vector<GammaSet<float>> Sets32() {
  return {FLOAT_SET(true, "GammaFwd_32f", moxiGammaFwd_32f_C3R, moxiGammaFwd_32f_C3IR,
                    moxiGammaFwd_32f_AC4R, moxiGammaFwd_32f_AC4IR, moxiGammaFwd_32f_P3R,
                    moxiGammaFwd_32f_IP3R),
          FLOAT_SET(false, "GammaInv_32f", moxiGammaInv_32f_C3R, moxiGammaInv_32f_C3IR,
                    moxiGammaInv_32f_AC4R, moxiGammaInv_32f_AC4IR, moxiGammaInv_32f_P3R,
                    moxiGammaInv_32f_IP3R)};
}

// Overloads picked by the sample type let CheckLayout use one name for every T. The unnamed range
// parameters give the integer versions the same call shape as the float one.
uint8_t Expected(bool fwd, uint8_t v, float, float) { return gammaref::Table8(fwd, v); }
uint16_t Expected(bool fwd, uint16_t v, float, float) { return gammaref::Value16(fwd, v); }
float Expected(bool fwd, float v, float lo, float hi) {
  return gammaref::ValueFloat(fwd, v, lo, hi);
}

template <class T>
std::vector<T> RandomSamples(size_t n, uint32_t seed, float lo, float hi) {
  moxtest::Rng rng(seed);
  std::vector<T> v(n);
  for (auto& x : v) {
    if constexpr (std::is_same_v<T, float>) {
      // Mostly inside the range, some below and above it.
      const float u = static_cast<float>(rng.next() >> 8) * (1.0f / 16777216.0f);
      // As u goes from 0 to 1 the factor goes from -0.2 to 1.2, so samples overshoot the range by
      // a fifth of its width on both sides. With lo = -2.5 and hi = 7.25 they run from -4.45 to
      // 9.2.
      x = lo + (hi - lo) * (u * 1.4f - 0.2f);
    } else {
      // The cast keeps the low bits of the shifted draw: bits 7 to 14 for an 8-bit sample, 7 to 22
      // for a 16-bit one.
      x = static_cast<T>(rng.next() >> 7);
    }
  }
  return v;
}

template <class T>
std::vector<uint8_t> Bytes(const std::vector<T>& v) {
  // The object representation is copied, so a later comparison of two such vectors is bit for bit,
  // even for floats.
  std::vector<uint8_t> b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}
template <class T>
std::vector<T> Values(const std::vector<uint8_t>& b) {
  // The size of b must be a whole multiple of sizeof(T), because the copy length comes from b.
  // Using memcpy also means the bytes need no alignment for T.
  std::vector<T> v(b.size() / sizeof(T));
  std::memcpy(v.data(), b.data(), b.size());
  return v;
}

// One call of one export on a w x h region: random source, destination prefilled, then the
// converted channels compared with the reference, the fourth AC4 channel and every guard byte
// checked, the source of out-of-place forms left alone. srcPad and dstPad lengthen the padded
// pitches by that many bytes (an odd count puts every other row at an odd address).
template <class T>
void CheckLayout(const GammaSet<T>& set, Layout layout, int w, int h, Pitch kind, int misalign,
                 float lo = 0.0f, float hi = 1.0f, moxtest::Guard guard = moxtest::Guard::Bytes,
                 int srcPad = 0, int dstPad = 0) {
  SCOPED_TRACE(std::string(set.name) + "_" + Name(layout) + " " + std::to_string(w) + "x" +
               std::to_string(h) + " " + moxtest::PitchName(kind) + " misalign " +
               std::to_string(misalign) + " " + moxtest::GuardName(guard) + " pads " +
               std::to_string(srcPad) + "," + std::to_string(dstPad));
  const int stride = Stride(layout);
  const int planes = Planar(layout) ? 3 : 1;
  const int rowBytes = w * stride * static_cast<int>(sizeof(T));
  const MoxImageSize size{w, h};
  // One entry per plane: three planes with w samples to a row, or a single plane with 3w or 4w.
  std::vector<int> rb(planes, rowBytes), rows(planes, h);
  Planes src(rb, rows, kind, misalign, 11, srcPad, guard),
      dst(rb, rows, kind, misalign, 23, dstPad, guard);
  std::vector<std::vector<T>> in(planes), before(planes);
  for (int k = 0; k < planes; ++k) {
    // A different seed for each plane gives the planes different contents, so an export that mixed
    // up its planes would be noticed.
    in[k] = RandomSamples<T>(static_cast<size_t>(w) * stride * h, 100 + k, lo, hi);
    src.planes[k].fill(Bytes(in[k]));
    // The prefilled destination is saved before the call: it supplies the expected fourth channel
    // of AC4R and the proof that in-place calls leave dst alone.
    before[k] = Values<T>(dst.planes[k].region());
  }
  const std::vector<uint8_t> srcCopy0 = src.planes[0].region();
  MoxResult r = moxOk;
  T* s0 = reinterpret_cast<T*>(src.planes[0].data());
  T* d0 = reinterpret_cast<T*>(dst.planes[0].data());
  // Entries past the plane count stay null; the packed layouts use s0 and d0 instead.
  T *sp[3] = {}, *dp[3] = {};
  for (int k = 0; k < planes; ++k) {
    sp[k] = reinterpret_cast<T*>(src.planes[k].data());
    dp[k] = reinterpret_cast<T*>(dst.planes[k].data());
  }
  // The planar exports take one pitch for all source planes and one for all destination planes, so
  // plane 0 speaks for the others.
  const int sPitch = src.planes[0].pitch(), dPitch = dst.planes[0].pitch();
  switch (layout) {
    case Layout::C3R:
      r = set.c3r(s0, sPitch, d0, dPitch, size, lo, hi);
      break;
    case Layout::AC4R:
      r = set.ac4r(s0, sPitch, d0, dPitch, size, lo, hi);
      break;
    case Layout::C3IR:
      // In-place forms work on the source planes; dst is still allocated but not passed, and is
      // checked at the end.
      r = set.c3ir(s0, sPitch, size, lo, hi);
      break;
    case Layout::AC4IR:
      r = set.ac4ir(s0, sPitch, size, lo, hi);
      break;
    case Layout::P3R:
      r = set.p3r(sp, sPitch, dp, dPitch, size, lo, hi);
      break;
    case Layout::IP3R:
      r = set.ip3r(sp, sPitch, size, lo, hi);
      break;
  }
  // A fatal failure here leaves only CheckLayout, so the calling test goes on with its next
  // combination.
  ASSERT_EQ(r, moxOk);
  const bool inPlace = InPlace(layout);
  for (int k = 0; k < planes; ++k) {
    Planes& out = inPlace ? src : dst;
    const std::vector<T> got = Values<T>(out.planes[k].region());
    // Start from what the output buffer held before the call: the random input for in-place forms,
    // the prefill for the others.
    std::vector<T> want = inPlace ? in[k] : before[k];
    for (size_t i = 0; i < want.size(); ++i) {
      // Samples 3, 7, 11 and so on keep their earlier content in want, so a write to the fourth
      // channel shows up as a mismatch.
      if (stride == 4 && i % 4 == 3) continue;  // never written
      want[i] = Expected(set.fwd, in[k][i], lo, hi);
    }
    // Bytes are compared, not values, so a float result must also match the reference in the sign
    // of a zero.
    ASSERT_TRUE(moxtest::BytesEqual(Bytes(got), Bytes(want), rowBytes, sizeof(T) * stride))
        << "plane " << k;
  }
  EXPECT_TRUE(src.guardsIntact());
  EXPECT_TRUE(dst.guardsIntact());
  if (!inPlace) EXPECT_EQ(src.planes[0].region(), srcCopy0);
  // No in-place export was given dst, so it must still hold its prefill.
  if (inPlace) EXPECT_TRUE(dst.planes[0].region() == Bytes(before[0]));
}

const Layout kLayouts[] = {Layout::C3R,   Layout::C3IR, Layout::AC4R,
                           Layout::AC4IR, Layout::P3R,  Layout::IP3R};

TEST(Gamma, EightBitTablesAgainstTheCurves) {
  // Literal pairs that do not depend on the reference header. The slope 4.5 puts input 1 at 4.5
  // and input 3 at 13.5; the entries 4 and 14 pin down which way each half is rounded.
  const int at[] = {0, 1, 2, 3, 4, 5, 8, 16, 32, 64, 128, 192, 254, 255};
  const uint8_t fwd[] = {0, 4, 9, 14, 18, 23, 34, 55, 85, 125, 180, 221, 255, 255};
  const uint8_t inv[] = {0, 0, 0, 1, 1, 1, 2, 4, 7, 20, 67, 145, 253, 255};
  std::vector<uint8_t> all(256 * 3);
  // A row of 256 grey pixels: pixel i has the value i in all three channels, and 256 * 3 bytes
  // give the pitch of 768.
  for (int i = 0; i < 256 * 3; ++i) all[i] = static_cast<uint8_t>(i / 3);
  for (bool forward : {true, false}) {
    std::vector<uint8_t> out(all.size());
    const MoxResult r = forward ? moxiGammaFwd_8u_C3R(all.data(), 768, out.data(), 768, {256, 1})
                                : moxiGammaInv_8u_C3R(all.data(), 768, out.data(), 768, {256, 1});
    ASSERT_EQ(r, moxOk);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(out[3 * i], gammaref::Table8(forward, i)) << forward << " " << i;
      EXPECT_EQ(out[3 * i + 2], out[3 * i]);
    }
    for (size_t j = 0; j < sizeof at / sizeof at[0]; ++j)
      EXPECT_EQ(out[3 * at[j]], forward ? fwd[j] : inv[j]) << at[j];
  }
}

// The 16-bit values through both ways: a one-pixel image (direct) and a 148 x 148 image (table).
std::vector<uint16_t> Run16(bool forward, const std::vector<uint16_t>& values, bool table) {
  // The table run needs more than 65536 samples, and 148 * 148 * 3 = 65712 is just above that. In
  // the direct run w is the number of values, not of pixels.
  const int w = table ? 148 * 148 : static_cast<int>(values.size());
  std::vector<uint16_t> in(static_cast<size_t>(w) * 3, 0), out(in.size(), 0);
  // The values fill consecutive samples, so they spread over all three channels; the rest of the
  // image stays zero.
  for (size_t i = 0; i < values.size(); ++i) in[i] = values[i];
  const int pitch = w * 6;
  // Enough pixels to hold all values: 11 values give 11 / 3 + 1 = 4 pixels, or 12 samples, and the
  // buffer has room for 33.
  const MoxImageSize size = table ? MoxImageSize{148, 148} : MoxImageSize{w / 3 + 1, 1};
  const int p = table ? 148 * 6 : pitch;
  const MoxResult r = forward ? moxiGammaFwd_16u_C3R(in.data(), p, out.data(), p, size)
                              : moxiGammaInv_16u_C3R(in.data(), p, out.data(), p, size);
  EXPECT_EQ(r, moxOk);
  // Drops the padding samples so that the result lines up with the expected list.
  out.resize(values.size());
  return out;
}

TEST(Gamma, SixteenBitWorkedValuesBothWays) {
  // 1179 is still on the straight part: 1179 * 4.5 = 5305.5, expected as 5306. For 1180 the line
  // would give 5310, but 5326 is expected, so this pair marks where the curve takes over.
  const std::vector<uint16_t> fwdIn = {1, 2, 3, 5, 100, 1179, 1180, 32768, 57371, 65534, 65535};
  const std::vector<uint16_t> fwdOut = {4, 9, 14, 22, 450, 5306, 5326, 46236, 61350, 65535, 65535};
  // The inverse changes over between 5321 and 5322: 5321 / 4.5 = 1182.4 gives 1182, while the next
  // input gives the smaller 1179. The output falls there, so it must not be assumed to be
  // monotonic.
  const std::vector<uint16_t> invIn = {3, 100, 5321, 5322, 32768, 55477, 65534, 65535};
  const std::vector<uint16_t> invOut = {1, 22, 1182, 1179, 17013, 46914, 65533, 65535};
  for (bool table : {false, true}) {
    SCOPED_TRACE(table ? "table" : "direct");
    EXPECT_EQ(Run16(true, fwdIn, table), fwdOut);
    EXPECT_EQ(Run16(false, invIn, table), invOut);
  }
}

TEST(Gamma, SixteenBitEveryValueBothWays) {
  std::vector<uint16_t> every(65536);
  for (int v = 0; v < 65536; ++v) every[v] = static_cast<uint16_t>(v);
  for (bool forward : {true, false}) {
    // Table: three 256 x 256 planes. Direct: the values in runs of 21845 pixels (65535 samples).
    std::vector<uint16_t> a(every), b(every), c(every);
    // Three planes of 65536 samples make 196608 in one call, well over the limit for the direct
    // way. The pitch of 512 is 256 samples of two bytes.
    Mox16u* planes[3] = {a.data(), b.data(), c.data()};
    ASSERT_EQ(forward ? moxiGammaFwd_16u_IP3R(planes, 512, {256, 256})
                      : moxiGammaInv_16u_IP3R(planes, 512, {256, 256}),
              moxOk);
    // Room for two runs of 65535 samples. The first run converts the values 0 to 65534; the second
    // begins with 65535 and then converts zeros, which are not compared.
    std::vector<uint16_t> direct(65536 + 65534);
    std::memcpy(direct.data(), every.data(), 65536 * 2);
    for (int part = 0; part < 2; ++part) {
      Mox16u* p = direct.data() + part * 65535;
      ASSERT_EQ(forward ? moxiGammaFwd_16u_C3IR(p, 65535 * 2, {21845, 1})
                        : moxiGammaInv_16u_C3IR(p, 65535 * 2, {21845, 1}),
                moxOk);
    }
    for (int v = 0; v < 65536; ++v) {
      const uint16_t want = gammaref::Value16(forward, v);
      ASSERT_EQ(a[v], want) << forward << " table " << v;
      ASSERT_EQ(c[v], want);
      ASSERT_EQ(direct[v], want) << forward << " direct " << v;
    }
  }
}

// Under each SSE rounding mode the 16-bit float step and the float results follow the caller's
// mode; the export leaves the control word as it found it.
__attribute__((noinline)) std::vector<uint16_t> Reference16(bool fwd) {
  // Kept out of line so that the float work stays inside the call. Inlined, it could be moved
  // across _mm_setcsr, which compilers do not treat as a barrier for float arithmetic, and be
  // computed in another mode.
  std::vector<uint16_t> v(65536);
  for (int i = 0; i < 65536; ++i) v[i] = gammaref::Value16(fwd, i);
  return v;
}
__attribute__((noinline)) std::vector<float> ReferenceFloat(bool fwd,
                                                            const std::vector<float>& in) {
  std::vector<float> v;
  // The range must be the one that FollowsTheCallersRoundingMode passes to the float exports.
  for (float x : in) v.push_back(gammaref::ValueFloat(fwd, x, -0.5f, 3.0f));
  return v;
}

TEST(Gamma, FollowsTheCallersRoundingMode) {
  // The whole control word is saved, and only its rounding bits are replaced below, so masks and
  // flush settings stay as they were.
  const unsigned saved = _mm_getcsr();
  for (unsigned mode : {_MM_ROUND_DOWN, _MM_ROUND_UP, _MM_ROUND_TOWARD_ZERO}) {
    for (bool fwd : {true, false}) {
      std::vector<uint16_t> all(65536);
      for (int i = 0; i < 65536; ++i) all[i] = static_cast<uint16_t>(i);
      std::vector<uint16_t> viaTable = all, direct = all;
      std::vector<float> floats(3000);
      // The inputs run from -0.7 to about 3.2 and so leave the range -0.5 to 3.0 at both ends.
      // They are computed before the mode changes, which keeps them the same for all modes.
      for (size_t i = 0; i < floats.size(); ++i) floats[i] = -0.7f + 0.0013f * i;
      std::vector<float> outF = floats;
      // The same plane is passed three times, so each sample goes through the curve three times;
      // the expected values are composed to match further down.
      Mox16u* planes[3] = {viaTable.data(), viaTable.data(), viaTable.data()};
      // From here to the restore, float code runs in the tested mode: first the exports, then the
      // references.
      _mm_setcsr((saved & ~_MM_ROUND_MASK) | mode);
      const MoxResult r1 = fwd ? moxiGammaFwd_16u_IP3R(planes, 2 * 65536, {65536, 1})
                               : moxiGammaInv_16u_IP3R(planes, 2 * 65536, {65536, 1});
      MoxResult r2 = moxOk;
      // The added samples are zero and only complete the second run; they are cut off again before
      // the comparison.
      direct.resize(2 * 65535);  // two runs of 21845 pixels (65535 samples each): direct
      for (int part = 0; part < 2 && r2 == moxOk; ++part) {
        Mox16u* p = direct.data() + part * 65535;
        r2 = fwd ? moxiGammaFwd_16u_C3IR(p, 6 * 21845, {21845, 1})
                 : moxiGammaInv_16u_C3IR(p, 6 * 21845, {21845, 1});
      }
      direct.resize(65536);
      const MoxResult r3 = fwd ? moxiGammaFwd_32f_C3IR(outF.data(), 12000, {1000, 1}, -0.5f, 3.0f)
                               : moxiGammaInv_32f_C3IR(outF.data(), 12000, {1000, 1}, -0.5f, 3.0f);
      // Read straight after the exports, before the references run, so that a mode changed by an
      // export is seen.
      const unsigned during = _mm_getcsr();
      const std::vector<uint16_t> want = Reference16(fwd);
      const std::vector<float> wantF = ReferenceFloat(fwd, floats);
      // Restored before any assertion, because a failing ASSERT returns at once and would leave
      // the changed mode to later tests.
      _mm_setcsr(saved);
      SCOPED_TRACE("mode " + std::to_string(mode) + (fwd ? " forward" : " inverse"));
      ASSERT_EQ(r1, moxOk);
      ASSERT_EQ(r2, moxOk);
      ASSERT_EQ(r3, moxOk);
      EXPECT_EQ(during & _MM_ROUND_MASK, mode);
      // IP3R with one plane three times applies the curve three times: compare the direct run.
      EXPECT_EQ(direct, want);
      EXPECT_EQ(outF, wantF);
      // Here the reference runs again in the saved mode. If both modes gave equal results, the
      // comparisons above would prove nothing about following the caller.
      EXPECT_NE(want, Reference16(fwd)) << "the mode changes some 16-bit results";
      EXPECT_NE(wantF, ReferenceFloat(fwd, floats)) << "and some float results";
      std::vector<uint16_t> thrice(65536);
      // want holds the result for each possible input, so looking up its own output twice more
      // gives three passes in a row.
      for (int i = 0; i < 65536; ++i) thrice[i] = want[want[want[i]]];
      EXPECT_EQ(viaTable, thrice);
    }
  }
}

TEST(Gamma, EveryLayoutAgainstTheReference) {
  struct Geometry {
    int w, h;
    Pitch kind;
    int misalign;
  };
  // The offsets are multiples of 4, fit for floats as they stand. The 8-bit loop adds 1 to make
  // them odd, and the 16-bit loop adds 2 to keep them even but not divisible by 4.
  const Geometry small[] = {{1, 1, Pitch::Tight, 0},
                            {7, 3, Pitch::Padded, 4},
                            {33, 2, Pitch::Tight, 8},
                            {16, 5, Pitch::Padded, 12}};
  for (const auto& set : Sets8())
    for (Layout l : kLayouts)
      for (const auto& g : small) CheckLayout(set, l, g.w, g.h, g.kind, g.misalign + 1);
  for (const auto& set : Sets16()) {
    for (Layout l : kLayouts) {
      for (const auto& g : small) CheckLayout(set, l, g.w, g.h, g.kind, g.misalign + 2);
      // 3 * w * h = 65535 (direct) and 65538 (table).
      CheckLayout(set, l, 5, 4369, Pitch::Padded, 2);
      CheckLayout(set, l, 2, 10923, Pitch::Tight, 0);
    }
  }
  for (const auto& set : Sets32()) {
    for (Layout l : kLayouts) {
      for (const auto& g : small) CheckLayout(set, l, g.w, g.h, g.kind, g.misalign);
      // A range other than [0, 1], so that the scaling by lo and hi is exercised in every layout.
      CheckLayout(set, l, 9, 2, Pitch::Padded, 4, -2.5f, 7.25f);
    }
  }
}

// Odd byte pitches (and odd row addresses) of the 16-bit and float exports: samples at odd
// addresses are read and written whole, on both 16-bit ways, with the same results.
TEST(Gamma, OddPitchesAgainstTheReference) {
  struct Geometry {
    int w, h, misalign, srcPad, dstPad;
  };
  // The rows make first only the source pitch odd, then only the destination pitch, then both
  // together with an odd start address. In-place forms use the source pad alone.
  const Geometry odd[] = {{16, 2, 0, 1, 0}, {5, 3, 0, 0, 3}, {9, 4, 1, 7, 5}, {1, 2, 3, 1, 1}};
  for (const auto& set : Sets16()) {
    for (Layout l : kLayouts) {
      for (const auto& g : odd) {
        CheckLayout(set, l, g.w, g.h, Pitch::Padded, g.misalign, 0, 1, moxtest::Guard::Bytes,
                    g.srcPad, g.dstPad);
      }
      // 3 * 149 * 149 = 66603 samples, more than 65536.
      CheckLayout(set, l, 149, 149, Pitch::Padded, 1, 0, 1, moxtest::Guard::Bytes, 1, 3);  // table
    }
  }
  for (const auto& set : Sets32()) {
    for (Layout l : kLayouts) {
      for (const auto& g : odd) {
        CheckLayout(set, l, g.w, g.h, Pitch::Padded, g.misalign, -0.5f, 2.0f, moxtest::Guard::Bytes,
                    g.srcPad, g.dstPad);
      }
    }
  }
}

// Regions against inaccessible pages: nothing is read or written past either end. The rows are
// split into blocks of 12 samples (float forms only) and 8 samples, then single samples (C3 and
// planar rows), or into blocks of 4 pixels (float forms only), pairs and single pixels (AC4
// rows); the widths from those steps end a row in each of those ways. The float forms run over
// [0, 1] and over a range of their own, which take different chains.
TEST(Gamma, NothingTouchedPastTheRegion) {
  const std::vector<int> widths = moxtest::PageWidths({12, 8, 4, 2, 1});
  // One guard kind catches access beyond the end of a region, the other access before its start.
  // Such an access faults at once instead of failing a comparison.
  for (moxtest::Guard guard : {moxtest::Guard::PageAfter, moxtest::Guard::PageBefore}) {
    for (Layout l : kLayouts) {
      for (int w : widths) {
        for (const auto& set : Sets8()) CheckLayout(set, l, w, 3, Pitch::Tight, 0, 0, 1, guard);
        for (const auto& set : Sets16()) CheckLayout(set, l, w, 3, Pitch::Padded, 0, 0, 1, guard);
        for (const auto& set : Sets32()) {
          CheckLayout(set, l, w, 3, Pitch::Tight, 0, 0, 1, guard);
          CheckLayout(set, l, w, 2, Pitch::Padded, 0, -0.5f, 2.0f, guard);
        }
      }
      // The widths above stay too small for the table way, so a large image is added for the
      // 16-bit sets.
      for (const auto& set : Sets16()) CheckLayout(set, l, 149, 149, Pitch::Tight, 0, 0, 1, guard);
    }
  }
}

TEST(Gamma, FloatRangeExamplesAndNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One sample on the straight part, one at the top of the range and one below it. The last must
  // come out as -4.5: values under lo are not clamped but continue along the line.
  float px[3] = {0.01f, 1.0f, -1.0f};
  ASSERT_EQ(moxiGammaFwd_32f_C3IR(px, 12, {1, 1}, 0.0f, 1.0f), moxOk);
  // The product is formed in double and rounded to float once; a float multiplication could differ
  // in the last bit.
  EXPECT_EQ(px[0], static_cast<float>(static_cast<double>(0.01f) * 4.5));
  EXPECT_EQ(px[1], 1.0f);
  EXPECT_EQ(px[2], -4.5f);
  // The NaN sits between two ordinary samples to show that it stays NaN and does not spread to the
  // first one.
  float q[3] = {0.5f, nan, 0.2f};
  ASSERT_EQ(moxiGammaInv_32f_C3IR(q, 12, {1, 1}, 0.0f, 1.0f), moxOk);
  EXPECT_FALSE(std::isnan(q[0]));
  EXPECT_TRUE(std::isnan(q[1]));
  // A NaN bound is not rejected: the call succeeds and all three samples become NaN, whichever
  // bound it is.
  for (int which = 0; which < 2; ++which) {
    float s[3] = {0.0f, 0.5f, 1.0f};
    const float lo = which == 0 ? nan : 0.0f, hi = which == 0 ? 1.0f : nan;
    ASSERT_EQ(moxiGammaFwd_32f_C3IR(s, 12, {1, 1}, lo, hi), moxOk);
    for (float v : s) EXPECT_TRUE(std::isnan(v));
  }
}

TEST(Gamma, SamePlaneTwiceIsConvertedTwice) {
  std::vector<uint8_t> a = {1, 3, 64, 200}, b = {5, 6, 7, 8};
  // Each plane entry is converted in turn even if two of them are the same buffer: in plane a,
  // sample 1 becomes 4 in the first pass and 18 in the second. Plane b is converted once.
  Mox8u* planes[3] = {a.data(), a.data(), b.data()};
  ASSERT_EQ(moxiGammaFwd_8u_IP3R(planes, 4, {4, 1}), moxOk);
  for (int i = 0; i < 4; ++i) {
    // The export has overwritten a, so the inputs are repeated here; those of b are rebuilt as 5 +
    // i.
    const uint8_t orig[] = {1, 3, 64, 200};
    EXPECT_EQ(a[i], gammaref::Table8(true, gammaref::Table8(true, orig[i])));
    EXPECT_EQ(b[i], gammaref::Table8(true, 5 + i));
  }
}

TEST(Gamma, PairedExportGivesTheSameBytesOnBothPaths) {
  moxtest::SameOnBothPaths([] {
    // Built and filled anew inside the callback, because the export converts in place and a second
    // run must start from the same bytes. The width is 21 pixels of four bytes.
    Plane p(4 * 21, 3, Pitch::Padded, 3, 5);
    p.fill(9);
    EXPECT_EQ(moxiGammaFwd_8u_AC4IR(p.data(), p.pitch(), {21, 3}), moxOk);
    return p.region();
  });
}

// Every result code in order, nothing written: each row lists the arguments of one call and
// the code it must return.
TEST(Gamma, ResultCodesInOrder) {
  // nullA stands for the source or the in-place argument, nullB for the destination. For planar
  // forms these null the pointer arrays themselves, while nullPlane clears one entry inside an
  // array.
  struct Case {
    bool nullA, nullB;
    int nullPlane;  // -1 none, 0..2 a source plane, 3..5 a destination plane
    int w, h, srcPitch, dstPitch;
    float lo, hi;
    MoxResult want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Most rows contain several errors at once, and the code expected is that of the check that
  // comes first: range, then pointers, size and pitch. A width of 0 with a source pitch of 0 gives
  // moxErrBadSize, for instance. A NaN bound does not count as an empty range.
  const Case cases[] = {
      {true, false, -1, 4, 2, 64, 64, 0, 1, moxErrNullPointer},
      {false, true, -1, 0, 2, 64, 64, 0, 1, moxErrNullPointer},
      {false, false, 1, 0, 2, 64, 64, 0, 1, moxErrNullPointer},
      {false, false, 4, 0, 2, 0, 0, 0, 1, moxErrNullPointer},
      {false, false, -1, 0, 2, 0, 64, 0, 1, moxErrBadSize},
      {false, false, -1, 4, -1, 0, 64, 0, 1, moxErrBadSize},
      {false, false, -1, 4, 2, 0, 64, 0, 1, moxErrBadPitch},
      {false, false, -1, 4, 1, 64, -64, 0, 1, moxErrBadPitch},
      {false, false, -1, 4, 2, -64, 64, 0, 1, moxErrBadPitch},
      {true, true, 0, 0, 0, 0, 0, 1, 1, moxErrEmptyRange},  // float only: before the pointers
      {true, true, 0, 0, 0, 0, 0, 2, 1, moxErrEmptyRange},
      {false, false, -1, 4, 2, 64, 64, nan, 1, moxOk},
      {false, false, -1, 4, 2, 64, 64, 0, 1, moxOk},
  };
  for (const Case& c : cases) {
    for (const auto& set : Sets32()) {
      for (Layout l : kLayouts) {
        SCOPED_TRACE(std::string(set.name) + "_" + Name(l) + " case w=" + std::to_string(c.w) +
                     " want " + std::to_string(c.want));
        // Six fresh buffers for each call, three for the source and three for the destination.
        // Each has 256 bytes, more than two rows at a pitch of 64.
        std::vector<std::vector<float>> mem(6, std::vector<float>(64, 0.25f));
        const std::vector<std::vector<float>> orig = mem;
        float* sp[3] = {mem[0].data(), mem[1].data(), mem[2].data()};
        float* dp[3] = {mem[3].data(), mem[4].data(), mem[5].data()};
        // The remainder picks the entry within its array: 4 clears dp[1], the middle destination
        // plane.
        if (c.nullPlane >= 0) (c.nullPlane < 3 ? sp : dp)[c.nullPlane % 3] = nullptr;
        const bool planar = Planar(l);
        if (!planar && c.nullPlane >= 0) continue;  // no planes to null
        // In-place forms have no destination, so a case that depends on a destination pointer or
        // on its own destination pitch cannot be expressed.
        if (InPlace(l) && (c.nullB || c.nullPlane >= 3 || c.dstPitch != c.srcPitch)) continue;
        const MoxImageSize size{c.w, c.h};
        MoxResult r = moxOk;
        const float* s = c.nullA ? nullptr : mem[0].data();
        float* d = c.nullB ? nullptr : mem[3].data();
        switch (l) {
          case Layout::C3R:
            r = set.c3r(s, c.srcPitch, d, c.dstPitch, size, c.lo, c.hi);
            break;
          case Layout::AC4R:
            r = set.ac4r(s, c.srcPitch, d, c.dstPitch, size, c.lo, c.hi);
            break;
          case Layout::C3IR:
            r = set.c3ir(c.nullA ? nullptr : mem[0].data(), c.srcPitch, size, c.lo, c.hi);
            break;
          case Layout::AC4IR:
            r = set.ac4ir(c.nullA ? nullptr : mem[0].data(), c.srcPitch, size, c.lo, c.hi);
            break;
          case Layout::P3R:
            r = set.p3r(c.nullA ? nullptr : sp, c.srcPitch, c.nullB ? nullptr : dp, c.dstPitch,
                        size, c.lo, c.hi);
            break;
          case Layout::IP3R:
            r = set.ip3r(c.nullA ? nullptr : sp, c.srcPitch, size, c.lo, c.hi);
            break;
        }
        EXPECT_EQ(r, c.want);
        // A failed call must leave all six buffers as they were, including source planes whose
        // pointers were valid.
        if (c.want != moxOk) EXPECT_EQ(mem, orig);
      }
    }
    // lo != 0 also holds for NaN, so this drops the NaN row as well; the integer forms have no
    // range to test.
    if (c.want == moxErrEmptyRange || c.lo != 0) continue;
    // The integer forms share the checks after the range: one export per type suffices here,
    // the layouts having been covered above.
    std::vector<uint16_t> a(64, 7), b(64, 9);
    const auto a0 = a, b0 = b;
    const MoxImageSize size{c.w, c.h};
    if (c.nullPlane < 0) {
      EXPECT_EQ(moxiGammaInv_16u_AC4R(c.nullA ? nullptr : a.data(), c.srcPitch,
                                      c.nullB ? nullptr : b.data(), c.dstPitch, size),
                c.want);
      std::vector<uint8_t> e(256, 5);
      // Source and destination are the same buffer here, so comparing e afterwards covers both
      // sides of a failed call.
      EXPECT_EQ(moxiGammaFwd_8u_C3R(c.nullA ? nullptr : e.data(), c.srcPitch,
                                    c.nullB ? nullptr : e.data(), c.dstPitch, size),
                c.want);
      if (c.want != moxOk) EXPECT_EQ(e, std::vector<uint8_t>(256, 5));
    }
    if (c.want != moxOk) {
      EXPECT_EQ(a, a0);
      EXPECT_EQ(b, b0);
    }
  }
}

TEST(Gamma, SixteenBitTableAllocationFailure) {
  for (const auto& set : Sets16()) {
    for (Layout l : {Layout::C3R, Layout::IP3R}) {
      SCOPED_TRACE(std::string(set.name) + Name(l));
      // 150 * 150 * 3 = 67500 samples, enough to make the export build its table.
      const int w = 150, h = 150;
      std::vector<uint16_t> src(w * h * 3, 1234), dst(w * h * 3, 77);
      // For the planar form the one buffer is split into three planes of w * h samples that follow
      // each other.
      Mox16u* sp[3] = {src.data(), src.data() + w * h, src.data() + 2 * w * h};
      auto call = [&] {
        return l == Layout::C3R ? set.c3r(src.data(), w * 6, dst.data(), w * 6, {w, h}, 0, 1)
                                : set.ip3r(sp, w * 2, {w, h}, 0, 1);
      };
      const int live = moxtest::LiveBlocks();
      const int allocations = moxtest::ForEachFailedAllocation(
          moxErrNoMemory,
          [&] {
            // Both buffers are refilled because a call that succeeds changes them: C3R writes dst,
            // and IP3R converts src in place.
            std::fill(src.begin(), src.end(), 1234);
            std::fill(dst.begin(), dst.end(), 77);
          },
          call,
          [&] {
            // A call that failed for lack of memory must have written nothing, neither to the
            // destination nor to the planes of the in-place form.
            EXPECT_EQ(dst, std::vector<uint16_t>(dst.size(), 77));
            EXPECT_EQ(src, std::vector<uint16_t>(src.size(), 1234));
          });
      EXPECT_EQ(allocations, 1);
      // The table has one 16-bit entry for each 16-bit value: 65536 * 2 bytes.
      EXPECT_EQ(moxtest::LastMallocLength(), 131072);
      // The block count is back where it started, so the table is released again on success as
      // well as on failure.
      EXPECT_EQ(moxtest::LiveBlocks(), live);
    }
  }
  // At most 65536 samples: no allocation at all.
  std::vector<uint16_t> img(65535, 40000);
  // The first malloc is set to fail, so a hidden allocation would show in the result code as well
  // as in the call count.
  moxtest::FailNthMalloc(1);
  EXPECT_EQ(moxiGammaFwd_16u_C3IR(img.data(), 65535 * 2, {21845, 1}), moxOk);
  EXPECT_EQ(moxtest::MallocCalls(), 0);
  // Set back to 0 so that the failure request does not carry over to later tests.
  moxtest::FailNthMalloc(0);
}

}  // namespace

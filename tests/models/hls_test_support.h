// Test support of the HLS and HSV exports: the reciprocal estimate taken from the same
// instruction as the library (so the references are exact on any processor), the refined
// reciprocal, and the sweep and error order of the 8-bit BGR forms whose operands are
// interleaved pixels or arrays of planes.
#ifndef MOXCC_TESTS_MODELS_HLS_TEST_SUPPORT_H
#define MOXCC_TESTS_MODELS_HLS_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"
#include "support/reference_math.h"
#include "tests/models/model_test_support.h"

namespace hlstest {

// rcpss of x, and one Newton step (r0 + r0) - ((x * r0) * r0) in single precision.
inline float R0(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }
inline float R1(float x) {
  const volatile float r = R0(x);
  const volatile float two = r + r;
  const volatile float xr = x * r;
  const volatile float xrr = xr * r;
  return two - xrr;
}
// Truncation and current-mode conversion by the instructions.
inline int Trunc(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int Current(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }
using moxtest::FromBits;

// Every 8-bit colour (a 4096 x 4096 C3 image) through fwd and back through inv; returns the
// largest channel difference.
inline int RoundTripAll8u(MoxResult (*fwd)(const Mox8u*, int, Mox8u*, int, MoxImageSize),
                          MoxResult (*inv)(const Mox8u*, int, Mox8u*, int, MoxImageSize)) {
  const int w = 4096, h = 4096;
  std::vector<Mox8u> rgb(size_t(w) * h * 3), mid(rgb.size()), back(rgb.size());
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    rgb[3 * i] = Mox8u(i >> 16), rgb[3 * i + 1] = Mox8u(i >> 8), rgb[3 * i + 2] = Mox8u(i);
  }
  EXPECT_EQ(fwd(rgb.data(), 3 * w, mid.data(), 3 * w, {w, h}), moxOk);
  EXPECT_EQ(inv(mid.data(), 3 * w, back.data(), 3 * w, {w, h}), moxOk);
  int worst = 0;
  for (size_t i = 0; i < rgb.size(); ++i) {
    const int diff = rgb[i] > back[i] ? rgb[i] - back[i] : back[i] - rgb[i];
    worst = diff > worst ? diff : worst;
  }
  return worst;
}

// An 8-bit operand: interleaved pixels of n bytes (planar false) or n planes.
struct Operand {
  bool planar;
  int n;
};

// A BGR-side export called with plane arrays (an interleaved operand passes ptrs[0]).
using PlanarCall =
    std::function<MoxResult(const Mox8u* const*, int, Mox8u* const*, int, MoxImageSize)>;

// One pixel of a BGR form: in[4] the source channels (or planes) in order, out[4] the
// destination's; x the index, w the width. `keep3`: a four-byte destination pixel keeps byte 3.
using BytePixelRef = std::function<void(const int in[4], int out[4], int x, int w)>;

struct ByteForm {
  const char* name;
  Operand src, dst;
  PlanarCall call;
  bool keep3 = false;
};

// Reads channel k of pixel x of row y from a packed copy of the operand's planes.
struct PackedOperand {
  Operand op;
  int w;
  std::vector<std::vector<uint8_t>> planes;
  int get(int x, int y, int k) const {
    if (op.planar) return planes[k][size_t(y) * w + x];
    return planes[0][(size_t(y) * w + x) * op.n + k];
  }
  void set(int x, int y, int k, int v) {
    if (op.planar)
      planes[k][size_t(y) * w + x] = uint8_t(v);
    else
      planes[0][(size_t(y) * w + x) * op.n + k] = uint8_t(v);
  }
};

inline moxtest::Planes MakeOperand(const moxtest::Zone& z, const Operand& op, bool isSrc) {
  const int count = op.planar ? op.n : 1;
  const int rowBytes = op.planar ? z.w : z.w * op.n;
  const std::vector<int> rb(count, rowBytes), rows(count, z.h);
  return isSrc ? z.srcPlanes(rb, rows) : z.dstPlanes(rb, rows);
}

inline PackedOperand Pack(const moxtest::Planes& p, const Operand& op, int w) {
  PackedOperand o{op, w, {}};
  for (const auto& q : p.planes) o.planes.push_back(q.region());
  return o;
}

// The zone sweep of a BGR form: `fill(px[4], index)` may set source pixels (through the packed
// copy, written back before the call); expects every destination byte from `ref`, the rest as
// it was, the source unchanged, guards intact.
inline void SweepByteForm(const ByteForm& f, const BytePixelRef& ref,
                          const std::function<void(int*, int)>& fill) {
  moxtest::SweepAxes axes = modeltest::ModelAxes();
  axes.pitches = {moxtest::Pitch::Tight, moxtest::Pitch::Padded};  // pitches below 1 are errors
  moxtest::Sweep(f.name, axes, [&](const moxtest::Zone& z) {
    moxtest::Planes src = MakeOperand(z, f.src, true), dst = MakeOperand(z, f.dst, false);
    PackedOperand in = Pack(src, f.src, z.w);
    for (int y = 0; y < z.h; ++y)
      for (int x = 0; x < z.w; ++x) {
        int px[4] = {0, 0, 0, 0};
        for (int k = 0; k < f.src.n; ++k) px[k] = in.get(x, y, k);
        fill(px, y * z.w + x);
        for (int k = 0; k < f.src.n; ++k) in.set(x, y, k, px[k]);
      }
    for (size_t k = 0; k < src.planes.size(); ++k) src.planes[k].fill(in.planes[k]);
    PackedOperand want = Pack(dst, f.dst, z.w);
    for (int y = 0; y < z.h; ++y)
      for (int x = 0; x < z.w; ++x) {
        int px[4] = {0, 0, 0, 0}, out[4] = {0, 0, 0, 0};
        for (int k = 0; k < f.src.n; ++k) px[k] = in.get(x, y, k);
        ref(px, out, x, z.w);
        const int n = f.keep3 ? 3 : (f.dst.n == 4 && f.src.n == 4 ? 4 : 3);
        for (int k = 0; k < n; ++k) want.set(x, y, k, out[k]);
      }
    ASSERT_EQ(f.call(src.cdata(), src.pitches[0], dst.data(), dst.pitches[0], {z.w, z.h}), moxOk);
    for (size_t k = 0; k < dst.planes.size(); ++k)
      EXPECT_TRUE(moxtest::BytesEqual(dst.planes[k].region(), want.planes[k],
                                      f.dst.planar ? z.w : z.w * f.dst.n,
                                      f.dst.planar ? 1 : f.dst.n))
          << "plane " << k;
    for (size_t k = 0; k < src.planes.size(); ++k)
      EXPECT_TRUE(src.planes[k].region() == in.planes[k]) << "the source was written";
    EXPECT_TRUE(dst.guardsIntact());
    EXPECT_TRUE(src.guardsIntact());
  });
}

// The argument set of a BGR form for the error checks: valid operands of 4 x 2 pixels.
struct ByteFormArgs : moxtest::Watched {
  Operand so, dop;
  moxtest::Planes src, dst;
  std::vector<const Mox8u*> sp;
  std::vector<Mox8u*> dp;
  bool nullSrc = false, nullDst = false;
  int srcPitch, dstPitch;
  MoxImageSize size{4, 2};
  ByteFormArgs(Operand s, Operand d)
      : so(s),
        dop(d),
        src(std::vector<int>(s.planar ? s.n : 1, s.planar ? 64 : 64 * s.n),
            std::vector<int>(s.planar ? s.n : 1, 2), moxtest::Pitch::Padded, 0, 3),
        dst(std::vector<int>(d.planar ? d.n : 1, d.planar ? 64 : 64 * d.n),
            std::vector<int>(d.planar ? d.n : 1, 2), moxtest::Pitch::Padded, 0, 4) {
    watch(src);
    watch(dst);
    for (auto* p : src.ptrs) sp.push_back(p);
    for (auto* p : dst.ptrs) dp.push_back(p);
    srcPitch = src.pitches[0];
    dstPitch = dst.pitches[0];
  }
};

// Every check of a BGR form in its order: null pointers (each plane of a planar operand),
// then the pitches before the size, or (sizeFirst) the size before the pitches.
inline void CheckByteFormErrors(const ByteForm& f, bool sizeFirst) {
  using Args = ByteFormArgs;
  std::vector<moxtest::ErrorStep<Args>> steps = {
      {"src null, width 0, pitch 0",
       [](Args& a) {
         a.nullSrc = true;
         a.size.width = 0;
         a.srcPitch = 0;
       },
       moxErrNullPointer},
      {"dst null, height 0",
       [](Args& a) {
         a.nullDst = true;
         a.size.height = 0;
       },
       moxErrNullPointer},
  };
  for (int k = 0; k < (f.src.planar ? f.src.n : 0); ++k)
    steps.push_back({"src plane " + std::to_string(k) + " null, width 0",
                     [k](Args& a) {
                       a.sp[k] = nullptr;
                       a.size.width = 0;
                     },
                     moxErrNullPointer});
  for (int k = 0; k < (f.dst.planar ? f.dst.n : 0); ++k)
    steps.push_back({"dst plane " + std::to_string(k) + " null, pitch 0",
                     [k](Args& a) {
                       a.dp[k] = nullptr;
                       a.dstPitch = 0;
                     },
                     moxErrNullPointer});
  const MoxResult both = sizeFirst ? moxErrBadSize : moxErrBadPitch;
  steps.push_back({"srcPitch 0, width 0",
                   [](Args& a) {
                     a.srcPitch = 0;
                     a.size.width = 0;
                   },
                   both});
  steps.push_back({"dstPitch -4, height -1",
                   [](Args& a) {
                     a.dstPitch = -4;
                     a.size.height = -1;
                   },
                   both});
  steps.push_back({"srcPitch 0", [](Args& a) { a.srcPitch = 0; }, moxErrBadPitch});
  steps.push_back({"dstPitch -1", [](Args& a) { a.dstPitch = -1; }, moxErrBadPitch});
  steps.push_back({"width 0", [](Args& a) { a.size.width = 0; }, moxErrBadSize});
  steps.push_back({"height 0", [](Args& a) { a.size.height = 0; }, moxErrBadSize});
  moxtest::CheckErrorOrder<Args>(
      f.name, steps, [&] { return Args(f.src, f.dst); },
      [&](Args& a) {
        const Mox8u* const* s = a.sp.data();
        Mox8u* const* d = a.dp.data();
        std::vector<const Mox8u*> sOne = {nullptr};
        std::vector<Mox8u*> dOne = {nullptr};
        if (a.nullSrc) s = f.src.planar ? nullptr : sOne.data();
        if (a.nullDst) d = f.dst.planar ? nullptr : dOne.data();
        return f.call(s, a.srcPitch, d, a.dstPitch, a.size);
      });
}

}  // namespace hlstest

#endif

// The exhaustive check of the checked fast power (common/fast_pow.h) against the C library's pow,
// outside the test suite (minutes, not seconds):
//
//   build/release/tools/moxcc_pow_exhaustive [threads]
//
// For every one of the 2^32 float bit patterns s it compares, bit for bit, the float gamma
// exports (forward and inverse, range [0, 1] and [-0.5, 3]) with the per-sample formula of
// tone/gamma_curves.h (which calls pow), and the cube root f(t) of the Lab and LUV rows,
// (float)pow((double)t, 1/3), with their fast power's result. It prints the mismatches (there must
// be none), the number of inputs the fast path left to pow, and the first inputs where the two
// ends of the bracket differ (the test suite's recorded boundary inputs). Then all 2^24 8-bit
// colours through RGB and BGR to Lab 8u, BGR to Lab 8u16u and RGB and BGR to LUV 8u against
// scalar references with pow.
//
// glibc picks one of two pow implementations when libm is loaded: __ieee754_pow_fma where the
// processor has FMA and AVX2, __ieee754_pow_sse2 otherwise. Their results may differ in the last
// place, and the fast path must match either, so run the check under both. glibc 2.36 takes the
// feature names without a suffix (names it does not know, such as FMA_Usable, are ignored
// silently):
//
//   GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4 build/release/tools/moxcc_pow_exhaustive
//
// `ld.so --list-diagnostics` shows the FMA bit (cpuid leaf 1, ecx bit 12) and the AVX2 bit
// (leaf 7, ebx bit 5) cleared under that setting, and a breakpoint in gdb lands in
// __ieee754_pow_sse2 instead of __ieee754_pow_fma. Both runs (glibc 2.36, 8 threads) give
// 0 mismatches in every form: 216, 91, 254 and 153 gamma inputs (forward and inverse over
// [0, 1], then over [-0.5, 3]) and 359 cube-root inputs in range left to pow (the positive
// normal floats), 0 of the 2^24 colours differing in any of the five forms; about 1.5 minutes
// per run.
#include <xmmintrin.h>

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "common/fast_pow.h"
#include "moxcc.h"
#include "tests/models/lab_reference.h"
#include "tests/models/luv_reference.h"
#include "tests/support/reference_math.h"
#include "tone/gamma_curves.h"

namespace {

using moxtest::Bits;
using moxtest::FromBits;

constexpr uint64_t kAll = uint64_t{1} << 32;
constexpr uint32_t kChunk = 1 << 16;

struct Result {
  std::atomic<uint64_t> mismatches{0}, unsettled{0};
  std::mutex lock;
  std::vector<uint32_t> boundary;
  void Boundary(uint32_t b) {
    std::lock_guard<std::mutex> g(lock);
    if (boundary.size() < 64) boundary.push_back(b);
  }
};

// Whether the fast power settles base^e for the chain `chain` (a double to the output bits).
template <class Chain>
bool Settled(double base, const mox::fastpow::FastPowTable& t, Chain chain, bool* inRange) {
  __m128d x[1] = {_mm_set1_pd(base)}, p[1], valid[1];
  mox::fastpow::Pow2N<1>(x, t, p, valid);
  *inRange = (_mm_movemask_pd(valid[0]) & 1) != 0;
  return *inRange && chain(_mm_cvtsd_f64(mox::fastpow::BracketLow(p[0]))) ==
                         chain(_mm_cvtsd_f64(mox::fastpow::BracketHigh(p[0])));
}

template <mox::GammaDirection D>
void GammaRange(uint32_t first, uint32_t count, float lo, float hi, Result& res) {
  using namespace mox::gamma709;
  constexpr bool kFwd = D == mox::GammaDirection::kForward;
  std::vector<float> in(count), out(count);
  for (uint32_t k = 0; k < count; ++k) in[k] = FromBits(first + k);
  // Three planes of count / 3 samples, then the rest as one plane given three times.
  const auto call = [&](const float* const* src, float* const* dst, int width) {
    const int pitch = width * 4;
    return kFwd ? moxiGammaFwd_32f_P3R(src, pitch, dst, pitch, {width, 1}, lo, hi)
                : moxiGammaInv_32f_P3R(src, pitch, dst, pitch, {width, 1}, lo, hi);
  };
  const uint32_t w = count / 3;
  const float* src[3] = {in.data(), in.data() + w, in.data() + 2 * w};
  float* dst[3] = {out.data(), out.data() + w, out.data() + 2 * w};
  call(src, dst, static_cast<int>(w));
  for (uint32_t k = 3 * w; k < count; ++k) {
    const float* s1[3] = {&in[k], &in[k], &in[k]};
    float* d1[3] = {&out[k], &out[k], &out[k]};
    call(s1, d1, 1);
  }
  const mox::GammaFloat<D> form(lo, hi - lo);
  const auto chain = [&](double q) {
    if (kFwd) q = q * kFwdFactor - kOffset;
    return Bits(mox::simd::CurrentToF32(q * form.range + static_cast<double>(lo)));
  };
  for (uint32_t k = 0; k < count; ++k) {
    const float want = form(in[k]);
    if (Bits(want) != Bits(out[k])) {
      if (res.mismatches++ < 16)
        std::printf("gamma %s [%g, %g]: input %08" PRIx32 " gives %08" PRIx32 ", pow %08" PRIx32
                    "\n",
                    kFwd ? "fwd" : "inv", lo, hi, first + k, Bits(out[k]), Bits(want));
    }
    const double t = static_cast<double>(in[k] - lo);
    const double x = form.reciprocal * t;
    if ((kFwd ? kFwdThreshold : kInvThreshold) > x) continue;
    const double base = kFwd ? x : (x + kOffset) * kInvFactor;
    bool inRange;
    if (!Settled(base, kFwd ? mox::fastpow::kPowTable045 : mox::fastpow::kPowTable2222, chain,
                 &inRange)) {
      if (inRange) {
        ++res.unsettled;
        res.Boundary(first + k);
      }
    }
  }
}

// The cube root f(t) as the Lab and LUV rows take it, four floats at a time through
// PowFloatToFloat4N: every lane it settles must be (float)pow((double)t, 1/3). "In range" here
// means the positive normal floats (the function leaves denormals to pow as well).
void CubeRootRange(uint32_t first, uint32_t count, Result& res) {
  for (uint32_t k = 0; k < count; k += 4) {
    alignas(16) uint32_t bits[4] = {first + k, first + k + 1, first + k + 2, first + k + 3};
    __m128 v[1] = {_mm_load_ps(reinterpret_cast<const float*>(bits))}, out[1];
    int unsettled[1];
    mox::fastpow::PowFloatToFloat4N<1>(v, mox::fastpow::kPowTableThird, out, unsettled);
    alignas(16) float fast[4];
    _mm_store_ps(fast, out[0]);
    for (int j = 0; j < 4; ++j) {
      const float t = FromBits(bits[j]);
      const bool inRange = bits[j] >= 0x00800000u && bits[j] < 0x7F800000u;
      if (unsettled[0] & (1 << j)) {
        if (inRange) {
          ++res.unsettled;
          res.Boundary(bits[j]);
        }
        continue;
      }
      const uint32_t want = Bits(mox::simd::CurrentToF32(
          std::pow(static_cast<double>(t), static_cast<double>(1.0f / 3.0f))));
      if (Bits(fast[j]) != want && res.mismatches++ < 16)
        std::printf("cube root: input %08" PRIx32 " gives %08" PRIx32 ", pow %08" PRIx32 "\n",
                    bits[j], Bits(fast[j]), want);
    }
  }
}

// The 8-bit forms' L, a, b of R, G, B in 0..255, before their encoding.
void LabRef(float R, float G, float B, float lab[3]) { labref::Fwd(false, R, G, B, lab); }
int Trunc(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }

// Every 8-bit colour (R, G, B) = (i >> 16, i >> 8, i): one row of 65536 pixels per red value.
void AllColours() {
  uint64_t bad[5] = {0, 0, 0, 0, 0};
  std::vector<uint8_t> in(3 * 65536), lab(3 * 65536), luv(3 * 65536), labBgr(3 * 65536),
      luvBgr(3 * 65536);
  std::vector<uint16_t> lab16(3 * 65536);
  for (int red = 0; red < 256; ++red) {
    for (int i = 0; i < 65536; ++i) {
      in[3 * i] = static_cast<uint8_t>(red);
      in[3 * i + 1] = static_cast<uint8_t>(i >> 8);
      in[3 * i + 2] = static_cast<uint8_t>(i);
    }
    const MoxImageSize size{65536, 1};
    moxiRGBToLab_8u_C3R(in.data(), 3 * 65536, lab.data(), 3 * 65536, size);
    moxiBGRToLab_8u16u_C3R(in.data(), 3 * 65536, lab16.data(), 6 * 65536, size);
    moxiRGBToLUV_8u_C3R(in.data(), 3 * 65536, luv.data(), 3 * 65536, size);
    moxiBGRToLab_8u_C3R(in.data(), 3 * 65536, labBgr.data(), 3 * 65536, size);
    moxiBGRToLUV_8u_C3R(in.data(), 3 * 65536, luvBgr.data(), 3 * 65536, size);
    for (int i = 0; i < 65536; ++i) {
      const uint8_t* p = &in[3 * i];
      float v[3];
      LabRef(p[0], p[1], p[2], v);
      const uint8_t want8[3] = {static_cast<uint8_t>(Trunc(v[0] * 255.0f / 100.0f + 0.5f)),
                                static_cast<uint8_t>(Trunc(v[1] + 128.5f)),
                                static_cast<uint8_t>(Trunc(v[2] + 128.5f))};
      LabRef(p[2], p[1], p[0], v);
      const uint8_t want8Bgr[3] = {static_cast<uint8_t>(Trunc(v[0] * 255.0f / 100.0f + 0.5f)),
                                   static_cast<uint8_t>(Trunc(v[1] + 128.5f)),
                                   static_cast<uint8_t>(Trunc(v[2] + 128.5f))};
      const uint16_t want16[3] = {static_cast<uint16_t>(Trunc(v[0] * 65535.0f / 100.0f)),
                                  static_cast<uint16_t>(Trunc((v[1] + 128.0f) * 255.0f)),
                                  static_cast<uint16_t>(Trunc((v[2] + 128.0f) * 255.0f))};
      uint8_t wantLuv[3];
      luvref::Fwd8u(p, wantLuv, false);
      uint8_t wantLuvBgr[3];
      luvref::Fwd8u(p, wantLuvBgr, true);
      for (int k = 0; k < 3; ++k) {
        bad[0] += lab[3 * i + k] != want8[k];
        bad[1] += lab16[3 * i + k] != want16[k];
        bad[2] += luv[3 * i + k] != wantLuv[k];
        bad[3] += labBgr[3 * i + k] != want8Bgr[k];
        bad[4] += luvBgr[3 * i + k] != wantLuvBgr[k];
      }
    }
  }
  std::printf("all 2^24 colours: %" PRIu64 " RGB to Lab 8u, %" PRIu64 " BGR to Lab 8u16u, %" PRIu64
              " RGB to LUV 8u, %" PRIu64 " BGR to Lab 8u, %" PRIu64
              " BGR to LUV 8u samples differ from pow\n",
              bad[0], bad[1], bad[2], bad[3], bad[4]);
}

template <class Job>
void Run(const char* name, int threads, Job job) {
  Result res;
  std::atomic<uint64_t> next{0};
  std::vector<std::thread> pool;
  for (int n = 0; n < threads; ++n) {
    pool.emplace_back([&] {
      for (uint64_t c; (c = next.fetch_add(kChunk)) < kAll;)
        job(static_cast<uint32_t>(c), kChunk, res);
    });
  }
  for (auto& t : pool) t.join();
  std::printf("%s: %" PRIu64 " mismatches, %" PRIu64 " inputs in range left to pow;", name,
              res.mismatches.load(), res.unsettled.load());
  std::printf(" first boundary inputs:");
  for (uint32_t b : res.boundary) std::printf(" 0x%08" PRIx32, b);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 8;
  if ((_mm_getcsr() & 0xE040u) != 0) {
    std::printf("needs round-to-nearest without flush-to-zero or denormals-are-zero\n");
    return 2;
  }
  AllColours();
  using mox::GammaDirection;
  Run("gamma fwd [0, 1]", threads, [](uint32_t f, uint32_t n, Result& r) {
    GammaRange<GammaDirection::kForward>(f, n, 0.0f, 1.0f, r);
  });
  Run("gamma inv [0, 1]", threads, [](uint32_t f, uint32_t n, Result& r) {
    GammaRange<GammaDirection::kInverse>(f, n, 0.0f, 1.0f, r);
  });
  Run("gamma fwd [-0.5, 3]", threads, [](uint32_t f, uint32_t n, Result& r) {
    GammaRange<GammaDirection::kForward>(f, n, -0.5f, 3.0f, r);
  });
  Run("gamma inv [-0.5, 3]", threads, [](uint32_t f, uint32_t n, Result& r) {
    GammaRange<GammaDirection::kInverse>(f, n, -0.5f, 3.0f, r);
  });
  Run("cube root f(t)", threads, CubeRootRange);
  return 0;
}

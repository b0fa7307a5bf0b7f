// Many threads calling the library at once: each call's bytes must equal those of the same call
// made on one thread beforehand. The calls span every family, among them the ones that take
// per-call scratch memory (the 16-bit gamma table, the error lines and noise state of dithered
// bit-depth reduction), the integer colour twist (which switches the calling thread's rounding
// mode and restores it), streaming-store copies and the demosaicing work buffer.
//
// The program links the shared library the way an application does (libmoxcc.so with its core),
// so it can run under ThreadSanitizer; the code path is the one the core reports (the CTest
// entries run it once with the real core and once per path with the stand-in core).
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "moxcc.h"

namespace {

constexpr int kW = 197;  // odd, so every row ends in a scalar tail
constexpr int kH = 37;
constexpr MoxImageSize kSize{kW, kH};

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 g(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(g());
  return v;
}

std::vector<float> RandomFloats(size_t n, uint32_t seed, float lo, float hi) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> d(lo, hi);
  std::vector<float> v(n);
  for (auto& f : v) f = d(g);
  return v;
}

// Shared, read-only sources (made once, before any thread starts).
struct Sources {
  std::vector<uint8_t> rgb = RandomBytes(size_t(kW) * 4 * kH, 1);  // 3- or 4-byte pixels
  std::vector<uint8_t> y = RandomBytes(size_t(kW) * kH, 2);
  std::vector<uint8_t> cb = RandomBytes(size_t(kW) * kH, 3);
  std::vector<uint8_t> cr = RandomBytes(size_t(kW) * kH, 4);
  std::vector<uint8_t> yuyv = RandomBytes(size_t(kW + 1) * 2 * kH, 5);
  std::vector<uint8_t> rgb16 = RandomBytes(size_t(kW) * 6 * kH, 6);  // 16-bit samples
  std::vector<float> f01 = RandomFloats(size_t(kW) * 3 * kH, 7, 0.0f, 1.0f);
  std::vector<float> fwide = RandomFloats(size_t(kW) * kH, 8, -0.5f, 40.0f);
  // 1920 x 36 16-bit samples: wide enough that the 16-bit gamma functions build their table.
  std::vector<uint8_t> big16 = RandomBytes(size_t(1920) * 3 * 2 * 36, 9);
};

const Sources& Src() {
  static const Sources s;
  return s;
}

// One call: writes its whole result into `out` (sized by the call) and returns the result code.
struct Call {
  std::string name;
  std::function<MoxResult(std::vector<uint8_t>& out)> run;
};

template <class T>
T* As(std::vector<uint8_t>& v) {
  return reinterpret_cast<T*>(v.data());
}
template <class T>
const T* As(const std::vector<uint8_t>& v) {
  return reinterpret_cast<const T*>(v.data());
}

std::vector<Call> Calls() {
  const Sources& s = Src();
  const int w = kW, h = kH, cw = (kW + 1) / 2, ch = (kH + 1) / 2;
  std::vector<Call> c;
  c.push_back({"moxiRGBToYCbCr420_8u_C3P3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(w) * h + 2 * size_t(cw) * ch, 0);
                 Mox8u* d[3] = {o.data(), o.data() + w * h, o.data() + w * h + cw * ch};
                 const int p[3] = {w, cw, cw};
                 return moxiRGBToYCbCr420_8u_C3P3R(s.rgb.data(), 3 * w, d, p, kSize);
               }});
  c.push_back({"moxiYCbCr420ToRGB_8u_P3C3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(3) * w * h, 0);
                 const Mox8u* src[3] = {s.y.data(), s.cb.data(), s.cr.data()};
                 const int p[3] = {w, cw, cw};
                 return moxiYCbCr420ToRGB_8u_P3C3R(src, p, o.data(), 3 * w, kSize);
               }});
  c.push_back({"moxiYCbCr420ToBGR565Dither_8u16u_P3C3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(2) * w * h, 0);
                 const Mox8u* src[3] = {s.y.data(), s.cb.data(), s.cr.data()};
                 const int p[3] = {w, cw, cw};
                 return moxiYCbCr420ToBGR565Dither_8u16u_P3C3R(src, p, As<Mox16u>(o), 2 * w,
                                                               kSize);
               }});
  c.push_back({"moxiYCbCr422ToYCbCr420_8u_C2P3R", [=, &s](std::vector<uint8_t>& o) {
                 const int ew = w & ~1, eh = h & ~1;
                 o.assign(size_t(ew) * eh + 2 * size_t(ew / 2) * (eh / 2), 0);
                 Mox8u* d[3] = {o.data(), o.data() + ew * eh, o.data() + ew * eh + ew / 2 * (eh / 2)};
                 const int p[3] = {ew, ew / 2, ew / 2};
                 return moxiYCbCr422ToYCbCr420_8u_C2P3R(s.yuyv.data(), 2 * (w + 1), d, p,
                                                        {ew, eh});
               }});
  c.push_back({"moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R", [=, &s](std::vector<uint8_t>& o) {
                 const int ew = w & ~1, eh = h & ~1;
                 o.assign(size_t(2) * ew * eh, 0);
                 return moxiYCbCr420ToYCbCr422_Filter_8u_P2C2R(s.y.data(), w, s.cb.data(), w,
                                                               o.data(), 2 * ew, {ew, eh},
                                                               moxiSliceWhole);
               }});
  c.push_back({"moxiRGBToHSV_8u_C3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(3) * w * h, 0);
                 return moxiRGBToHSV_8u_C3R(s.rgb.data(), 3 * w, o.data(), 3 * w, kSize);
               }});
  c.push_back({"moxiRGBToLab_8u_C3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(3) * w * h, 0);
                 return moxiRGBToLab_8u_C3R(s.rgb.data(), 3 * w, o.data(), 3 * w, kSize);
               }});
  c.push_back({"moxiRGBToLUV_32f_C3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(12) * w * h, 0);
                 return moxiRGBToLUV_32f_C3R(s.f01.data(), 12 * w, As<Mox32f>(o), 12 * w, kSize);
               }});
  c.push_back({"moxiColorTwist32f_16u_C3R", [=, &s](std::vector<uint8_t>& o) {
                 // rounds to nearest-even in its kernels whatever the caller's mode
                 static const Mox32f m[3][4] = {
                     {0.5f, 0.25f, 0.125f, 3.5f}, {-0.25f, 1.5f, 0.0f, 100.5f}, {0.3f, 0.3f, 0.3f, 0.5f}};
                 o.assign(size_t(6) * w * h, 0);
                 return moxiColorTwist32f_16u_C3R(As<Mox16u>(s.rgb16), 6 * w, As<Mox16u>(o), 6 * w,
                                                  kSize, m);
               }});
  c.push_back({"moxiRGBToYCoCg_8u_C3P3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(3) * w * h, 0);
                 Mox8u* d[3] = {o.data(), o.data() + w * h, o.data() + 2 * w * h};
                 return moxiRGBToYCoCg_8u_C3P3R(s.rgb.data(), 3 * w, d, w, kSize);
               }});
  c.push_back({"moxiGammaFwd_16u_C3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(1920) * 6 * 36, 0);
                 return moxiGammaFwd_16u_C3R(As<Mox16u>(s.big16), 1920 * 6, As<Mox16u>(o), 1920 * 6,
                                             {1920, 36});
               }});
  c.push_back({"moxiGammaInv_32f_C3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(12) * w * h, 0);
                 return moxiGammaInv_32f_C3R(s.f01.data(), 12 * w, As<Mox32f>(o), 12 * w, kSize,
                                             0.0f, 1.0f);
               }});
  c.push_back({"moxiReduceBits_8u_C3R FloydSteinberg noise", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(3) * w * h, 0);
                 return moxiReduceBits_8u_C3R(s.rgb.data(), 3 * w, o.data(), 3 * w, kSize, 30,
                                              moxiDitherFloydSteinberg, 7);
               }});
  c.push_back({"moxiReduceBits_32f8u_C1R Stucki", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(w) * h, 0);
                 return moxiReduceBits_32f8u_C1R(s.f01.data(), 4 * w, o.data(), w, kSize, 0,
                                                 moxiDitherStucki, 16);
               }});
  c.push_back({"moxiReduceBits_8u_C3R Ordered4x4 noise", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(3) * w * h, 0);
                 return moxiReduceBits_8u_C3R(s.rgb.data(), 3 * w, o.data(), 3 * w, kSize, 50,
                                              moxiDitherOrdered4x4, 4);
               }});
  c.push_back({"moxiReduceBits_8u1u_C1R Stucki noise", [=, &s](std::vector<uint8_t>& o) {
                 const int pitch = (w + 3 + 7) / 8;
                 o.assign(size_t(pitch) * h, 0);
                 return moxiReduceBits_8u1u_C1R(s.y.data(), w, o.data(), pitch, 3, kSize, 20, 12345u,
                                                moxiDitherStucki, 128);
               }});
  c.push_back({"moxiToneMapMean_32f8u_C1R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(w) * h, 0);
                 return moxiToneMapMean_32f8u_C1R(s.fwide.data(), 4 * w, o.data(), w, kSize);
               }});
  c.push_back({"moxiCFAToRGB_8u_C1C3R", [=, &s](std::vector<uint8_t>& o) {
                 o.assign(size_t(3) * w * h, 0);
                 return moxiCFAToRGB_8u_C1C3R(s.y.data(), {0, 0, w, h}, kSize, w, o.data(), 3 * w,
                                              moxiCfaGRBG, 0);
               }});
  c.push_back({"moxiDemosaicAHD_16u_C1C3R", [=, &s](std::vector<uint8_t>& o) {
                 // the work buffer is the caller's: one per call, appended after the image
                 const size_t image = size_t(6) * w * h, workPitch = size_t(2) * (w + 6);
                 o.assign(image + 30 * workPitch, 0);
                 const MoxResult r = moxiDemosaicAHD_16u_C1C3R(
                     As<Mox16u>(s.rgb16), {0, 0, w, h}, kSize, 2 * w, As<Mox16u>(o), 6 * w,
                     moxiCfaBGGR, reinterpret_cast<Mox16u*>(o.data() + image), int(workPitch));
                 o.resize(image);  // the work buffer's contents are not a result
                 return r;
               }});
  return c;
}

TEST(Concurrency, EveryFamilyGivesTheSingleThreadedBytesUnderManyThreads) {
  const std::vector<Call> calls = Calls();
  std::vector<std::vector<uint8_t>> want(calls.size());
  std::vector<MoxResult> wantResult(calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(calls[i].name);
    wantResult[i] = calls[i].run(want[i]);
    ASSERT_GE(wantResult[i], moxOk);  // odd sizes give moxWarnSizeNotMultiple for some
  }

  const unsigned kThreads = 16;
  const int kRounds = 6;  // every thread makes each call this many times, in its own order
  std::atomic<int> mismatches{0};
  std::vector<std::string> firstBad(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::mt19937 g(1000 + t);
      std::vector<size_t> order;
      for (int r = 0; r < kRounds; ++r)
        for (size_t i = 0; i < calls.size(); ++i) order.push_back(i);
      std::shuffle(order.begin(), order.end(), g);
      while (!go.load()) std::this_thread::yield();
      std::vector<uint8_t> out;
      for (size_t i : order) {
        const MoxResult r = calls[i].run(out);
        if (r != wantResult[i] || out != want[i]) {
          if (mismatches.fetch_add(1) == 0 || firstBad[t].empty()) firstBad[t] = calls[i].name;
        }
      }
    });
  go.store(true);
  for (auto& th : threads) th.join();
  for (unsigned t = 0; t < kThreads; ++t)
    EXPECT_TRUE(firstBad[t].empty()) << "thread " << t << ": " << firstBad[t] << " differed";
  EXPECT_EQ(mismatches.load(), 0);
}

// The calling thread's SSE control word comes back as it was, on every thread, for the integer
// colour twist that switches the rounding mode during its kernels.
TEST(Concurrency, EachThreadKeepsItsOwnRoundingMode) {
  const std::vector<Call> calls = Calls();
  std::atomic<int> changed{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      const unsigned mode = (t % 4) << 13;  // the four rounding fields
      const unsigned saved = _mm_getcsr();
      _mm_setcsr((saved & ~0x6000u) | mode);
      std::vector<uint8_t> out;
      for (int r = 0; r < 20; ++r)
        for (const Call& c : calls)
          if (c.name.rfind("moxiColorTwist", 0) == 0) {
            c.run(out);
            if ((_mm_getcsr() & 0x6000u) != mode) changed.fetch_add(1);
          }
      _mm_setcsr(saved);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(changed.load(), 0);
}

}  // namespace

// HLS and HSV at 1920x1080, every export, with OpenCV's cvtColor (one thread) beside the 8-bit
// RGB forms (the _FULL codes: hue over 0..255, the same models; OpenCV's hue scale and rounding
// differ) and the float RGB to HLS (hue in degrees). The 16-bit forms have no peer.
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "moxcc.h"

namespace {

using namespace moxbench;

// ---- 8u
// ------------------------------------------------------------------------------------------

MOXBENCH_EXPORT(moxiRGBToHLS_8u_C3R, Packed(3), Packed(3, 2));
#ifdef MOXCC_HAVE_OPENCV
// The peer is registered under the export's own name plus this label, with the same three-byte
// source and destination layouts, so the two timings cover equal amounts of pixel data.
MOXBENCH_CVTCOLOR(moxiRGBToHLS_8u_C3R, "RGB2HLS_FULL", Packed(3), CV_8UC3, Packed(3, 2), CV_8UC3,
                  cv::COLOR_RGB2HLS_FULL);
#endif
MOXBENCH_EXPORT(moxiRGBToHLS_8u_AC4R, Packed(4), Packed(4, 2));
MOXBENCH_EXPORT(moxiHLSToRGB_8u_C3R, Packed(3), Packed(3, 2));
#ifdef MOXCC_HAVE_OPENCV
MOXBENCH_CVTCOLOR(moxiHLSToRGB_8u_C3R, "HLS2RGB_FULL", Packed(3), CV_8UC3, Packed(3, 2), CV_8UC3,
                  cv::COLOR_HLS2RGB_FULL);
#endif
MOXBENCH_EXPORT(moxiHLSToRGB_8u_AC4R, Packed(4), Packed(4, 2));
MOXBENCH_EXPORT(moxiRGBToHSV_8u_C3R, Packed(3), Packed(3, 2));
#ifdef MOXCC_HAVE_OPENCV
MOXBENCH_CVTCOLOR(moxiRGBToHSV_8u_C3R, "RGB2HSV_FULL", Packed(3), CV_8UC3, Packed(3, 2), CV_8UC3,
                  cv::COLOR_RGB2HSV_FULL);
#endif
MOXBENCH_EXPORT(moxiRGBToHSV_8u_AC4R, Packed(4), Packed(4, 2));
MOXBENCH_EXPORT(moxiHSVToRGB_8u_C3R, Packed(3), Packed(3, 2));
#ifdef MOXCC_HAVE_OPENCV
MOXBENCH_CVTCOLOR(moxiHSVToRGB_8u_C3R, "HSV2RGB_FULL", Packed(3), CV_8UC3, Packed(3, 2), CV_8UC3,
                  cv::COLOR_HSV2RGB_FULL);
#endif
MOXBENCH_EXPORT(moxiHSVToRGB_8u_AC4R, Packed(4), Packed(4, 2));

// The BGR forms cover packed to packed, packed to planes, planes to packed and planes to planes. A
// second argument of 4 to Planes444 asks for four planes; the forms that leave it out work on
// three.
MOXBENCH_EXPORT(moxiBGRToHLS_8u_AC4R, Packed(4), Packed(4, 2));
MOXBENCH_EXPORT(moxiBGRToHLS_8u_AC4P4R, Packed(4), Planes444(2, 4));
MOXBENCH_EXPORT(moxiBGRToHLS_8u_AP4C4R, Planes444(1, 4), Packed(4, 2));
MOXBENCH_EXPORT(moxiBGRToHLS_8u_AP4R, Planes444(1, 4), Planes444(2, 4));
MOXBENCH_EXPORT(moxiBGRToHLS_8u_C3P3R, Packed(3), Planes444(2));
MOXBENCH_EXPORT(moxiBGRToHLS_8u_P3C3R, Planes444(1), Packed(3, 2));
MOXBENCH_EXPORT(moxiBGRToHLS_8u_P3R, Planes444(1), Planes444(2));
MOXBENCH_EXPORT(moxiHLSToBGR_8u_AC4P4R, Packed(4), Planes444(2, 4));
MOXBENCH_EXPORT(moxiHLSToBGR_8u_AP4C4R, Planes444(1, 4), Packed(4, 2));
MOXBENCH_EXPORT(moxiHLSToBGR_8u_AP4R, Planes444(1, 4), Planes444(2, 4));
MOXBENCH_EXPORT(moxiHLSToBGR_8u_C3P3R, Packed(3), Planes444(2));
MOXBENCH_EXPORT(moxiHLSToBGR_8u_P3C3R, Planes444(1), Packed(3, 2));
MOXBENCH_EXPORT(moxiHLSToBGR_8u_P3R, Planes444(1), Planes444(2));

// ---- 16-bit
// --------------------------------------------------------------------------------------

#define HLS_HSV_BENCH16(fn, T, ch)                                                             \
  MOXBENCH_CALL("BM_" #fn, Packed(2 * (ch)), Packed(2 * (ch), 2), [](Image& s, Image& d) {     \
    return fn(reinterpret_cast<const T*>(s.data()), s.pitch(), reinterpret_cast<T*>(d.data()), \
              d.pitch(), kSize);                                                               \
  });

// Packed counts bytes, not channels, so the macro doubles ch: 3 channels of 16 bits give 6 bytes a
// pixel and 4 give 8. T must match the element type of fn. The macro supplies its own semicolon,
// so these lines carry none.
HLS_HSV_BENCH16(moxiRGBToHLS_16u_C3R, Mox16u, 3)
HLS_HSV_BENCH16(moxiRGBToHLS_16u_AC4R, Mox16u, 4)
HLS_HSV_BENCH16(moxiRGBToHLS_16s_C3R, Mox16s, 3)
HLS_HSV_BENCH16(moxiRGBToHLS_16s_AC4R, Mox16s, 4)
HLS_HSV_BENCH16(moxiHLSToRGB_16u_C3R, Mox16u, 3)
HLS_HSV_BENCH16(moxiHLSToRGB_16u_AC4R, Mox16u, 4)
HLS_HSV_BENCH16(moxiHLSToRGB_16s_C3R, Mox16s, 3)
HLS_HSV_BENCH16(moxiHLSToRGB_16s_AC4R, Mox16s, 4)
HLS_HSV_BENCH16(moxiRGBToHSV_16u_C3R, Mox16u, 3)
HLS_HSV_BENCH16(moxiRGBToHSV_16u_AC4R, Mox16u, 4)
HLS_HSV_BENCH16(moxiHSVToRGB_16u_C3R, Mox16u, 3)
HLS_HSV_BENCH16(moxiHSVToRGB_16u_AC4R, Mox16u, 4)

// ---- 32f
// -----------------------------------------------------------------------------------------

// A float frame of `ch` channels with values in [0, 1) (hue sources too: H in turns).
struct FloatFrame {
  std::vector<float> v;
  // In bytes, not floats: 1920 * 3 * 4 = 23040 for three channels. Rows are contiguous, with no
  // padding.
  int pitch;
  FloatFrame(int ch, uint32_t seed) : v(size_t(kWidth) * kHeight * ch), pitch(kWidth * ch * 4) {
    // The xorshift steps below would stay at zero forever from a zero state; seeds 1 and 2, the
    // ones used here, both give a nonzero start. A fixed seed repeats the same values in every
    // run.
    uint32_t s = seed * 2654435761u + 1u;
    for (float& x : v) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      // Only the top 24 bits are kept, which a float holds exactly. The largest, 16777215, divided
      // by 2^24 stays just below 1, so no rounding can reach 1.0.
      x = float(s >> 8) * (1.0f / 16777216.0f);
    }
  }
};

// Registers one float benchmark at run time. call takes the source and destination frames and must
// be callable through a const copy, because the lambda below is not mutable.
template <class Call>
void RegisterFloat(const char* name, int ch, Call call) {
  // Captured by value, since the benchmark body runs long after this function has returned.
  benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    // The frames are allocated and filled before Measure is entered, and again each time the
    // library invokes the body.
    FloatFrame s(ch, 1), d(ch, 2);
    Measure(state, [&] { return call(s, d); });
  });
}

// The lambda captures nothing and passes both pitches in bytes. As with the 16-bit macro, the
// semicolon is part of the expansion.
#define HLS_BENCH32F(fn, ch)                                      \
  RegisterFloat("BM_" #fn, ch, [](FloatFrame& s, FloatFrame& d) { \
    return fn(s.v.data(), s.pitch, d.v.data(), d.pitch, kSize);   \
  });

// Registration calls are statements and cannot stand at namespace scope, so a lambda called on the
// spot runs them while this constant is initialized, ahead of main. The value itself carries no
// information.
[[maybe_unused]] const bool kFloatRegistered = [] {
  HLS_BENCH32F(moxiRGBToHLS_32f_C3R, 3)
#ifdef MOXCC_HAVE_OPENCV
  RegisterFloat("BM_moxiRGBToHLS_32f_C3R/OpenCV:cvtColor_RGB2HLS", 3,
                [](FloatFrame& s, FloatFrame& d) {
                  // Both matrices wrap the frames' memory without copying. No step is passed, so
                  // OpenCV assumes contiguous rows, which holds only while FloatFrame has no
                  // padding.
                  cv::Mat in(kHeight, kWidth, CV_32FC3, s.v.data());
                  cv::Mat out(kHeight, kWidth, CV_32FC3, d.v.data());
                  // out already has the size and type that cvtColor produces, so the result goes
                  // into d's buffer; another type would make OpenCV allocate a new one inside the
                  // timed call.
                  cv::cvtColor(in, out, cv::COLOR_RGB2HLS);
                });
#endif
  HLS_BENCH32F(moxiRGBToHLS_32f_AC4R, 4)
  HLS_BENCH32F(moxiHLSToRGB_32f_C3R, 3)
  HLS_BENCH32F(moxiHLSToRGB_32f_AC4R, 4)
  return true;
}();

}  // namespace

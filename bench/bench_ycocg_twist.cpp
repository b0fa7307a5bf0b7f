// YCoCg (plain and reversible) and the colour twist at 1920x1080, one thread. Peers in the same
// run: OpenCV cv::transform (3x4 matrix on CV_8UC3 and CV_32FC3, 4x4 on CV_32FC4) for the
// twist, and libyuv SplitRGBPlane / MergeRGBPlane (SSSE3) beside the 8-bit YCoCg forms: the same
// de-interleave and re-interleave without the transform, comparable in shape only.
#include <cstring>

#include "bench_support.h"
#include "moxcc.h"

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/planar_functions.h>
#endif

namespace {

using namespace moxbench;

// Three planes of kWidth elements of `elemSize` bytes.
Layout Planes3(int elemSize, uint32_t seed) {
  // The 4:4:4 layout supplies three planes and their row counts, and only the row width changes
  // below.
  Layout l = Planes444(seed);
  // Row widths are in bytes, so 4-byte elements give 1920 * 4 = 7680 per row. elemSize has to
  // equal the size of the type later passed to PlanesOf, or the calls would run past the rows or
  // cover only part of them.
  for (int i = 0; i < 3; ++i) l.planes[i].rowBytes = kWidth * elemSize;
  return l;
}

// Images of floats (0..255 with fractions, no denormals or NaN), filled once before timing.
void FillFloats(Image& im) {
  // Going by the layout's own plane count lets one loop serve both interleaved and planar images.
  for (int i = 0; i < im.layout().count; ++i) {
    const Layout::Plane& p = im.layout().planes[i];
    for (int y = 0; y < p.rows; ++y)
      for (int x = 0; x < p.rowBytes / 4; ++x) {
        // x counts floats, not pixels, so the channels of an interleaved pixel differ from one
        // another. For x = 100, y = 10, plane 1 the sum is 700 + 30 + 11 = 741, which leaves 229
        // and stores 229.25. The results run from 0.25 to 255.25, and each is exact in a float.
        const float v = static_cast<float>((x * 7 + y * 3 + i * 11) % 256) + 0.25f;
        // The offset is in bytes, hence 4 * x. Copying the bytes avoids writing through a float
        // pointer into byte storage.
        std::memcpy(im.data(i) + static_cast<size_t>(y) * im.pitch(i) + 4 * x, &v, 4);
      }
  }
}

// Registers `name` timing call(src, dst); float images are filled with floats first.
template <class Call>
void Register(const char* name, const Layout& src, const Layout& dst, bool floats, Call call) {
  // The lambda runs after Register has returned, so it must hold copies of the layouts, the flag
  // and the callable; reference captures would dangle.
  benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    // The images are built when the benchmark runs, not when it is registered, so registering the
    // whole list allocates no frames.
    Image s(src), d(dst);
    if (floats) {
      FillFloats(s);
      FillFloats(d);
    }
    // Nothing here refills s or d between calls, so an in-place form called again works on its own
    // previous output.
    Measure(state, [&] { return call(s, d); });
  });
}

// Only the element type of the plane pointers changes, and pitches remain in bytes. Callers pass a
// const T for sources.
template <class T>
T* const* PlanesOf(Image& im) {
  return reinterpret_cast<T* const*>(im.planes());
}
template <class T>
T* Elems(Image& im) {
  return reinterpret_cast<T*>(im.data());
}

// Each row yields one output channel: three weights, then a constant that cv::transform adds. For
// (100, 150, 200) the first row gives 29.9 + 88.05 + 22.8 = 140.75 and the second -16.9 - 49.65 +
// 100 + 128 = 161.45. The weights of the last two rows sum to 0, so equal inputs give 128 there.
const Mox32f kTwist[3][4] = {{0.299f, 0.587f, 0.114f, 0.0f},
                             {-0.169f, -0.331f, 0.5f, 128.0f},
                             {0.5f, -0.419f, -0.081f, 128.0f}};
// On four-channel pixels the fourth column is a weight for the fourth channel, not an added
// constant, so the 128 offsets are absent. The last row copies the fourth channel through.
const Mox32f kTwist4[4][4] = {{0.299f, 0.587f, 0.114f, 0.0f},
                              {-0.169f, -0.331f, 0.5f, 0.0f},
                              {0.5f, -0.419f, -0.081f, 0.0f},
                              {0.0f, 0.0f, 0.0f, 1.0f}};

#ifdef MOXCC_HAVE_OPENCV
// cv::transform of the whole frame of `type` pixels by a `rows` x 4 matrix.
int OpenCvTransform(Image& s, Image& d, int type, int rows, const Mox32f* m) {
  // These Mat headers wrap the image buffers without copying. cv::transform writes into the
  // existing dst only while its size and type fit the result, so `rows` must equal the channel
  // count of `type`; otherwise it would allocate new storage and leave d untouched.
  cv::Mat src(kHeight, kWidth, type, s.data(), s.pitch());
  cv::Mat dst(kHeight, kWidth, type, d.data(), d.pitch());
  // The Mat constructor takes a non-const pointer, but the matrix is only read. Four columns mean
  // three weights plus an offset for three channels, or four weights for four channels.
  cv::transform(src, dst, cv::Mat(rows, 4, CV_32F, const_cast<Mox32f*>(m)));
  return 0;
}
// The peer of the twist row `row` (3 x 4 or 4 x 4 matrix on `type` pixels of `bytes` bytes).
#define TRANSFORM_PEER(row, type, bytes, isFloat, m, rows)                       \
  Register(row "/OpenCV:transform", Packed(bytes, 1), Packed(bytes, 2), isFloat, \
           [](Image& s, Image& d) { return OpenCvTransform(s, d, type, rows, &m[0][0]); })
#else
// Without OpenCV the arguments are discarded unexpanded, so the rows below need no guards and the
// CV_ type names need not exist.
#define TRANSFORM_PEER(...) (void)0
#endif

// Each peer is registered straight after its export and shares its name up to the slash, which
// keeps the two together in the results.
int RegisterAll() {
  // ---- YCoCg forward ----
#define FWD(fn, S, D, bpp, dsz)                                                                    \
  Register("BM_" #fn, Packed(bpp * sizeof(S), 1), Planes3(dsz, 2), false, [](Image& s, Image& d) { \
    return fn(Elems<const S>(s), s.pitch(), PlanesOf<D>(d), d.pitch(), kSize);                     \
  })
  // The fourth argument is samples per pixel, which the macro multiplies by sizeof(S); the last is
  // the byte size of D and must match it by hand.
  FWD(moxiRGBToYCoCg_8u_C3P3R, Mox8u, Mox8u, 3, 1);
#ifdef MOXCC_HAVE_LIBYUV
  // Only the de-interleaving, no transform: a lower bound.
  Register("BM_moxiRGBToYCoCg_8u_C3P3R/libyuv:SplitRGBPlane", Packed(3, 1), Planes3(1, 2), false,
           [](Image& s, Image& d) {
             // libyuv takes a pitch for each plane, where the export takes one for all three.
             libyuv::SplitRGBPlane(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1),
                                   d.pitch(1), d.data(2), d.pitch(2), kWidth, kHeight);
             return 0;
           });
#endif
  FWD(moxiBGRToYCoCg_8u16s_C3P3R, Mox8u, Mox16s, 3, 2);
  FWD(moxiBGRToYCoCg_8u16s_C4P3R, Mox8u, Mox16s, 4, 2);
  // The reversible chroma values are differences spanning -255..255 for 8-bit input, one bit more
  // than the source, hence 16-bit planes.
  FWD(moxiBGRToYCoCg_Rev_8u16s_C3P3R, Mox8u, Mox16s, 3, 2);
  FWD(moxiBGRToYCoCg_Rev_8u16s_C4P3R, Mox8u, Mox16s, 4, 2);
  FWD(moxiSBGRToYCoCg_16s32s_C3P3R, Mox16s, Mox32s, 3, 4);
  FWD(moxiSBGRToYCoCg_16s32s_C4P3R, Mox16s, Mox32s, 4, 4);
  FWD(moxiSBGRToYCoCg_16s_C3P3R, Mox16s, Mox16s, 3, 2);
  FWD(moxiSBGRToYCoCg_16s_C4P3R, Mox16s, Mox16s, 4, 2);
  FWD(moxiSBGRToYCoCg_Rev_16s32s_C3P3R, Mox16s, Mox32s, 3, 4);
  FWD(moxiSBGRToYCoCg_Rev_16s32s_C4P3R, Mox16s, Mox32s, 4, 4);
  FWD(moxiSBGRToYCoCg_Rev_16s_C3P3R, Mox16s, Mox16s, 3, 2);
  FWD(moxiSBGRToYCoCg_Rev_16s_C4P3R, Mox16s, Mox16s, 4, 2);
#undef FWD

  // ---- YCoCg inverse ----
#define INV(fn, S, D, ssz, bpp, ...)                                                               \
  Register("BM_" #fn, Planes3(ssz, 1), Packed(bpp * sizeof(D), 2), false, [](Image& s, Image& d) { \
    return fn(PlanesOf<const S>(s), s.pitch(), Elems<D>(d), d.pitch(), kSize __VA_ARGS__);         \
  })
  INV(moxiYCoCgToRGB_8u_P3C3R, Mox8u, Mox8u, 1, 3);
#ifdef MOXCC_HAVE_LIBYUV
  // Only the interleaving, no transform: a lower bound.
  Register("BM_moxiYCoCgToRGB_8u_P3C3R/libyuv:MergeRGBPlane", Planes3(1, 1), Packed(3, 2), false,
           [](Image& s, Image& d) {
             libyuv::MergeRGBPlane(s.data(0), s.pitch(0), s.data(1), s.pitch(1), s.data(2),
                                   s.pitch(2), d.data(), d.pitch(), kWidth, kHeight);
             return 0;
           });
#endif
  INV(moxiYCoCgToBGR_16s8u_P3C3R, Mox16s, Mox8u, 2, 3);
  // The empty argument supplies the comma: `kSize __VA_ARGS__` becomes `kSize , 255`. The
  // three-channel rows omit it and end at kSize.
  INV(moxiYCoCgToBGR_16s8u_P3C4R, Mox16s, Mox8u, 2, 4, , 255);
  INV(moxiYCoCgToBGR_Rev_16s8u_P3C3R, Mox16s, Mox8u, 2, 3);
  INV(moxiYCoCgToBGR_Rev_16s8u_P3C4R, Mox16s, Mox8u, 2, 4, , 255);
  INV(moxiYCoCgToSBGR_16s_P3C3R, Mox16s, Mox16s, 2, 3);
  INV(moxiYCoCgToSBGR_16s_P3C4R, Mox16s, Mox16s, 2, 4, , 0x7fff);
  INV(moxiYCoCgToSBGR_32s16s_P3C3R, Mox32s, Mox16s, 4, 3);
  INV(moxiYCoCgToSBGR_32s16s_P3C4R, Mox32s, Mox16s, 4, 4, , 0x7fff);
  INV(moxiYCoCgToSBGR_Rev_16s_P3C3R, Mox16s, Mox16s, 2, 3);
  INV(moxiYCoCgToSBGR_Rev_16s_P3C4R, Mox16s, Mox16s, 2, 4, , 0x7fff);
  INV(moxiYCoCgToSBGR_Rev_32s16s_P3C3R, Mox32s, Mox16s, 4, 3);
  INV(moxiYCoCgToSBGR_Rev_32s16s_P3C4R, Mox32s, Mox16s, 4, 4, , 0x7fff);
#undef INV

  // ---- colour twist ----
// One row per export: fn on T pixels (isFloat: float images), `ch` channels interleaved or
// three planes, in place or not.
#define TWIST_PACKED(fn, T, ch, isFloat)                                                     \
  Register("BM_" #fn, Packed(ch * sizeof(T), 1), Packed(ch * sizeof(T), 2), isFloat,         \
           [](Image& s, Image& d) {                                                          \
             return fn(Elems<const T>(s), s.pitch(), Elems<T>(d), d.pitch(), kSize, kTwist); \
           })
// The second image is still allocated to fit Register's two-image call, but the lambda ignores it.
#define TWIST_PACKED_I(fn, T, ch, isFloat)                                           \
  Register("BM_" #fn, Packed(ch * sizeof(T), 1), Packed(ch * sizeof(T), 2), isFloat, \
           [](Image& s, Image&) { return fn(Elems<T>(s), s.pitch(), kSize, kTwist); })
#define TWIST_PLANAR(fn, T, isFloat)                                                               \
  Register("BM_" #fn, Planes3(sizeof(T), 1), Planes3(sizeof(T), 4), isFloat,                       \
           [](Image& s, Image& d) {                                                                \
             return fn(PlanesOf<const T>(s), s.pitch(), PlanesOf<T>(d), d.pitch(), kSize, kTwist); \
           })
#define TWIST_PLANAR_I(fn, T, isFloat)                                       \
  Register("BM_" #fn, Planes3(sizeof(T), 1), Planes3(sizeof(T), 4), isFloat, \
           [](Image& s, Image&) { return fn(PlanesOf<T>(s), s.pitch(), kSize, kTwist); })
  TWIST_PACKED(moxiColorTwist32f_8u_C3R, Mox8u, 3, false);
  // The byte count must agree with the OpenCV type, here 3 one-byte channels, since it sizes the
  // rows that the Mat headers span.
  TRANSFORM_PEER("BM_moxiColorTwist32f_8u_C3R", CV_8UC3, 3, false, kTwist, 3);
  TWIST_PACKED_I(moxiColorTwist32f_8u_C3IR, Mox8u, 3, false);
  TWIST_PACKED(moxiColorTwist32f_8u_AC4R, Mox8u, 4, false);
  TWIST_PACKED_I(moxiColorTwist32f_8u_AC4IR, Mox8u, 4, false);
  TWIST_PLANAR(moxiColorTwist32f_8u_P3R, Mox8u, false);
  TWIST_PLANAR_I(moxiColorTwist32f_8u_IP3R, Mox8u, false);
  TWIST_PACKED(moxiColorTwist32f_8s_C3R, Mox8s, 3, false);
  TWIST_PACKED_I(moxiColorTwist32f_8s_C3IR, Mox8s, 3, false);
  TWIST_PACKED(moxiColorTwist32f_8s_AC4R, Mox8s, 4, false);
  TWIST_PACKED_I(moxiColorTwist32f_8s_AC4IR, Mox8s, 4, false);
  TWIST_PLANAR(moxiColorTwist32f_8s_P3R, Mox8s, false);
  TWIST_PLANAR_I(moxiColorTwist32f_8s_IP3R, Mox8s, false);
  TWIST_PACKED(moxiColorTwist32f_16u_C3R, Mox16u, 3, false);
  TWIST_PACKED_I(moxiColorTwist32f_16u_C3IR, Mox16u, 3, false);
  TWIST_PACKED(moxiColorTwist32f_16u_AC4R, Mox16u, 4, false);
  TWIST_PACKED_I(moxiColorTwist32f_16u_AC4IR, Mox16u, 4, false);
  TWIST_PLANAR(moxiColorTwist32f_16u_P3R, Mox16u, false);
  TWIST_PLANAR_I(moxiColorTwist32f_16u_IP3R, Mox16u, false);
  TWIST_PACKED(moxiColorTwist32f_16s_C3R, Mox16s, 3, false);
  TWIST_PACKED_I(moxiColorTwist32f_16s_C3IR, Mox16s, 3, false);
  TWIST_PACKED(moxiColorTwist32f_16s_AC4R, Mox16s, 4, false);
  TWIST_PACKED_I(moxiColorTwist32f_16s_AC4IR, Mox16s, 4, false);
  TWIST_PLANAR(moxiColorTwist32f_16s_P3R, Mox16s, false);
  TWIST_PLANAR_I(moxiColorTwist32f_16s_IP3R, Mox16s, false);
  // Float rows pass true so that FillFloats replaces the initial bytes, which need not form
  // ordinary floats.
  TWIST_PACKED(moxiColorTwist_32f_C3R, Mox32f, 3, true);
  TRANSFORM_PEER("BM_moxiColorTwist_32f_C3R", CV_32FC3, 12, true, kTwist, 3);
  TWIST_PACKED_I(moxiColorTwist_32f_C3IR, Mox32f, 3, true);
  TWIST_PACKED(moxiColorTwist_32f_AC4R, Mox32f, 4, true);
  TWIST_PACKED_I(moxiColorTwist_32f_AC4IR, Mox32f, 4, true);
  TWIST_PLANAR(moxiColorTwist_32f_P3R, Mox32f, true);
  TWIST_PLANAR_I(moxiColorTwist_32f_IP3R, Mox32f, true);
#undef TWIST_PACKED
#undef TWIST_PACKED_I
#undef TWIST_PLANAR
#undef TWIST_PLANAR_I
  // Written out because the TWIST macros hard-code the 3 x 4 kTwist, while this form takes the 4 x
  // 4 matrix. A pixel is 4 * 4 = 16 bytes.
  Register("BM_moxiColorTwist_32f_C4R", Packed(16, 1), Packed(16, 2), true, [](Image& s, Image& d) {
    return moxiColorTwist_32f_C4R(Elems<const Mox32f>(s), s.pitch(), Elems<Mox32f>(d), d.pitch(),
                                  kSize, kTwist4);
  });
  TRANSFORM_PEER("BM_moxiColorTwist_32f_C4R", CV_32FC4, 16, true, kTwist4, 4);

  return 0;
}

// Initialising this constant runs the registrations before main, in time for the benchmark runner
// to find them. Its value is never read.
[[maybe_unused]] const int kRegistered = RegisterAll();

}  // namespace

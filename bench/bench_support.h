// Shared pieces of the benchmarks: 1920x1080 frames of test data, the megapixel counter and the
// registration of one benchmark per export.
//
// Running them (from the repository root; a Release build; one thread; every conversion reports
// "MP/s", megapixels of the 1920x1080 region converted per second):
//   cmake --preset release && cmake --build --preset release --target moxcc_bench
//   build/release/bench/moxcc_bench                              # all of them
//   build/release/bench/moxcc_bench --benchmark_list_tests       # names only
//   build/release/bench/moxcc_bench --benchmark_filter=RGBToYCbCr   # a regex: moxcc and peers
//   build/release/bench/moxcc_bench --benchmark_filter='^[^/]*$'   # this library's rows only
//   build/release/bench/moxcc_bench --benchmark_filter=/          # the peers only
//   build/release/bench/moxcc_bench --benchmark_filter=-Unaligned # a leading '-' excludes
//   ... --benchmark_min_time=0.2    seconds per benchmark (longer = steadier numbers)
//   ... --benchmark_format=csv      machine-readable output (the MP/s counter is the last column)
// The console shows MP/s as one plain figure at the end of each line ("MP/s=2851.7"); csv and
// json carry the same value as the counter "MP/s". This file's main() sets that up.
// For steadier numbers pin the process to one core
// (`taskset -c 2 build/release/bench/moxcc_bench`).
// Names: a row of this library is BM_<export> (BM_moxiRGBToYCbCr_8u_C3R); a suffix names a
// variant of the same call (_Unaligned: the pointer one byte off its 64-byte aligned start,
// which selects the general kernel where alignment picks the kernel). A peer doing the same
// work is BM_<export it is compared with>/<Peer>:<peer call>, Peer one of libyuv (limited to
// its SSE2/SSSE3 code), OpenCV (on one thread), LibRaw, memcpy, or formula (a plain loop over
// the documented formula), e.g. BM_moxiRGBToYCbCr_8u_C3R/OpenCV:cvtColor_RGB2YCrCb. Peers are
// registered right after the row they are compared with, so a filter on the conversion
// (--benchmark_filter=RGBToYCbCr) shows them side by side; the libyuv and OpenCV peers are built
// where the packages are installed (MOXCC_HAVE_LIBYUV, MOXCC_HAVE_OPENCV). Google Benchmark's
// "Library was built as DEBUG" line describes Debian's build of the benchmark library itself,
// not this library (which the release preset builds optimised).
//
// Writing one (in bench/bench_<family>.cpp):
//   MOXBENCH_EXPORT(moxiRGBToYCbCr420_8u_C3P3R, moxbench::Packed(3), moxbench::Planes420(2));
// registers BM_moxiRGBToYCbCr420_8u_C3P3R: a 3-byte-a-pixel source and Y, Cb, Cr planes are made
// (untimed), then each iteration calls the export on the whole 1920x1080 region. The export's
// prototype picks which pointers and pitches it gets (see Invoke); alpha arguments get 255.
#ifndef MOXCC_BENCH_SUPPORT_H
#define MOXCC_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "moxcc.h"

#ifdef MOXCC_HAVE_OPENCV
#include <opencv2/core.hpp>  // the peers' matrix types and cv::COLOR_ codes
#include <opencv2/imgproc.hpp>
#endif

namespace moxbench {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr MoxImageSize kSize{kWidth, kHeight};
constexpr Mox8u kAlpha = 255;  // the alpha value handed to exports that take one

// Reports megapixels per second (the counter "MP/s") for w x h pixels per iteration.
void SetMegapixels(benchmark::State& state, int w = kWidth, int h = kHeight);

// A plane of rows x pitch bytes, 64-byte aligned rows (pitch rounded up to 64), filled with a
// smooth gradient plus noise so branches and tables see realistic data.
struct Buffer {
  std::vector<uint8_t> storage;
  uint8_t* data = nullptr;
  int pitch = 0;
  Buffer(int rowBytes, int rows, uint32_t seed = 1);
  uint16_t* words() { return reinterpret_cast<uint16_t*>(data); }
};

// ---- image layouts -------------------------------------------------------------------------
// A Layout only describes the planes of a source or destination (cheap to copy, kept by the
// registered benchmark); an Image allocates and fills them when the benchmark runs. Plane i is
// filled with seed + i.
struct Layout {
  struct Plane {
    int rowBytes = 0, rows = 0;
  };
  Plane planes[4];
  int count = 0;
  uint32_t seed = 1;
  int offset = 0;  // bytes added to every plane pointer handed to the call

  // The pointers handed to the call start `bytes` past the 64-byte aligned rows.
  Layout Offset(int bytes) const;
  // Plane 0's rows get `bytes` more (room for an offset, or a wider pitch).
  Layout Pad(int bytes) const;
};

Layout Rows(int rowBytes, int rows, uint32_t seed = 1);  // one plane of any size
Layout Packed(int bytesPerPixel, uint32_t seed = 1);     // bytesPerPixel * kWidth x kHeight
Layout Planes444(uint32_t seed = 1, int count = 3);      // `count` planes of kWidth x kHeight
Layout Planes422(uint32_t seed = 1);    // Y, then two chroma planes of kWidth/2 x kHeight
Layout Planes420(uint32_t seed = 1);    // Y, then two chroma planes of kWidth/2 x kHeight/2
Layout Planes411(uint32_t seed = 1);    // Y, then two chroma planes of kWidth/4 x kHeight
Layout Planes1620(uint32_t seed = 1);   // Y, then two chroma planes of kWidth/4 x kHeight/4
Layout TwoPlane420(uint32_t seed = 1);  // Y, then interleaved chroma pairs, kWidth x kHeight/2
Layout TwoPlane411(uint32_t seed = 1);  // Y, then interleaved chroma pairs, kWidth/2 x kHeight
// Whole-image (pitchless) forms: each plane one contiguous run of bytes.
Layout WholePacked(int bytesPerPixel, uint32_t seed = 1);  // bytesPerPixel * kWidth * kHeight
Layout Whole444(uint32_t seed = 1);                        // three planes of kWidth * kHeight
Layout Whole422(uint32_t seed = 1);  // Y, then two chroma planes of kWidth * kHeight / 2
Layout Whole420(uint32_t seed = 1);  // Y, then two chroma planes of kWidth * kHeight / 4

// The planes of a Layout, with pointer and pitch arrays in the forms the exports take.
class Image {
 public:
  explicit Image(const Layout& layout);
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  Mox8u* data(int i = 0) const { return ptr_[i]; }
  Mox16u* words() const { return reinterpret_cast<Mox16u*>(ptr_[0]); }
  Mox8u* const* planes() const { return ptr_; }
  int pitch(int i = 0) const { return pitch_[i]; }
  const int* pitches() const { return pitch_; }
  const Layout& layout() const { return layout_; }

 private:
  Layout layout_;
  std::vector<Buffer> buffers_;
  Mox8u* ptr_[4] = {};
  int pitch_[4] = {};
};

// ---- calling an export ---------------------------------------------------------------------
// One overload per prototype shape: what of the source image s and the destination image d it
// gets, always on the kWidth x kHeight region.
using Src8 = const Mox8u*;
using Dst8 = Mox8u*;
using SrcPlanes = const Mox8u* const*;
using DstPlanes = Mox8u* const*;
using Pitches = const int*;

// interleaved -> interleaved (8- or 16-bit pixels), with or without alpha
inline MoxResult Invoke(MoxResult (*fn)(Src8, int, Dst8, int, MoxImageSize), Image& s, Image& d) {
  return fn(s.data(), s.pitch(), d.data(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(Src8, int, Dst8, int, MoxImageSize, Mox8u), Image& s,
                        Image& d) {
  return fn(s.data(), s.pitch(), d.data(), d.pitch(), kSize, kAlpha);
}
inline MoxResult Invoke(MoxResult (*fn)(const Mox16u*, int, Dst8, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.words(), s.pitch(), d.data(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(Src8, int, Mox16u*, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.data(), s.pitch(), d.words(), d.pitch(), kSize);
}
// interleaved -> planes (a pitch per plane, or one for all), or Y plus interleaved chroma
inline MoxResult Invoke(MoxResult (*fn)(Src8, int, DstPlanes, Pitches, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.data(), s.pitch(), d.planes(), d.pitches(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(const Mox16u*, int, DstPlanes, Pitches, MoxImageSize),
                        Image& s, Image& d) {
  return fn(s.words(), s.pitch(), d.planes(), d.pitches(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(Src8, int, DstPlanes, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.data(), s.pitch(), d.planes(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(Src8, int, Dst8, int, Dst8, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.data(), s.pitch(), d.data(0), d.pitch(0), d.data(1), d.pitch(1), kSize);
}
// planes (a pitch per plane) -> interleaved or planes
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, Pitches, Dst8, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.planes(), s.pitches(), d.data(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, Pitches, Dst8, int, MoxImageSize, Mox8u),
                        Image& s, Image& d) {
  return fn(s.planes(), s.pitches(), d.data(), d.pitch(), kSize, kAlpha);
}
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, Pitches, Mox16u*, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.planes(), s.pitches(), d.words(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, Pitches, DstPlanes, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.planes(), s.pitches(), d.planes(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, Pitches, DstPlanes, Pitches, MoxImageSize),
                        Image& s, Image& d) {
  return fn(s.planes(), s.pitches(), d.planes(), d.pitches(), kSize);
}
// planes -> Y plus interleaved chroma
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, Pitches, Dst8, int, Dst8, int, MoxImageSize),
                        Image& s, Image& d) {
  return fn(s.planes(), s.pitches(), d.data(0), d.pitch(0), d.data(1), d.pitch(1), kSize);
}
// planes (one pitch for all) -> interleaved or planes
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, int, Dst8, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.planes(), s.pitch(), d.data(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, int, Mox16u*, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.planes(), s.pitch(), d.words(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, int, Dst8, int, MoxImageSize, Mox8u), Image& s,
                        Image& d) {
  return fn(s.planes(), s.pitch(), d.data(), d.pitch(), kSize, kAlpha);
}
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, int, DstPlanes, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.planes(), s.pitch(), d.planes(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, int, DstPlanes, Pitches, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.planes(), s.pitch(), d.planes(), d.pitches(), kSize);
}
// Y plus interleaved chroma -> interleaved, with or without alpha
inline MoxResult Invoke(MoxResult (*fn)(Src8, int, Src8, int, Dst8, int, MoxImageSize), Image& s,
                        Image& d) {
  return fn(s.data(0), s.pitch(0), s.data(1), s.pitch(1), d.data(), d.pitch(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(Src8, int, Src8, int, Dst8, int, MoxImageSize, Mox8u),
                        Image& s, Image& d) {
  return fn(s.data(0), s.pitch(0), s.data(1), s.pitch(1), d.data(), d.pitch(), kSize, kAlpha);
}
// Y plus interleaved chroma -> planes
inline MoxResult Invoke(MoxResult (*fn)(Src8, int, Src8, int, DstPlanes, Pitches, MoxImageSize),
                        Image& s, Image& d) {
  return fn(s.data(0), s.pitch(0), s.data(1), s.pitch(1), d.planes(), d.pitches(), kSize);
}
// whole images (no pitches)
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, Dst8, MoxImageSize), Image& s, Image& d) {
  return fn(s.planes(), d.data(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(SrcPlanes, DstPlanes, MoxImageSize), Image& s, Image& d) {
  return fn(s.planes(), d.planes(), kSize);
}
inline MoxResult Invoke(MoxResult (*fn)(Src8, DstPlanes, MoxImageSize), Image& s, Image& d) {
  return fn(s.data(), d.planes(), kSize);
}

// ---- timing and registration ---------------------------------------------------------------

// Times call() once per iteration (its result kept, memory clobbered) and reports MP/s for the
// kWidth x kHeight region.
template <class Call>
void Measure(benchmark::State& state, Call&& call) {
  for (auto _ : state) {
    if constexpr (std::is_void_v<decltype(call())>)
      call();
    else
      benchmark::DoNotOptimize(call());
    benchmark::ClobberMemory();
  }
  SetMegapixels(state);
}

// Registers `name`: when it runs, makes a source and a destination image (untimed) and times
// call(src, dst).
template <class Call>
benchmark::internal::Benchmark* RegisterCall(const char* name, const Layout& src, const Layout& dst,
                                             Call call) {
  return benchmark::RegisterBenchmark(name, [src, dst, call](benchmark::State& state) {
    Image s(src), d(dst);
    Measure(state, [&] { return call(s, d); });
  });
}

// Registers `name` timing the export fn (see Invoke for what it is handed).
template <class Fn>
benchmark::internal::Benchmark* RegisterExport(const char* name, Fn fn, const Layout& src,
                                               const Layout& dst) {
  return RegisterCall(name, src, dst, [fn](Image& s, Image& d) { return Invoke(fn, s, d); });
}

#ifdef MOXCC_HAVE_OPENCV
// Registers `name` timing cv::cvtColor(src, dst, code) on matrices of type srcType / dstType
// (CV_8UC3...) over plane 0 of each image.
benchmark::internal::Benchmark* RegisterCvtColor(const char* name, const Layout& src, int srcType,
                                                 const Layout& dst, int dstType, int code);
#endif

// Limits libyuv to SSE2/SSSE3 code, the instruction set this library uses (no-op without libyuv).
// Done once at start-up, with OpenCV set to one thread, before any benchmark runs.
void LimitLibyuvToSsse3();

}  // namespace moxbench

#define MOXBENCH_CAT_(a, b) a##b
#define MOXBENCH_CAT(a, b) MOXBENCH_CAT_(a, b)
#define MOXBENCH_REGISTER_(...)                                                 \
  [[maybe_unused]] static ::benchmark::internal::Benchmark* const MOXBENCH_CAT( \
      moxbenchRegistered_, __COUNTER__) = (__VA_ARGS__)

// BM_<fn>: the export fn from a source of Layout src into a destination of Layout dst.
//   MOXBENCH_EXPORT(fn, src, dst);
#define MOXBENCH_EXPORT(fn, ...) \
  MOXBENCH_REGISTER_(::moxbench::RegisterExport("BM_" #fn, fn, __VA_ARGS__))
// The same under another name, for a variant of the call (e.g. an unaligned pointer):
//   MOXBENCH_EXPORT_AS(BM_fn_Unaligned, fn, src, dst);
#define MOXBENCH_EXPORT_AS(name, fn, ...) \
  MOXBENCH_REGISTER_(::moxbench::RegisterExport(#name, fn, __VA_ARGS__))
// A peer of the export fn doing the same work: call(moxbench::Image& src, moxbench::Image& dst)
// is one conversion, registered as BM_<fn>/<peer> with peer "<Peer>:<peer call>". Write it right
// after fn's own row.
//   MOXBENCH_PEER(moxiRGBToYCbCr_8u_AC4P3R, "libyuv:ARGBToI444", src, dst, call);
#define MOXBENCH_PEER(fn, peer, ...) \
  MOXBENCH_REGISTER_(::moxbench::RegisterCall("BM_" #fn "/" peer, __VA_ARGS__))
// Any other call, under the name given: MOXBENCH_CALL("BM_Foo", src, dst, call);
#define MOXBENCH_CALL(name, ...) MOXBENCH_REGISTER_(::moxbench::RegisterCall(name, __VA_ARGS__))
// An OpenCV cvtColor peer of fn, registered as BM_<fn>/OpenCV:cvtColor_<code>:
//   MOXBENCH_CVTCOLOR(fn, "RGB2YCrCb", src, CV_8UC3, dst, CV_8UC3, cv::COLOR_RGB2YCrCb);
#define MOXBENCH_CVTCOLOR(fn, code, ...) \
  MOXBENCH_REGISTER_(::moxbench::RegisterCvtColor("BM_" #fn "/OpenCV:cvtColor_" code, __VA_ARGS__))

#endif

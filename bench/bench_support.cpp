/*
 * Supplies the benchmarks' test images, the throughput counter, the OpenCV peer and the program's
 * entry point. A Layout is a small value saying how big each plane is; nothing is allocated until
 * an Image built from it creates one Buffer per plane, inside the running benchmark but before its
 * timed loop. The peer libraries are restricted during static initialisation, then main parses the
 * flags, picks a reporter and runs whatever has been registered.
 */
#include "bench_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#ifdef MOXCC_HAVE_LIBYUV
#include <libyuv/cpu_id.h>
#endif
#ifdef MOXCC_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace moxbench {

void SetMegapixels(benchmark::State& state, int w, int h) {
  // The value is the work of one iteration, which the library multiplies by the iteration count
  // and divides by the elapsed time: 1920x1080 gives 2.0736, so 1000 iterations in one second
  // report 2073.6.
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(w) * h / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

Buffer::Buffer(int rowBytes, int rows, uint32_t seed) {
  // Rounds up to a multiple of 64: 480 becomes 512, while 1920 is one already. The 64 spare bytes
  // below leave room to move the start forward by up to 63.
  pitch = (rowBytes + 63) & ~63;
  storage.resize(static_cast<size_t>(pitch) * rows + 64);
  const uintptr_t raw = reinterpret_cast<uintptr_t>(storage.data());
  data = storage.data() + ((64 - (raw & 63)) & 63);
  // Xorshift never leaves a state of zero, so the + 1 gives seed 0 a working start.
  uint32_t s = seed * 2654435761u + 1;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < rowBytes; ++x) {
      s ^= s << 13, s ^= s >> 17, s ^= s << 5;
      // The top three bits add noise of 0 to 7 to the gradient, and the sum wraps at 256: x = 80,
      // y = 16 gives 40 to 47. Bytes between rowBytes and pitch stay zero.
      data[static_cast<size_t>(y) * pitch + x] =
          static_cast<uint8_t>((x * 3 + y * 5) / 8 + (s >> 29));
    }
}

// ---- layouts -----------------------------------------------------------------------------------

namespace {

// Nothing checks the length of the list, which must fit the four entries of Layout::planes.
Layout Make(std::initializer_list<Layout::Plane> planes, uint32_t seed) {
  Layout l;
  for (const Layout::Plane& p : planes) l.planes[l.count++] = p;
  l.seed = seed;
  return l;
}

Layout Planar(int count, int chromaWidth, int chromaHeight, uint32_t seed) {
  Layout l =
      Make({{kWidth, kHeight}, {chromaWidth, chromaHeight}, {chromaWidth, chromaHeight}}, seed);
  // Only a count of 4 adds the extra full-size plane; any other value yields three planes.
  if (count == 4) l.planes[l.count++] = {kWidth, kHeight};
  return l;
}

constexpr int kPixels = kWidth * kHeight;

// Each plane is a single long row, so rounding the pitch can add padding only after the last
// pixel, never between image rows.
Layout Whole(int chromaBytes, uint32_t seed) {
  return Make({{kPixels, 1}, {chromaBytes, 1}, {chromaBytes, 1}}, seed);
}

}  // namespace

Layout Layout::Offset(int bytes) const {
  Layout l = *this;
  l.offset = bytes;
  return l;
}

Layout Layout::Pad(int bytes) const {
  Layout l = *this;
  // Repeated calls add up here, whereas Offset replaces the earlier value. Only plane 0 grows,
  // though an offset shifts the pointer of every plane.
  l.planes[0].rowBytes += bytes;
  return l;
}

Layout Rows(int rowBytes, int rows, uint32_t seed) { return Make({{rowBytes, rows}}, seed); }
Layout Packed(int bytesPerPixel, uint32_t seed) {
  return Rows(bytesPerPixel * kWidth, kHeight, seed);
}
Layout Planes444(uint32_t seed, int count) { return Planar(count, kWidth, kHeight, seed); }
Layout Planes422(uint32_t seed) { return Planar(3, kWidth / 2, kHeight, seed); }
Layout Planes420(uint32_t seed) { return Planar(3, kWidth / 2, kHeight / 2, seed); }
Layout Planes411(uint32_t seed) { return Planar(3, kWidth / 4, kHeight, seed); }
Layout Planes1620(uint32_t seed) { return Planar(3, kWidth / 4, kHeight / 4, seed); }
Layout TwoPlane420(uint32_t seed) { return Make({{kWidth, kHeight}, {kWidth, kHeight / 2}}, seed); }
Layout TwoPlane411(uint32_t seed) { return Make({{kWidth, kHeight}, {kWidth / 2, kHeight}}, seed); }
Layout WholePacked(int bytesPerPixel, uint32_t seed) {
  return Rows(bytesPerPixel * kPixels, 1, seed);
}
Layout Whole444(uint32_t seed) { return Whole(kPixels, seed); }
Layout Whole422(uint32_t seed) { return Whole(kPixels / 2, seed); }
Layout Whole420(uint32_t seed) { return Whole(kPixels / 4, seed); }

Image::Image(const Layout& layout) : layout_(layout) {
  buffers_.reserve(layout.count);  // no reallocation: each Buffer's data points into its storage
  for (int i = 0; i < layout.count; ++i) {
    const Layout::Plane& p = layout.planes[i];
    buffers_.emplace_back(p.rowBytes, p.rows, layout.seed + i);
    // The pitch is a multiple of 64, so the offset puts every row of the plane at the same
    // misalignment.
    ptr_[i] = buffers_.back().data + layout.offset;
    pitch_[i] = buffers_.back().pitch;
  }
}

// ---- peers -------------------------------------------------------------------------------------

#ifdef MOXCC_HAVE_OPENCV
namespace {
// Wraps plane 0 without copying, so the image must outlive the matrix. The column count comes from
// the row bytes (5760 bytes of CV_8UC3 give 1920), so a padded layout also widens the matrix.
cv::Mat MatOver(const Image& image, int type) {
  const Layout::Plane& p = image.layout().planes[0];
  return cv::Mat(p.rows, p.rowBytes / CV_ELEM_SIZE(type), type, image.data(),
                 static_cast<size_t>(image.pitch()));
}
}  // namespace

benchmark::internal::Benchmark* RegisterCvtColor(const char* name, const Layout& src, int srcType,
                                                 const Layout& dst, int dstType, int code) {
  // Captures by value, because the layouts passed in may be gone by the time the benchmark runs.
  return benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
    Image s(src), d(dst);
    // cvtColor keeps an output matrix whose size and type already fit; with a mismatched dstType
    // it would allocate its own memory instead of writing into d.
    cv::Mat in = MatOver(s, srcType), out = MatOver(d, dstType);
    Measure(state, [&] { cv::cvtColor(in, out, code); });
  });
}
#endif

void LimitLibyuvToSsse3() {
#ifdef MOXCC_HAVE_LIBYUV
  libyuv::MaskCpuFlags(libyuv::kCpuHasX86 | libyuv::kCpuHasSSE2 | libyuv::kCpuHasSSSE3 |
                       libyuv::kCpuInitialized);
#endif
}

namespace {
// The peers run under the same terms as this library, set once at start-up (before main, so
// before any benchmark, whatever the filter): libyuv on its SSE2/SSSE3 code, OpenCV on one thread.
[[maybe_unused]] const bool kPeersLimited = [] {
  LimitLibyuvToSsse3();
#ifdef MOXCC_HAVE_OPENCV
  cv::setNumThreads(1);
#endif
  return true;
}();
// The console output with MP/s as one plain figure ("MP/s=2851.7"): the console reporter scales
// every counter with a k/M suffix ("2.85k/s"), so the figure moves from the counters to the end
// of the line. Machine-readable formats (csv, json) keep the raw counter.
class PlainRateReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& runs) override {
    // The runs arrive const, so the label and counters are edited in a copy.
    std::vector<Run> plain = runs;
    for (Run& run : plain) {
      const auto it = run.counters.find("MP/s");
      if (it == run.counters.end()) continue;
      char figure[48];
      std::snprintf(figure, sizeof figure, "MP/s=%.1f", it->second.value);
      run.report_label = run.report_label.empty() ? figure : figure + (" " + run.report_label);
      // Erasing invalidates the iterator, so this has to follow the formatting of its value.
      run.counters.erase(it);
    }
    ConsoleReporter::ReportRuns(plain);
  }
};

// Whether the command line asks for a format other than the console's.
bool OtherFormat(int argc, char** argv) {
  constexpr char kFlag[] = "--benchmark_format=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0 &&
        std::strcmp(argv[i] + sizeof kFlag - 1, "console") != 0)
      return true;
  return false;
}

}  // namespace

}  // namespace moxbench

int main(int argc, char** argv) {
  // Has to come before Initialize, which removes the flags it recognises from argv.
  const bool otherFormat = moxbench::OtherFormat(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (otherFormat) {
    // Without an explicit reporter the library creates the one that the format flag names.
    benchmark::RunSpecifiedBenchmarks();
  } else {
    // Colour is used only on a terminal, keeping escape codes out of redirected output.
    moxbench::PlainRateReporter console(isatty(STDOUT_FILENO)
                                            ? benchmark::ConsoleReporter::OO_Color
                                            : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&console);
  }
  benchmark::Shutdown();
  return 0;
}

// libFuzzer target over every image export of the catalogue.
//
// An input picks the export, the code path, the region size, a pitch per plane (exact, padded,
// negative, zero, odd, one short), the small arguments (alpha, dither method, noise and level
// counts, range bounds and matrices as floats with NaN and infinities, CFA pattern, slice layout,
// bit offset, demosaic rectangles), which pointer to null, and the source bytes. Each operand
// plane gets its own mapping with inaccessible pages on both sides, its far end flush against
// one (the highest byte for a positive pitch, the lowest for a negative one), sized by
// geometry.cpp. After the call:
//   - the result is one of the library's codes;
//   - sources are unchanged, and so is every byte of a destination mapping outside the rows
//     of its region (padding between rows, slack before the first row);
//   - an error left every destination exactly as it was.
// Any fault, sanitizer report or failed check ends the run.
//
// The input format is fixed-length header bytes, then source bytes (see Input below); missing
// bytes read as zero, so every input is valid. `--write-seeds=DIR` (handled before libFuzzer
// sees the arguments) writes one seed input per export into DIR and exits; every run prints how
// many exports it called when it ends.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "frame/frame.h"
#include "moxcc.h"
#include "tests/fuzz/geometry.h"

namespace {

using moxfuzz::GeometryArgs;
using moxfuzz::OperandShape;
using moxfuzz::PlaneShape;

[[noreturn]] void Fail(const char* exportName, const std::string& what) {
  std::fprintf(stderr, "moxcc fuzz: %s: %s\n", exportName, what.c_str());
  std::fflush(stderr);
  std::abort();
}

// ---- input ------------------------------------------------------------------------------------

// Header layout (bytes); everything after it is source data.
enum : size_t {
  kExport = 0,  // 2 bytes, little-endian, modulo the number of image exports
  kFlags = 2,   // bit 0 the code path
  kWidth = 3,   // size codes, see SizeFrom
  kHeight = 4,
  kInts = 5,      // 4 codes of the plain int arguments, see IntFrom
  kFloats = 9,    // 4 codes of the float arguments, see FloatFrom
  kMatrix = 13,   // 16 float codes of the colour-twist matrix
  kWeights = 29,  // 1 mode byte and 3 float codes of the grey weights
  kScalar = 33,   // 2 bytes: alpha (8 or 16 bits)
  kDither = 35,
  kCfa = 36,
  kSeed = 37,     // 4 bytes
  kRect = 41,     // 4 bytes: x, y, width, height codes of the Bayer region
  kNull = 45,     // the nullable slot to null when below 24
  kPitches = 46,  // 2 bytes a plane (mode, pad) for up to 12 planes
  kSlack = 70,    // 1 byte a plane: 0..3 shift the far end off the guard (alignment)
  kHeader = 82,
};

struct Input {
  const uint8_t* data;
  size_t size;
  uint8_t at(size_t i) const { return i < size ? data[i] : 0; }
  const uint8_t* payload() const { return size > kHeader ? data + kHeader : nullptr; }
  size_t payloadSize() const { return size > kHeader ? size - kHeader : 0; }
};

// Region sizes: mostly 0 .. limit, sometimes negative.
int SizeFrom(uint8_t b, int limit) { return b < 248 ? b % (limit + 1) : 247 - b; }

// Plain int arguments: boundary values of the level counts (2..256, ..65536), noise (0..100),
// slice layouts (1, 4, 16, 21, ...) and bit offsets, or a small raw value.
int IntFrom(uint8_t b) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  static const int kTable[32] = {0,  1,  2,  3,   4,    5,     7,     8,     9,    15,  16,
                                 17, 21, 23, 31,  50,   99,    100,   101,   255,  256, 257,
                                 -1, -2, -4, -16, 1000, 65535, 65536, 65537, kMin, kMax};
  return b < 224 ? kTable[b % 32] : b - 224;
}

float FloatFrom(uint8_t b) {
  const float inf = std::numeric_limits<float>::infinity();
  const float kTable[32] = {0.0f,   1.0f,  0.5f,   -0.5f,    2.0f,      255.0f, 65535.0f, 1e-7f,
                            -1.0f,  0.25f, NAN,    inf,      -inf,      -0.0f,  1e-40f,   3.4e38f,
                            0.1f,   0.9f,  1.5f,   -2.0f,    0.333333f, 1e10f,  0.299f,   0.587f,
                            0.114f, 0.75f, -1e10f, 32768.0f, 0.018f,    4.5f,   0.45f,    1.099f};
  return b < 224 ? kTable[b % 32] : static_cast<float>(b - 224) / 31.0f;
}

// ---- guarded planes ---------------------------------------------------------------------------

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// One plane in its own mapping: [guard page][slack][span][guard page] for a positive pitch (the
// span's highest byte against the upper guard), the mirror image for a negative one.
struct GuardedPlane {
  uint8_t* map = nullptr;
  size_t mapSize = 0;
  uint8_t* lo = nullptr;  // first accessible byte
  uint8_t* hi = nullptr;  // one past the last accessible byte
  uint8_t* row0 = nullptr;
  int pitch = 0;
  int64_t spanLo = 0, spanHi = 0;  // span relative to row0
  std::vector<uint8_t> before;     // the accessible bytes before the call

  GuardedPlane() = default;
  GuardedPlane(const GuardedPlane&) = delete;
  GuardedPlane& operator=(const GuardedPlane&) = delete;
  ~GuardedPlane() {
    if (map) munmap(map, mapSize);
  }
};

// The byte range the plane's rows may occupy: rows -rowsAbove .. rows-1 at r * pitch or at
// r * (pitch divided toward zero by the element size) bytes from row 0.
void SpanOf(const PlaneShape& s, int pitch, int64_t* lo, int64_t* hi) {
  *lo = 0;
  *hi = 0;
  if (s.rowBytes == 0) return;
  const int64_t pe = static_cast<int64_t>(pitch / s.elem) * s.elem;
  const int64_t ends[2] = {-s.rowsAbove, s.rows - 1};
  *lo = std::numeric_limits<int64_t>::max();
  *hi = std::numeric_limits<int64_t>::min();
  for (int64_t r : ends)
    for (int64_t p : {static_cast<int64_t>(pitch), pe}) {
      *lo = std::min(*lo, r * p);
      *hi = std::max(*hi, r * p + s.rowBytes);
    }
}

constexpr int64_t kMaxSpan = 1 << 22;

// `align` > 1 moves the span off the guard by the few bytes that make row 0's address a
// multiple of it.
bool Place(GuardedPlane& g, const PlaneShape& s, int pitch, size_t slack, size_t align) {
  g.pitch = pitch;
  SpanOf(s, pitch, &g.spanLo, &g.spanHi);
  const int64_t span = g.spanHi - g.spanLo;
  if (span > kMaxSpan) return false;
  const size_t inner =
      ((static_cast<size_t>(span) + slack + align - 1 + kPage - 1) / kPage) * kPage;
  g.mapSize = inner + 2 * kPage;
  void* m = mmap(nullptr, g.mapSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return false;
  g.map = static_cast<uint8_t*>(m);
  g.lo = g.map + kPage;
  g.hi = g.lo + inner;
  if (inner > 0 && mprotect(g.lo, inner, PROT_READ | PROT_WRITE) != 0) return false;
  // A negative pitch puts the span's lowest byte at the start of the accessible pages, any
  // other its highest byte at their end (shifted by `slack` to vary the alignment).
  uint8_t* spanStart = pitch < 0 ? g.lo + slack : g.hi - slack - span;
  g.row0 = spanStart - g.spanLo;
  const size_t off = reinterpret_cast<uintptr_t>(g.row0) % align;
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(off);
  if (off != 0) g.row0 += pitch < 0 ? static_cast<std::ptrdiff_t>(align) - shift : -shift;
  return true;
}

// The bytes of the plane that belong to its rows (true) or lie between or around them.
std::vector<bool> RowMask(const GuardedPlane& g, const PlaneShape& s) {
  std::vector<bool> mask(static_cast<size_t>(g.hi - g.lo), false);
  for (int64_t r = -s.rowsAbove; r < s.rows; ++r) {
    uint8_t* start = g.row0 + r * g.pitch;
    for (int64_t b = 0; b < s.rowBytes; ++b) mask[static_cast<size_t>(start + b - g.lo)] = true;
  }
  return mask;
}

// Exports whose interface allows any pitch but not a misaligned sample pointer: row 0 is placed
// at a multiple of the element size (the AHD scratch, like its image operands, is an array of
// Mox16u whose rows step by the pitch rounded to even bytes).
bool AlignedPointers(const char* name) {
  return std::strncmp(name, "moxiDemosaicAHD_16u_", 20) == 0;
}

// ---- one call ---------------------------------------------------------------------------------

struct Operand {
  OperandShape shape;
  std::vector<GuardedPlane> planes;
  int pitches[4] = {};
  void* pointers[4] = {};
  bool sharedPitch = true;  // an int pitch for all planes (false: an array of pitches)
};

class Call {
 public:
  Call(const char* name, const Input& in) : name_(name), in_(in) {}

  // What a prototype parameter gets. The first walk over the parameters (dry) only learns the
  // prototype's form: which pointers are operands, which take an int pitch or an array of them.
  template <class T>
  T Arg() {
    if constexpr (std::is_same_v<T, MoxImageSize>) {
      return MoxImageSize{ga_.width, ga_.height};
    } else if constexpr (std::is_same_v<T, MoxImageRect>) {
      return MoxImageRect{ga_.rectX, ga_.rectY, ga_.rectW, ga_.rectH};
    } else if constexpr (std::is_same_v<T, MoxiDitherMethod>) {
      const int v = in_.at(kDither) % 8;
      return static_cast<MoxiDitherMethod>(v < 6 ? v : (v == 6 ? -1 : 100));
    } else if constexpr (std::is_same_v<T, MoxiCfaPattern>) {
      const int v = in_.at(kCfa) % 8;
      return static_cast<MoxiCfaPattern>(v < 5 ? v : (v == 5 ? -1 : v));
    } else if constexpr (std::is_same_v<T, uint32_t>) {
      return static_cast<uint32_t>(in_.at(kSeed)) | static_cast<uint32_t>(in_.at(kSeed + 1)) << 8 |
             static_cast<uint32_t>(in_.at(kSeed + 2)) << 16 |
             static_cast<uint32_t>(in_.at(kSeed + 3)) << 24;
    } else if constexpr (std::is_same_v<T, const int*>) {
      Operand* op = TakePending();
      if (dry_) {
        if (op) op->sharedPitch = false;
        return nullptr;
      }
      return Nullable() ? nullptr : (op ? op->pitches : nullptr);
    } else if constexpr (std::is_same_v<T, int>) {
      if (Operand* op = TakePending()) return dry_ ? 0 : op->pitches[0];
      const int v = IntFrom(in_.at(kInts + (nextInt_ % 4)));
      ++nextInt_;
      return v;
    } else if constexpr (std::is_same_v<T, const Mox32f(*)[4]>) {
      for (int k = 0; k < 16; ++k) matrix_[k / 4][k % 4] = FloatFrom(in_.at(kMatrix + k));
      return matrix_;
    } else if constexpr (std::is_pointer_v<T>) {
      using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
      if (nextOperand_ >= operands_.size()) {
        // Every operand is taken: the grey weights (null selects the defaults).
        if (in_.at(kWeights) < 64) return nullptr;
        for (int k = 0; k < 3; ++k) {
          weights32_[k] = FloatFrom(in_.at(kWeights + 1 + k));
          weights64_[k] = weights32_[k];
        }
        if constexpr (std::is_same_v<Pointee, Mox64f>)
          return weights64_;
        else
          return reinterpret_cast<T>(weights32_);
      }
      Operand& op = operands_[nextOperand_++];
      pending_ = &op;
      constexpr bool planar = std::is_pointer_v<Pointee>;
      if constexpr (planar) {
        CheckElement<std::remove_cv_t<std::remove_pointer_t<Pointee>>>(op, true);
        if (dry_) return nullptr;
        if (Nullable()) return nullptr;
        for (size_t p = 0; p < op.planes.size(); ++p)
          if (Nullable()) op.pointers[p] = nullptr;  // one plane pointer null
        return reinterpret_cast<T>(op.pointers);
      } else {
        CheckElement<Pointee>(op, false);
        if (dry_) return nullptr;
        return Nullable() ? nullptr : static_cast<T>(op.pointers[0]);
      }
    } else if constexpr (std::is_same_v<T, Mox32f>) {
      return FloatFrom(in_.at(kFloats + (nextFloat_++ % 4)));
    } else if constexpr (std::is_integral_v<T>) {  // alpha: Mox8u, Mox16u, Mox16s
      return static_cast<T>(in_.at(kScalar) | in_.at(kScalar + 1) << 8);
    } else {
      static_assert(sizeof(T) == 0, "a parameter type without a rule");
    }
  }

  // Decodes the size and the int arguments the geometry needs, then the operands.
  bool Prepare(std::string* error) {
    alignedPointers_ = AlignedPointers(name_);
    const bool bayer = std::string(name_).find("CFAToRGB") != std::string::npos ||
                       std::string(name_).find("Demosaic") != std::string::npos;
    ga_.width = SizeFrom(in_.at(kWidth), 64);
    ga_.height = SizeFrom(in_.at(kHeight), bayer ? 24 : 16);
    ga_.rectX = static_cast<int>(in_.at(kRect) % 72) - 4;
    ga_.rectY = static_cast<int>(in_.at(kRect + 1) % 32) - 4;
    ga_.rectW = static_cast<int>(in_.at(kRect + 2) % 72) - 2;
    ga_.rectH = static_cast<int>(in_.at(kRect + 3) % 32) - 2;
    for (int k = 0; k < 4; ++k) ga_.ints.push_back(IntFrom(in_.at(kInts + k)));
    std::vector<OperandShape> shapes = moxfuzz::OperandsOf(name_, ga_, error);
    if (shapes.empty()) return false;
    operands_.clear();
    operands_.resize(shapes.size());
    for (size_t k = 0; k < shapes.size(); ++k) operands_[k].shape = shapes[k];
    return true;
  }

  // After the dry walk: pitches and mappings.
  bool Allocate() {
    size_t planeIndex = 0;
    const uint8_t* src = in_.payload();
    const size_t srcSize = in_.payloadSize();
    size_t srcPos = 0;
    for (Operand& op : operands_) {
      op.planes = std::vector<GuardedPlane>(op.shape.planes.size());
      for (size_t p = 0; p < op.shape.planes.size(); ++p, ++planeIndex) {
        const PlaneShape& s = op.shape.planes[p];
        const size_t code = planeIndex < 12 ? planeIndex : 11;
        const PlaneShape& pitchShape = op.sharedPitch ? op.shape.planes[0] : s;
        const uint8_t mode = in_.at(kPitches + 2 * (op.sharedPitch ? PlaneIndexOf(op) : code));
        const uint8_t pad = in_.at(kPitches + 2 * (op.sharedPitch ? PlaneIndexOf(op) : code) + 1);
        int pitch = op.shape.wholeImage ? static_cast<int>(s.rowBytes)
                                        : PitchFrom(mode, pad, pitchShape.rowBytes, s.elem);
        if (p > 0 && op.sharedPitch && !op.shape.wholeImage) pitch = op.pitches[0];
        size_t slack = in_.at(kSlack + code) < 224 ? 0 : in_.at(kSlack + code) % 4;
        op.pitches[p] = pitch;
        const size_t align = alignedPointers_ ? static_cast<size_t>(s.elem) : 1;
        if (!Place(op.planes[p], s, pitch, slack, align)) return false;
        op.pointers[p] = op.planes[p].row0;
        GuardedPlane& g = op.planes[p];
        // Sources (and in-place operands) from the input's bytes, destinations a pattern; the
        // bytes around the span get the pattern too.
        const size_t n = static_cast<size_t>(g.hi - g.lo);
        for (size_t i = 0; i < n; ++i) g.lo[i] = static_cast<uint8_t>(0xA5 ^ (i * 7) ^ planeIndex);
        if ((!op.shape.write || IsInPlace(op)) && s.rowBytes > 0) {
          uint8_t* b = g.row0 + g.spanLo;
          for (int64_t i = 0; i < g.spanHi - g.spanLo; ++i, ++srcPos)
            b[i] = srcSize ? src[srcPos % srcSize] : static_cast<uint8_t>(srcPos * 31 + 7);
        }
        g.before.assign(g.lo, g.hi);
      }
    }
    return true;
  }

  // After the real call.
  void Check(MoxResult r) {
    switch (r) {
      case moxOk:
      case moxWarnNothingWritten:
      case moxWarnSizeNotMultiple:
      case moxErrBadArgument:
      case moxErrBadSize:
      case moxErrNullPointer:
      case moxErrNoMemory:
      case moxErrBadPitch:
      case moxErrEmptyRange:
      case moxErrLevelsOutOfRange:
      case moxErrNoiseOutOfRange:
      case moxErrDitherMethodUnsupported:
        break;
      default:
        Fail(name_, "unknown result code " + std::to_string(r));
    }
    for (size_t k = 0; k < operands_.size(); ++k) {
      Operand& op = operands_[k];
      for (size_t p = 0; p < op.planes.size(); ++p) {
        GuardedPlane& g = op.planes[p];
        const size_t n = static_cast<size_t>(g.hi - g.lo);
        if (n == 0) continue;
        const std::string where = "operand " + std::to_string(k) + " plane " + std::to_string(p) +
                                  " (pitch " + std::to_string(g.pitch) + ", size " +
                                  std::to_string(ga_.width) + "x" + std::to_string(ga_.height) +
                                  ", result " + std::to_string(r) + ")";
        if (!op.shape.write || r < 0) {
          if (std::memcmp(g.before.data(), g.lo, n) != 0)
            Fail(name_,
                 (op.shape.write ? "an error wrote to " : "the call wrote to source ") + where);
          continue;
        }
        // Rows can only be told apart where the pitch is the row step (no element rounding).
        const PlaneShape& s = op.shape.planes[p];
        if (g.pitch % s.elem != 0) continue;
        const std::vector<bool> mask = RowMask(g, s);
        for (size_t i = 0; i < n; ++i)
          if (!mask[i] && g.lo[i] != g.before[i])
            Fail(name_, "wrote outside the rows of " + where + " at byte " +
                            std::to_string(static_cast<int64_t>(g.lo + i - g.row0)));
      }
    }
  }

  // The call's export, path, size and operands, for reproducing a report (MOXCC_FUZZ_TRACE=1).
  void Trace(int path) const {
    std::fprintf(stderr, "moxcc fuzz: %s path %d size %dx%d rect (%d, %d, %d, %d) ints", name_,
                 path, ga_.width, ga_.height, ga_.rectX, ga_.rectY, ga_.rectW, ga_.rectH);
    for (int v : ga_.ints) std::fprintf(stderr, " %d", v);
    std::fprintf(stderr, "\n");
    for (size_t k = 0; k < operands_.size(); ++k)
      for (size_t p = 0; p < operands_[k].planes.size(); ++p) {
        const GuardedPlane& g = operands_[k].planes[p];
        const PlaneShape& s = operands_[k].shape.planes[p];
        std::fprintf(
            stderr,
            "  operand %zu plane %zu: %p pitch %d, %lld rows (+%lld above) of %lld bytes%s\n", k, p,
            operands_[k].pointers[p], g.pitch, static_cast<long long>(s.rows),
            static_cast<long long>(s.rowsAbove), static_cast<long long>(s.rowBytes),
            operands_[k].shape.write ? ", written" : "");
      }
  }

  void SetDry(bool dry) {
    dry_ = dry;
    nextOperand_ = 0;
    nextInt_ = 0;
    nextFloat_ = 0;
    nullable_ = 0;
    pending_ = nullptr;
  }
  size_t operandsTaken() const { return nextOperand_; }
  size_t operandCount() const { return operands_.size(); }
  const std::string& mismatch() const { return mismatch_; }

 private:
  Operand* TakePending() {
    Operand* op = pending_;
    pending_ = nullptr;
    return op;
  }
  // The nullable slots in parameter order: operand pointers, plane arrays, pitch arrays.
  bool Nullable() { return nullable_++ == in_.at(kNull); }
  size_t PlaneIndexOf(const Operand& op) const {
    size_t n = 0;
    for (const Operand& o : operands_) {
      if (&o == &op) break;
      n += o.shape.planes.size();
    }
    return n < 12 ? n : 11;
  }
  bool IsInPlace(const Operand& op) const { return operands_.size() == 1 && op.shape.write; }

  static int PitchFrom(uint8_t mode, uint8_t pad, int64_t minimum, int elem) {
    const int m = static_cast<int>(minimum);
    const int padBytes = pad >= 250 ? -1 : (pad % 16) * elem + (pad >= 192 ? pad % 3 : 0);
    switch (mode % 10) {
      case 0:
      case 1:
      case 2:
        return m;  // exactly the minimum
      case 3:
      case 4:
        return m + padBytes;  // padded (or one short)
      case 5:
        return -m;
      case 6:
        return -(m + padBytes);
      case 7:
        return 0;
      case 8:
        return (m + 1) | 1;  // odd
      default:
        return m + 16 * elem;
    }
  }

  // The geometry's element size must be the prototype's (packed 16-bit RGB aside, whose
  // element is a whole pixel either way); a mismatch is a fault of the geometry table.
  template <class E>
  void CheckElement(const Operand& op, bool planar) {
    if (!dry_) return;
    if (planar != (op.shape.planes.size() > 1))
      mismatch_ = planar ? "a plane array where the geometry has one plane"
                         : "a plain pointer where the geometry has planes";
    for (const PlaneShape& s : op.shape.planes)
      if (s.elem != static_cast<int>(sizeof(E)) && s.rowBytes > 0)
        mismatch_ =
            "element size " + std::to_string(s.elem) + " against " + std::to_string(sizeof(E));
  }

  const char* name_;
  const Input& in_;
  GeometryArgs ga_;
  std::vector<Operand> operands_;
  size_t nextOperand_ = 0;
  int nextInt_ = 0, nextFloat_ = 0, nullable_ = 0;
  Operand* pending_ = nullptr;
  bool dry_ = true;
  bool alignedPointers_ = false;
  std::string mismatch_;
  Mox32f matrix_[4][4] = {};
  Mox32f weights32_[3] = {};
  Mox64f weights64_[3] = {};
};

// ---- dispatch over the catalogue --------------------------------------------------------------

template <class F>
struct Shape;
template <class... A>
struct Shape<MoxResult(A...)> {
  // The braced list evaluates the arguments left to right, in prototype order.
  static void Walk(Call& c) {
    std::tuple<A...> args{c.template Arg<A>()...};
    (void)args;
  }
  static MoxResult Run(void (*fn)(), Call& c) {
    auto f = reinterpret_cast<MoxResult (*)(A...)>(fn);
    std::tuple<A...> args{c.template Arg<A>()...};
    return std::apply(f, args);
  }
};

// The version query, the catalogue's one export without an image, is not fuzzed.
template <>
struct Shape<const MoxVersionRecord*()> {
  static void Walk(Call&) {}
  static MoxResult Run(void (*)(), Call&) { return moxOk; }
};

struct Entry {
  const char* name;
  void (*fn)();
  void (*walk)(Call&);
  MoxResult (*run)(void (*)(), Call&);
};

#define MOX_EXPORT(name)                                                              \
  Entry{#name, reinterpret_cast<void (*)()>(&::name), &Shape<decltype(::name)>::Walk, \
        &Shape<decltype(::name)>::Run},
#define MOX_EXPORT_Q(name, q7, q9) MOX_EXPORT(name)
const Entry kAll[] = {
#include "frame/exports.def"
};
#undef MOX_EXPORT_Q
#undef MOX_EXPORT

constexpr size_t kCount = sizeof(kAll) / sizeof(kAll[0]);
constexpr size_t kFirstImage = 1;  // kAll[0] is the version query
constexpr size_t kImages = kCount - kFirstImage;

uint64_t gCalled[kCount] = {};
uint64_t gSucceeded[kCount] = {};
bool gRan = false;
const bool gTrace = std::getenv("MOXCC_FUZZ_TRACE") != nullptr;

void Report() {
  if (!gRan) return;
  size_t called = 0, succeeded = 0;
  std::string missing;
  for (size_t k = kFirstImage; k < kCount; ++k) {
    called += gCalled[k] != 0;
    succeeded += gSucceeded[k] != 0;
    if (gSucceeded[k] == 0) missing += std::string(" ") + kAll[k].name;
  }
  std::fprintf(stderr, "moxcc fuzz: %zu of %zu exports called, %zu with a successful call\n",
               called, kImages, succeeded);
  if (succeeded == kImages)
    std::fprintf(stderr, "moxcc fuzz: every export had a successful call\n");
  else if (missing.size() < 4000)
    std::fprintf(stderr, "moxcc fuzz: no successful call:%s\n", missing.c_str());
}

// Seeds: for every export a base input with a size and arguments every family accepts (a
// successful call), then a sweep of sizes that reach the row zones (vector blocks of 4, 8, 16
// and 32, pairs, odd last pixels; 1 and 2 rows, odd heights) with the pitch modes in turn.
void WriteSeeds(const std::string& dir) {
  struct Variant {
    uint8_t width, height;
  };
  static const Variant kVariants[] = {{20, 8},  {1, 1},  {3, 2},  {12, 4},  {17, 3}, {31, 5},
                                      {33, 16}, {60, 2}, {63, 9}, {64, 16}, {8, 8},  {16, 12},
                                      {7, 1},   {44, 6}, {28, 7}, {2, 2},   {4, 4}};
  static const uint8_t kModes[] = {0, 3, 5, 6, 8};  // exact, padded, negative, both, odd
  size_t written = 0;
  for (size_t k = 0; k < kImages; ++k) {
    const std::string name = kAll[k + kFirstImage].name;
    const bool bayer =
        name.find("CFAToRGB") != std::string::npos || name.find("Demosaic") != std::string::npos;
    for (size_t v = 0; v < sizeof(kVariants) / sizeof(kVariants[0]); ++v) {
      std::vector<uint8_t> s(kHeader + 96, 0);
      s[kExport] = static_cast<uint8_t>(k & 0xff);
      s[kExport + 1] = static_cast<uint8_t>(k >> 8);
      s[kFlags] = static_cast<uint8_t>((k + v) & 1);
      s[kWidth] = v == 0 && bayer ? 12 : kVariants[v].width;
      s[kHeight] = bayer ? static_cast<uint8_t>(kVariants[v].height + 1) : kVariants[v].height;
      // Int codes (IntFrom): 4, then 99 (a level count valid for every destination), 4, 4; the
      // bit-depth reductions take noise (or bit offset) 0 and the sliced filters the whole image.
      s[kInts] = 4;
      s[kInts + 1] = 16;
      s[kInts + 2] = 4;
      s[kInts + 3] = 4;
      if (name.find("ReduceBits") != std::string::npos) s[kInts] = 0;
      if (name.find("Filter_8u_P2") != std::string::npos) s[kInts] = 12;  // 21
      s[kFloats] = 0;
      s[kFloats + 1] = 1;  // range 0 .. 1
      for (int i = 0; i < 16; ++i) s[kMatrix + i] = static_cast<uint8_t>(i % 5 == 0 ? 1 : 2);
      s[kWeights] = 0;
      s[kScalar] = 0xff;
      s[kDither] = 0;
      s[kCfa] = 1;
      s[kRect] = 5;
      s[kRect + 1] = 6;
      s[kRect + 2] = 8;
      s[kRect + 3] = 6;
      s[kNull] = 0xff;
      for (int p = 0; p < 12; ++p) {
        s[kPitches + 2 * p] =
            v == 0 ? static_cast<uint8_t>((k + p) % 2 == 0 ? 0 : 3) : kModes[(v + p) % 5];
        s[kPitches + 2 * p + 1] = 5;
      }
      for (size_t i = kHeader; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i * 37 + k + v);
      const std::string path = dir + "/seed-" + std::to_string(k) + "-" + std::to_string(v);
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
        ++written;
      } else {
        std::fprintf(stderr, "moxcc fuzz: cannot write %s\n", path.c_str());
        std::exit(1);
      }
    }
  }
  std::fprintf(stderr, "moxcc fuzz: wrote %zu seeds to %s\n", written, dir.c_str());
}

// Every export's prototype walked once against the geometry of a typical size: the operand
// count, the planes and the element sizes must agree, else the geometry table is at fault.
void CheckTable() {
  std::vector<uint8_t> s(kHeader, 0);
  s[kWidth] = 12;
  s[kHeight] = 8;
  s[kNull] = 0xff;
  s[kInts] = 4;
  for (size_t k = kFirstImage; k < kCount; ++k) {
    const Input in{s.data(), s.size()};
    Call c(kAll[k].name, in);
    std::string error;
    if (!c.Prepare(&error)) Fail(kAll[k].name, "geometry: " + error);
    c.SetDry(true);
    kAll[k].walk(c);
    if (c.operandsTaken() != c.operandCount())
      Fail(kAll[k].name, "the prototype has " + std::to_string(c.operandsTaken()) +
                             " operands, the geometry " + std::to_string(c.operandCount()));
    if (!c.mismatch().empty()) Fail(kAll[k].name, c.mismatch());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const std::string a = (*argv)[i];
    if (a.rfind("--write-seeds=", 0) == 0) {
      WriteSeeds(a.substr(14));
      std::exit(0);
    }
  }
  CheckTable();
  std::atexit(Report);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Input in{data, size};
  const size_t k = kFirstImage + (static_cast<size_t>(in.at(kExport)) |
                                  static_cast<size_t>(in.at(kExport + 1)) << 8) %
                                     kImages;
  const Entry& e = kAll[k];
  Call c(e.name, in);
  std::string error;
  if (!c.Prepare(&error)) Fail(e.name, "geometry: " + error);
  c.SetDry(true);
  e.walk(c);
  if (!c.Allocate()) return 0;  // a span beyond the size limit: not run
  c.SetDry(false);
  codePathIndex = in.at(kFlags) & 1;
  if (gTrace) c.Trace(codePathIndex);
  const MoxResult r = e.run(e.fn, c);
  gRan = true;
  ++gCalled[k];
  if (r >= 0) ++gSucceeded[k];
  c.Check(r);
  return 0;
}

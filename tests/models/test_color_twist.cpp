// The colour twist: every export against a scalar reference over the zone widths, pitches,
// alignments and guard modes (in place against the same reference), the worked values, the
// conversion of NaN and infinite results, the float evaluation order, the streaming threshold
// and the one-call paths, the MXCSR word after the call, and the check order.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"

namespace {

using moxtest::Plane;
using moxtest::Planes;
using moxtest::Zone;

// The layout decides how the tests address and compare an export. The kAC4 forms step over four
// elements per pixel but write three, kC4 reads and writes all four, and the forms that InPlace()
// names have one operand that serves as source and destination.
enum class Lay { kC3, kC3I, kAC4, kAC4I, kP3, kIP3, kC4 };
enum class Ty { k8u, k8s, k16u, k16s, k32f };

// Travels with each table entry, so that the generic code can find element size, channel step and
// rounding rule without knowing the export's C++ type.
struct Info {
  Ty ty;
  Lay lay;
};
// a, b: the source and destination (planar: their plane arrays); in place: a only.
using Call = MoxResult(void* a, int ap, void* b, int bp, MoxImageSize, const float* matrix);
using Export = moxtest::Export<Call, Info>;

int ElemSize(Ty t) { return t == Ty::k8u || t == Ty::k8s ? 1 : t == Ty::k32f ? 4 : 2; }
// Elements from one pixel to the next within one plane, not the channels of the colour. A planar
// layout gives 1, so row bytes are w * 1 * element size for each of its three planes. kAC4 and kC4
// both give 4.
int Channels(Lay l) {
  return l == Lay::kP3 || l == Lay::kIP3 ? 1 : l == Lay::kC3 || l == Lay::kC3I ? 3 : 4;
}
bool InPlace(Lay l) { return l == Lay::kC3I || l == Lay::kAC4I || l == Lay::kIP3; }
bool Planar(Lay l) { return l == Lay::kP3 || l == Lay::kIP3; }

// The adapters Out, In, OutP and InP erase the element type, so that one table can hold every
// export. The matrix travels as a flat float pointer and becomes rows of four here: twelve floats
// serve the three-row forms, and kC4 needs sixteen.
template <class T>
std::function<Call> Out(MoxResult (*f)(const T*, int, T*, int, MoxImageSize, const float (*)[4])) {
  return [f](void* a, int ap, void* b, int bp, MoxImageSize s, const float* m) {
    return f(static_cast<const T*>(a), ap, static_cast<T*>(b), bp, s,
             reinterpret_cast<const float(*)[4]>(m));
  };
}
// Ignores the second operand and its pitch. Callers can therefore pass both operands for every
// layout, and must look for an in-place result in the first one.
template <class T>
std::function<Call> In(MoxResult (*f)(T*, int, MoxImageSize, const float (*)[4])) {
  return [f](void* a, int ap, void*, int, MoxImageSize s, const float* m) {
    return f(static_cast<T*>(a), ap, s, reinterpret_cast<const float(*)[4]>(m));
  };
}
// Here a and b point to arrays of plane pointers, not to pixels, and one pitch serves all planes
// of an operand. Passing a pixel address instead would make the export read pixel bytes as
// pointers.
template <class T>
std::function<Call> OutP(MoxResult (*f)(const T* const*, int, T* const*, int, MoxImageSize,
                                        const float (*)[4])) {
  return [f](void* a, int ap, void* b, int bp, MoxImageSize s, const float* m) {
    return f(static_cast<const T* const*>(a), ap, static_cast<T* const*>(b), bp, s,
             reinterpret_cast<const float(*)[4]>(m));
  };
}
template <class T>
std::function<Call> InP(MoxResult (*f)(T* const*, int, MoxImageSize, const float (*)[4])) {
  return [f](void* a, int ap, void*, int, MoxImageSize s, const float* m) {
    return f(static_cast<T* const*>(a), ap, s, reinterpret_cast<const float(*)[4]>(m));
  };
}

// The table entry of the export `fn` (its name written once), called through `wrap`.
#define TWIST_EXPORT(fn, wrap, T, ty, lay) Export(#fn, wrap<T>(fn), Info{Ty::ty, Lay::lay})

// Built on first use and kept for the whole run, so the references that Find() hands out stay
// valid. The name in each entry is the export's own spelling, because the macro stringizes it, and
// Find() compares against exactly that.
const std::vector<Export>& Exports() {
  static const std::vector<Export> e = {
      TWIST_EXPORT(moxiColorTwist32f_8u_C3R, Out, Mox8u, k8u, kC3),
      TWIST_EXPORT(moxiColorTwist32f_8u_C3IR, In, Mox8u, k8u, kC3I),
      TWIST_EXPORT(moxiColorTwist32f_8u_AC4R, Out, Mox8u, k8u, kAC4),
      TWIST_EXPORT(moxiColorTwist32f_8u_AC4IR, In, Mox8u, k8u, kAC4I),
      TWIST_EXPORT(moxiColorTwist32f_8u_P3R, OutP, Mox8u, k8u, kP3),
      TWIST_EXPORT(moxiColorTwist32f_8u_IP3R, InP, Mox8u, k8u, kIP3),
      TWIST_EXPORT(moxiColorTwist32f_8s_C3R, Out, Mox8s, k8s, kC3),
      TWIST_EXPORT(moxiColorTwist32f_8s_C3IR, In, Mox8s, k8s, kC3I),
      TWIST_EXPORT(moxiColorTwist32f_8s_AC4R, Out, Mox8s, k8s, kAC4),
      TWIST_EXPORT(moxiColorTwist32f_8s_AC4IR, In, Mox8s, k8s, kAC4I),
      TWIST_EXPORT(moxiColorTwist32f_8s_P3R, OutP, Mox8s, k8s, kP3),
      TWIST_EXPORT(moxiColorTwist32f_8s_IP3R, InP, Mox8s, k8s, kIP3),
      TWIST_EXPORT(moxiColorTwist32f_16u_C3R, Out, Mox16u, k16u, kC3),
      TWIST_EXPORT(moxiColorTwist32f_16u_C3IR, In, Mox16u, k16u, kC3I),
      TWIST_EXPORT(moxiColorTwist32f_16u_AC4R, Out, Mox16u, k16u, kAC4),
      TWIST_EXPORT(moxiColorTwist32f_16u_AC4IR, In, Mox16u, k16u, kAC4I),
      TWIST_EXPORT(moxiColorTwist32f_16u_P3R, OutP, Mox16u, k16u, kP3),
      TWIST_EXPORT(moxiColorTwist32f_16u_IP3R, InP, Mox16u, k16u, kIP3),
      TWIST_EXPORT(moxiColorTwist32f_16s_C3R, Out, Mox16s, k16s, kC3),
      TWIST_EXPORT(moxiColorTwist32f_16s_C3IR, In, Mox16s, k16s, kC3I),
      TWIST_EXPORT(moxiColorTwist32f_16s_AC4R, Out, Mox16s, k16s, kAC4),
      TWIST_EXPORT(moxiColorTwist32f_16s_AC4IR, In, Mox16s, k16s, kAC4I),
      TWIST_EXPORT(moxiColorTwist32f_16s_P3R, OutP, Mox16s, k16s, kP3),
      TWIST_EXPORT(moxiColorTwist32f_16s_IP3R, InP, Mox16s, k16s, kIP3),
      TWIST_EXPORT(moxiColorTwist_32f_C3R, Out, Mox32f, k32f, kC3),
      TWIST_EXPORT(moxiColorTwist_32f_C3IR, In, Mox32f, k32f, kC3I),
      TWIST_EXPORT(moxiColorTwist_32f_AC4R, Out, Mox32f, k32f, kAC4),
      TWIST_EXPORT(moxiColorTwist_32f_AC4IR, In, Mox32f, k32f, kAC4I),
      TWIST_EXPORT(moxiColorTwist_32f_P3R, OutP, Mox32f, k32f, kP3),
      TWIST_EXPORT(moxiColorTwist_32f_IP3R, InP, Mox32f, k32f, kIP3),
      TWIST_EXPORT(moxiColorTwist_32f_C4R, Out, Mox32f, k32f, kC4),
  };
  return e;
}

const Export& Find(const std::string& name) {
  for (const Export& e : Exports())
    if (name == e.name) return e;
  // An unknown name fails the test without ending it. The first entry is returned only because the
  // caller needs a valid reference to go on with.
  ADD_FAILURE() << name;
  return Exports()[0];
}

// ---- the reference ------------------------------------------------------------------------------

double Get(const uint8_t* p, Ty t) {
  // Double holds every value of the five types exactly, so results can be compared with ==. The
  // wider types go through memcpy because a row may start at an address that is not a multiple of
  // the element size.
  switch (t) {
    case Ty::k8u:
      return *p;
    case Ty::k8s:
      // Reinterprets the byte as signed: 0xff reads as -1, where the 8u case would give 255.
      return static_cast<int8_t>(*p);
    case Ty::k16u: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case Ty::k16s: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case Ty::k32f: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
  return 0;
}
float GetF(const uint8_t* p, Ty t) {
  if (t == Ty::k32f) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
  }
  // Exact for the integer types: they have at most 16 bits, and a float holds integers up to 2^24
  // without rounding.
  return static_cast<float>(Get(p, t));
}

// Round half to even of a finite value, by floor and comparison (independent of the FPU mode).
double RoundHalfEven(double v) {
  // The floor is taken toward minus infinity, so d lies in 0..1 for negative values too. Traced:
  // 2.5 gives f = 2, even, so 2; 3.5 gives f = 3, odd, so 4; -0.5 gives f = -1, odd, so 0.
  const double f = std::floor(v), d = v - f;
  if (d > 0.5) return f + 1;
  if (d < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// The stored element for a float result x.
void Put(uint8_t* p, Ty t, float x) {
  // Float results are stored bit for bit, with no rounding or clamp.
  if (t == Ty::k32f) {
    std::memcpy(p, &x, 4);
    return;
  }
  double v;
  if (t == Ty::k8s) {
    // NaN is tested by name because every ordered comparison with it is false; it takes the upper
    // bound. Minus infinity comes through the rounding unchanged, and the lower clamp on the next
    // line turns it into -128. That clamp acts after rounding, so -128.5 first becomes -128 and
    // needs no clamping.
    v = std::isnan(x) || x > 127.0f ? 127.0 : RoundHalfEven(x);
    v = v < -128 ? -128 : v;
    *p = static_cast<uint8_t>(static_cast<int8_t>(v));
    return;
  }
  const double hi = t == Ty::k8u ? 255 : t == Ty::k16u ? 65535 : 32767;
  const double lo = t == Ty::k16s ? -32768 : 0;
  // Both bounds are applied before rounding, so RoundHalfEven() sees only finite values within the
  // range here. For 8u, 300 stores 255, -0.3 stores 0 and 127.5 rounds to 128.
  v = std::isnan(x) || x > hi ? hi : x < lo ? lo : RoundHalfEven(x);
  if (t == Ty::k8u) {
    *p = static_cast<uint8_t>(v);
  } else {
    // Going through int32 and keeping the low 16 bits serves both signs: 65535 and -1 both store
    // 0xffff, which Get() reads back according to the type.
    const int32_t i = static_cast<int32_t>(v);
    const uint16_t w = static_cast<uint16_t>(i & 0xffff);
    std::memcpy(p, &w, 2);
  }
}

// Output i of the twist in the export's order (volatile keeps every step a rounded float).
float Twist(const float* m, int i, const float c[4], Ty t, Lay l) {
  // Without volatile a compiler could fuse a product and a sum into one operation or keep extra
  // precision, and the last bit could then differ from the order spelled out here.
  volatile float a, b, r;
  // In the four-channel form the fourth matrix column is a factor of the fourth channel, not an
  // offset. Its product is added last: ((m0*c0 + m1*c1) + m2*c2) + m3*c3.
  if (l == Lay::kC4) {
    a = m[4 * i] * c[0];
    b = m[4 * i + 1] * c[1];
    r = a + b;
    a = m[4 * i + 2] * c[2];
    r = r + a;
    a = m[4 * i + 3] * c[3];
    return r + a;
  }
  // The 8s forms sum the three products from left to right and add the offset last. The remaining
  // types below start from the offset instead, so the two branches can differ in the last bit and
  // must not be merged.
  if (t == Ty::k8s) {
    a = m[4 * i] * c[0];
    b = m[4 * i + 1] * c[1];
    r = a + b;
    a = m[4 * i + 2] * c[2];
    r = r + a;
    return r + m[4 * i + 3];
  }
  // The order is (m3 + m0*c0) + (m2*c2 + m1*c1): the offset absorbs the first product, the other
  // two are summed by themselves, and the halves are joined at the end. WorkedValues has a case in
  // which this grouping changes the result.
  a = m[4 * i] * c[0];
  r = m[4 * i + 3] + a;
  a = m[4 * i + 2] * c[2];
  b = m[4 * i + 1] * c[1];
  a = a + b;
  return r + a;
}

// Expected destination (packed images, planar: three planes) from the packed source and the
// destination's contents before the call.
std::vector<std::vector<uint8_t>> Reference(const Export& e,
                                            const std::vector<std::vector<uint8_t>>& src,
                                            std::vector<std::vector<uint8_t>> dst, int w, int h,
                                            const float* m) {
  // Works on packed images, where a row is exactly w * ch elements, so callers must strip pitches
  // first. dst arrives by value with the contents from before the call; elements that no output
  // reaches, such as the fourth of kAC4, therefore keep their old bytes in the result.
  const int es = ElemSize(e.ty), ch = Channels(e.lay);
  const int outs = e.lay == Lay::kC4 ? 4 : 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // All inputs of a pixel are read from src before its outputs go to the separate dst, so an
      // in-place export is held to the same result as one with two operands.
      float c[4] = {0, 0, 0, 0};
      for (int k = 0; k < (e.lay == Lay::kC4 ? 4 : 3); ++k) {
        // An element index, scaled by es to bytes. For kAC4 in 16u with w = 5, pixel x = 2 of row
        // y = 1 and channel k = 1 give (5 + 2) * 4 + 1 = 29, hence byte 58.
        const size_t i = Planar(e.lay) ? size_t(y) * w + x : (size_t(y) * w + x) * ch + k;
        c[k] = GetF(&src[Planar(e.lay) ? k : 0][i * es], e.ty);
      }
      for (int o = 0; o < outs; ++o) {
        const size_t i = Planar(e.lay) ? size_t(y) * w + x : (size_t(y) * w + x) * ch + o;
        Put(&dst[Planar(e.lay) ? o : 0][i * es], e.ty, Twist(m, o, c, e.ty, e.lay));
      }
    }
  return dst;
}

// A matrix whose results cover the type's range and beyond (so both clamps are reached).
std::vector<float> RandomMatrix(Ty t, uint32_t seed) {
  moxtest::Rng rng(seed);
  const float scale = t == Ty::k8u || t == Ty::k8s ? 1.0f : t == Ty::k32f ? 2.0f : 1.0f;
  const float offset = t == Ty::k8u ? 128 : t == Ty::k16u ? 32768 : t == Ty::k8s ? 16 : 1000;
  std::vector<float> m(16);
  for (int i = 0; i < 16; ++i) {
    // u lies in about -1.43..1.43. Every fourth entry is scaled as an offset, which for 8u spans
    // about -183..183. For kC4 that column multiplies the fourth channel instead. Sixteen entries
    // are filled so that kC4 has its fourth row.
    const float u = static_cast<float>(static_cast<int32_t>(rng.next() % 20001) - 10000) / 7000.0f;
    m[i] = (i % 4 == 3) ? u * offset : u * scale;
  }
  return m;
}

// Float sources: finite values of moderate size with fractions (no NaN, whose payload would
// depend on operand order).
void FillFloats(Plane& p, uint32_t seed) {
  moxtest::Rng rng(seed);
  for (int y = 0; y < p.rows(); ++y)
    for (int x = 0; x < p.rowBytes() / 4; ++x) {
      // Values stay within about -2703..2703, and dividing by 37 gives most of them fractions that
      // do not end in binary, so that the order of the float additions can show in the result.
      const float v =
          static_cast<float>(static_cast<int32_t>(rng.next() % 200001) - 100000) / 37.0f;
      std::memcpy(p.row(y) + 4 * x, &v, 4);
    }
}

struct Operands {
  Planes src, dst;  // one plane each for interleaved layouts
  std::vector<void*> sp, dp;
};

// Runs one zone case of an export and compares with the reference.
void RunCase(const Export& e, const Zone& z, const std::vector<float>& m) {
  const int es = ElemSize(e.ty), ch = Channels(e.lay), np = Planar(e.lay) ? 3 : 1;
  const int rb = z.w * ch * es;
  std::vector<int> rbs(np, rb), rows(np, z.h);
  const int pad = (z.seed & 1) ? 3 : 0;  // odd padded pitches in half of the cases
  Planes src = z.srcPlanes(rbs, rows, pad), dst = z.dstPlanes(rbs, rows, pad);
  for (int k = 0; k < np; ++k) {
    // Random bytes are valid for any integer type but could form NaNs as floats, hence the
    // separate filler. The destination seeds are shifted by 10, which keeps them apart from the
    // source seeds of the at most three planes.
    if (e.ty == Ty::k32f) {
      FillFloats(src.planes[k], z.seed + k);
      FillFloats(dst.planes[k], z.seed + 10 + k);
    } else {
      src.planes[k].fill(z.seed + k);
      dst.planes[k].fill(z.seed + 10 + k);
    }
  }
  // The snapshots must be taken before the call, since an in-place export overwrites the very
  // bytes the reference has to read.
  std::vector<std::vector<uint8_t>> s, d;
  for (int k = 0; k < np; ++k) {
    s.push_back(src.planes[k].region());
    d.push_back(dst.planes[k].region());
  }
  // An in-place export's old destination is its source, so s is passed for both. The untouched
  // fourth elements of kAC4I are then expected to hold the source's values.
  const auto want = Reference(e, s, InPlace(e.lay) ? s : d, z.w, z.h, m.data());
  MoxResult r;
  if (Planar(e.lay)) {
    // The export receives arrays of plane pointers and a single pitch per operand. Taking plane
    // 0's pitch for all three relies on every plane being built with the same row bytes and pad.
    std::vector<void*> a(src.ptrs.begin(), src.ptrs.end()), b(dst.ptrs.begin(), dst.ptrs.end());
    r = e.call(a.data(), src.planes[0].pitch(), b.data(), dst.planes[0].pitch(), {z.w, z.h},
               m.data());
  } else {
    r = e.call(src.ptrs[0], src.planes[0].pitch(), dst.ptrs[0], dst.planes[0].pitch(), {z.w, z.h},
               m.data());
  }
  ASSERT_EQ(r, moxOk);
  const Planes& got = InPlace(e.lay) ? src : dst;
  for (int k = 0; k < np; ++k) {
    SCOPED_TRACE("plane " + std::to_string(k));
    ASSERT_TRUE(
        moxtest::BytesEqual(got.planes[k].region(), want[k], rb, Planar(e.lay) ? es : ch * es));
  }
  ASSERT_TRUE(src.guardsIntact());
  ASSERT_TRUE(dst.guardsIntact());
}

TEST(ColorTwist, ReferenceSweep) {
  moxtest::SweepAxes axes;
  // The widths lie on both sides of 4, 8, 16, 32 and 64, where a loop over blocks of pixels would
  // hand over to its remainder, and end with one long odd row.
  axes.widths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 1001};
  axes.pitches = {moxtest::Pitch::Tight, moxtest::Pitch::Padded};
  axes.heights = {1, 2};
  for (const Export& e : Exports()) {
    const std::vector<float> m = RandomMatrix(e.ty, 17);
    moxtest::Sweep(e.name, axes, [&](const Zone& z) { RunCase(e, z, m); });
  }
}

// ---- MXCSR --------------------------------------------------------------------------------------

struct MxcsrScope {
  // Restores the caller's control word when the scope ends, also when an assertion leaves the test
  // early. Otherwise a changed rounding mode would leak into the tests that follow.
  uint32_t saved = _mm_getcsr();
  ~MxcsrScope() { _mm_setcsr(saved); }
};

// 0x6000 sets both rounding-control bits of MXCSR, which means truncation; 0x3f covers the six
// sticky exception flags. The mask 0x603f used below clears both groups and leaves the exception
// masks and the other mode bits alone.
constexpr uint32_t kTowardZero = 0x6000, kFlags = 0x3f;

// One pixel through an export with the given matrix; returns the three (four) outputs as double.
// One pixel repeated over a row of width w (so that w >= 4 reaches the block paths); expects
// every pixel of the row to come out alike and returns the outputs of the first.
std::vector<double> OnePixel(const Export& e, const std::vector<float>& m, std::vector<double> px,
                             int w = 1) {
  const int es = ElemSize(e.ty), ch = Channels(e.lay);
  // Sixteen bytes per pixel hold four 4-byte elements. The same number serves as the pitch, so it
  // is a multiple of every element size, and the three planes lie in one buffer without overlap.
  const size_t plane = size_t(w) * 4 * 4;  // room for a row of any layout
  std::vector<uint8_t> a(3 * plane, 0), b(3 * plane, 0);
  void* sp[3] = {a.data(), a.data() + plane, a.data() + 2 * plane};
  void* dp[3] = {b.data(), b.data() + plane, b.data() + 2 * plane};
  // px must hold at least this many values, four for kC4, and each must be representable in the
  // element type because put() converts without clamping. The fourth element of the AC4 forms
  // stays 0.
  const int n = e.lay == Lay::kC4 ? 4 : 3;
  auto put = [&](uint8_t* p, double v) {
    switch (e.ty) {
      case Ty::k8u:
        *p = static_cast<uint8_t>(v);
        break;
      case Ty::k8s:
        *p = static_cast<uint8_t>(static_cast<int8_t>(v));
        break;
      case Ty::k16u: {
        uint16_t x = static_cast<uint16_t>(v);
        std::memcpy(p, &x, 2);
        break;
      }
      case Ty::k16s: {
        int16_t x = static_cast<int16_t>(v);
        std::memcpy(p, &x, 2);
        break;
      }
      case Ty::k32f: {
        float f = static_cast<float>(v);
        std::memcpy(p, &f, 4);
        break;
      }
    }
  };
  // Element k of pixel x of an operand (planar: its plane array).
  auto at = [&](uint8_t* base, void* const* planes, int x, int k) {
    return Planar(e.lay) ? static_cast<uint8_t*>(planes[k]) + size_t(x) * es
                         : base + (size_t(x) * ch + k) * es;
  };
  for (int x = 0; x < w; ++x)
    for (int k = 0; k < n; ++k) put(at(a.data(), sp, x, k), px[k]);
  const int pitch = static_cast<int>(plane);
  MoxResult r = Planar(e.lay) ? e.call(sp, pitch, dp, pitch, {w, 1}, m.data())
                              : e.call(a.data(), pitch, b.data(), pitch, {w, 1}, m.data());
  EXPECT_EQ(r, moxOk);
  uint8_t* out = InPlace(e.lay) ? a.data() : b.data();
  void* const* outp = InPlace(e.lay) ? sp : dp;
  std::vector<double> got;
  for (int k = 0; k < n; ++k) got.push_back(Get(at(out, outp, 0, k), e.ty));
  // Compares every later pixel with the first, so a block path and a remainder path that disagree
  // fail here. With w > 1 a NaN output would fail too, because NaN never equals itself.
  for (int x = 1; x < w; ++x)
    for (int k = 0; k < n; ++k)
      EXPECT_EQ(Get(at(out, outp, x, k), e.ty), got[k]) << "pixel " << x << " channel " << k;
  return got;
}

TEST(ColorTwist, HalvesRoundToEvenWhateverTheCallerMode) {
  MxcsrScope keep;
  const std::vector<float> m = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0};
  for (const char* name : {"moxiColorTwist32f_8u_C3R", "moxiColorTwist32f_8u_IP3R"}) {
    SCOPED_TRACE(name);
    // Sets truncation and raises all six flags beforehand, so a call that dropped a flag or left
    // its own rounding mode behind would change the word.
    const uint32_t word = (keep.saved & ~0x603fu) | kTowardZero | kFlags;
    _mm_setcsr(word);
    // The products are 2.5, 3.5 and 127.5. Half to even gives 2, 4 and 128, while the truncation
    // set by the caller would give 2, 3 and 127. A row of 21 leaves one pixel over after blocks of
    // four.
    const std::vector<double> got = OnePixel(Find(name), m, {5, 7, 255}, 21);
    const uint32_t after = _mm_getcsr();
    // The word is captured first and the normal mode restored before any expectation runs, so the
    // test framework does not work under truncation.
    _mm_setcsr(keep.saved);
    EXPECT_EQ(got, (std::vector<double>{2, 4, 128}));
    EXPECT_EQ(after, word) << "the caller's whole word, flags included, comes back";
  }
}

TEST(ColorTwist, RoundToNearestCallerKeepsItsWordAndTheCallsFlags) {
  MxcsrScope keep;
  const std::vector<float> m = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0.1f, 0};
  // Unlike the previous test, the caller already rounds to nearest. The control bits must then
  // come back unchanged, but flags raised by the arithmetic are expected to remain, so the flags
  // start out clear.
  const uint32_t word = keep.saved & ~0x603fu;  // round to nearest, no flags
  _mm_setcsr(word);
  OnePixel(Find("moxiColorTwist32f_16u_C3R"), m, {7, 9, 11});  // 0.1 * 7 is inexact
  const uint32_t after = _mm_getcsr();
  _mm_setcsr(keep.saved);
  EXPECT_EQ(after & ~kFlags, word);
  EXPECT_NE(after & 0x20, 0u) << "the precision flag the call raised stays";
}

TEST(ColorTwist, FloatFormsLeaveTheWordAlone) {
  MxcsrScope keep;
  // All sixteen entries are needed because the loop includes the four-channel export. An identity
  // matrix on small integers is exact, so the arithmetic itself raises no flag and the whole word
  // can be compared.
  const std::vector<float> id = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const uint32_t word = (keep.saved & ~0x603fu) | kTowardZero | 0x4;
  for (const Export& e : Exports()) {
    if (e.ty != Ty::k32f) continue;
    SCOPED_TRACE(e.name);
    _mm_setcsr(word);
    const std::vector<double> got = OnePixel(e, id, {3, -4, 5, 6});
    const uint32_t after = _mm_getcsr();
    _mm_setcsr(keep.saved);
    EXPECT_EQ(after, word);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(got[2], 5);
  }
}

// ---- special values and worked examples ---------------------------------------------------------

TEST(ColorTwist, InfiniteAndNaNResults) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  struct Want {
    Ty ty;
    double pinf, minf, qnan;
  };
  // NaN ends at the upper bound in every integer type, the same as plus infinity. The float
  // exports match no row and are skipped by the loop below.
  const Want wants[] = {{Ty::k8u, 255, 0, 255},
                        {Ty::k16u, 65535, 0, 65535},
                        {Ty::k16s, 32767, -32768, 32767},
                        {Ty::k8s, 127, -128, 127}};
  for (const Export& e : Exports()) {
    for (const Want& wv : wants) {
      if (wv.ty != e.ty) continue;
      SCOPED_TRACE(e.name);
      for (int which = 0; which < 3; ++which) {
        const float k = which == 0 ? inf : which == 1 ? -inf : nan;
        const double want = which == 0 ? wv.pinf : which == 1 ? wv.minf : wv.qnan;
        // k sits in the offset column, so each output is a finite sum plus k: c0 + k, k and c1 + k
        // for the three rows.
        const std::vector<float> m = {1, 0, 0, k, 0, 0, 0, k, 0, 1, 0, k};
        for (int w : {1, 21})
          EXPECT_EQ(OnePixel(e, m, {3, 4, 5}, w), (std::vector<double>{want, want, want}));
      }
      // NaN and infinite factors reach the arithmetic too.
      const std::vector<float> m = {nan, 0, 0, 0, 0, inf, 0, 0, 0, 0, -inf, 0};
      for (int w : {1, 21})
        EXPECT_EQ(OnePixel(e, m, {1, 1, 1}, w), (std::vector<double>{wv.qnan, wv.pinf, wv.minf}));
    }
  }
}

TEST(ColorTwist, WorkedValues) {
  const std::vector<float> id = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(OnePixel(Find("moxiColorTwist32f_16s_C3R"), id, {-32768, 0, 32767}),
            (std::vector<double>{-32768, 0, 32767}));
  // Ties to even and the clamps: 2.5, 3.5, -0.5, 127.5 and -128.5.
  const std::vector<float> half = {1, 0, 0, 0.5f, 0, 1, 0, 0.5f, 0, 0, 1, 0.5f};
  for (int w : {1, 21})
    for (const char* n : {"moxiColorTwist32f_8u_C3R", "moxiColorTwist32f_8u_P3R"})
      EXPECT_EQ(OnePixel(Find(n), half, {2, 3, 127}, w), (std::vector<double>{2, 4, 128})) << n;
  // The sums are -0.5, -128.5 and 2.5, which round to 0, -128 and 2. The middle one reaches the
  // lower bound by rounding to even.
  const std::vector<float> mhalf = {1, 0, 0, -0.5f, 0, 1, 0, -0.5f, 0, 0, 1, -0.5f};
  for (int w : {1, 21})
    EXPECT_EQ(OnePixel(Find("moxiColorTwist32f_8s_C3R"), mhalf, {0, -128, 3}, w),
              (std::vector<double>{0, -128, 2}));
  // Evaluation order in float.
  const std::vector<float> ord = {1, 0, 1, 16777216, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const char* n : {"moxiColorTwist_32f_C3R", "moxiColorTwist_32f_P3R",
                        "moxiColorTwist_32f_AC4R", "moxiColorTwist_32f_C3IR"})
    EXPECT_EQ(OnePixel(Find(n), ord, {1, 0, 1})[0], 16777216.0) << n;
  // The same numbers under the kC4 order: 1 + 0 + 1 = 2 is formed first, then 16777216 * 1 is
  // added, which gives 16777218 exactly.
  const std::vector<float> ord4 = {1, 0, 1, 16777216, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(OnePixel(Find("moxiColorTwist_32f_C4R"), ord4, {1, 0, 1, 1})[0], 16777218.0);
  // C4R with a last row {0, 0, 0, 1} passes the fourth channel through.
  EXPECT_EQ(OnePixel(Find("moxiColorTwist_32f_C4R"), ord4, {1, 0, 1, -7.25})[3], -7.25);
}

// ---- the float one-call and streaming paths
// -------------------------------------------------------

// Runs a float interleaved export on a w x h region with the given pitches (bytes beyond the
// rows in `pad`) and byte offsets of the source and destination; compares with the reference.
void FloatRegion(const char* name, int w, int h, int srcPad, int dstPad, int srcOff, int dstOff) {
  const Export& e = Find(name);
  const int ch = Channels(e.lay), rb = w * ch * 4;
  const int sp = rb + srcPad, dp = rb + dstPad;
  std::vector<uint8_t> sbuf(size_t(sp) * h + 64), dbuf(size_t(dp) * h + 64, 0xcd);
  uint8_t* s = sbuf.data() + ((64 - reinterpret_cast<uintptr_t>(sbuf.data()) % 64) % 64) / 2 * 0;
  // Rounds up to a 16-byte boundary and then adds the offset, which fixes the alignment whatever
  // the allocator returned. An offset of 8 stays on a float boundary and 2 does not. The 64 spare
  // bytes of the buffer hold the rounding and the offset.
  s = sbuf.data() + (16 - reinterpret_cast<uintptr_t>(sbuf.data()) % 16) % 16 + srcOff;
  uint8_t* d = dbuf.data() + (16 - reinterpret_cast<uintptr_t>(dbuf.data()) % 16) % 16 + dstOff;
  moxtest::Rng rng(w * 31 + h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * ch; ++x) {
      const float v = static_cast<float>(static_cast<int32_t>(rng.next() % 20001) - 10000) / 13.0f;
      std::memcpy(s + size_t(y) * sp + 4 * x, &v, 4);
    }
  // Reference() knows no pitch, so the rows are copied out without the bytes between them. Both
  // copies are made before the call so that the destination's old contents are known.
  std::vector<std::vector<uint8_t>> src(1), dst(1);
  for (int y = 0; y < h; ++y) {
    src[0].insert(src[0].end(), s + size_t(y) * sp, s + size_t(y) * sp + rb);
    dst[0].insert(dst[0].end(), d + size_t(y) * dp, d + size_t(y) * dp + rb);
  }
  const std::vector<float> m = RandomMatrix(Ty::k32f, 5);
  const auto want = Reference(e, src, dst, w, h, m.data());
  ASSERT_EQ(e.call(s, sp, d, dp, {w, h}, m.data()), moxOk);
  std::vector<uint8_t> got;
  for (int y = 0; y < h; ++y) got.insert(got.end(), d + size_t(y) * dp, d + size_t(y) * dp + rb);
  ASSERT_TRUE(moxtest::BytesEqual(got, want[0], rb, ch * 4));
}

TEST(ColorTwist, FloatStreamingThresholdAndOneCallPaths) {
  struct Case {
    int w, h;
  };
  // 108 x 108 = 34992 elements (ordinary stores), 11665 pixels (streaming), small regions.
  const Case sizes[] = {{108, 108}, {11665, 1}, {5, 2333}, {1, 1}, {7, 3}};
  for (const Case& c : sizes)
    for (int pad : {0, 4})
      for (int soff : {0, 8, 2})
        for (int doff : {0, 4, 1}) {
          SCOPED_TRACE("w=" + std::to_string(c.w) + " h=" + std::to_string(c.h) +
                       " pad=" + std::to_string(pad) + " offsets " + std::to_string(soff) + "/" +
                       std::to_string(doff));
          FloatRegion("moxiColorTwist_32f_C3R", c.w, c.h, pad, pad, soff, doff);
          if (c.w * c.h < 20000)
            FloatRegion("moxiColorTwist_32f_C4R", c.w, c.h, pad, pad, soff, doff);
        }
  // Unequal pitches: row by row.
  FloatRegion("moxiColorTwist_32f_C3R", 200, 70, 0, 16, 0, 0);
  FloatRegion("moxiColorTwist_32f_C4R", 33, 9, 16, 0, 0, 0);
}

// ---- planes far apart ------------------------------------------------------------------------

// Planes more than 2 GiB apart (and in either order) are addressed by their own pointers: the
// source plane 1 and the destination plane 0 sit at the two ends of a reserved 2 GiB + 2 page
// range, the other planes on the heap.
TEST(ColorTwist, PlanesMoreThanTwoGiBApart) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t span = (size_t(1) << 31) + 2 * page;
  // Reserves addresses without access or committed memory. Only the first and last page are opened
  // below, so a plane address computed wrongly into the gap faults instead of reading stray data.
  void* base = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) GTEST_SKIP() << "no 2 GiB of address space";
  uint8_t* lo = static_cast<uint8_t*>(base);
  // hi - lo is 2 GiB plus one page, more than a signed 32-bit offset can hold. An implementation
  // that reached the other planes through such an offset from one plane would miss them.
  uint8_t* hi = lo + span - page;
  ASSERT_EQ(mprotect(lo, page, PROT_READ | PROT_WRITE), 0);
  ASSERT_EQ(mprotect(hi, page, PROT_READ | PROT_WRITE), 0);
  // out0 = c1, out1 = c2, out2 = c0 + 1.
  const std::vector<float> m = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  const int w = 5, h = 2, pitch = 64;
  for (int es : {1, 2, 4}) {
    SCOPED_TRACE("element size " + std::to_string(es));
    std::vector<uint8_t> s0(pitch * h), s2(pitch * h), d1(pitch * h), d2(pitch * h);
    // Two rows at a pitch of 64 take 128 bytes, so each far plane fits its single page, and the
    // widest row, five floats, fits the pitch.
    uint8_t* src[3] = {s0.data(), hi, s2.data()};
    uint8_t* dst[3] = {lo, d1.data(), d2.data()};
    auto put = [&](uint8_t* p, int v) {
      if (es == 1) *p = static_cast<uint8_t>(v);
      if (es == 2) {
        const int16_t x = static_cast<int16_t>(v);
        std::memcpy(p, &x, 2);
      }
      if (es == 4) {
        const float x = static_cast<float>(v);
        std::memcpy(p, &x, 4);
      }
    };
    auto get = [&](const uint8_t* p) -> int {
      if (es == 1) return *p;
      if (es == 2) {
        int16_t x;
        std::memcpy(&x, p, 2);
        return x;
      }
      float x;
      std::memcpy(&x, p, 4);
      return static_cast<int>(x);
    };
    // Each value encodes its plane, column and row, at most 20 + 4 + 3 = 27, so it is exact in all
    // three types and no output is clamped. A swapped plane shows as a difference of 10.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) put(src[k] + y * pitch + x * es, 10 * k + x + 3 * y);
    const float(*mm)[4] = reinterpret_cast<const float(*)[4]>(m.data());
    MoxResult r =
        es == 1 ? moxiColorTwist32f_8u_P3R(src, pitch, dst, pitch, {w, h}, mm)
        : es == 2
            ? moxiColorTwist32f_16s_P3R(reinterpret_cast<Mox16s* const*>(src), pitch,
                                        reinterpret_cast<Mox16s* const*>(dst), pitch, {w, h}, mm)
            : moxiColorTwist_32f_P3R(reinterpret_cast<Mox32f* const*>(src), pitch,
                                     reinterpret_cast<Mox32f* const*>(dst), pitch, {w, h}, mm);
    ASSERT_EQ(r, moxOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int v0 = x + 3 * y;
        EXPECT_EQ(get(dst[0] + y * pitch + x * es), v0 + 10);
        EXPECT_EQ(get(dst[1] + y * pitch + x * es), v0 + 20);
        EXPECT_EQ(get(dst[2] + y * pitch + x * es), v0 + 1);
      }
    // In place, the far plane first.
    uint8_t* both[3] = {hi, lo, s2.data()};
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) put(both[k] + x * es, 10 * k + x);
    r = es == 1 ? moxiColorTwist32f_8u_IP3R(both, pitch, {w, 1}, mm)
        : es == 2
            ? moxiColorTwist32f_16s_IP3R(reinterpret_cast<Mox16s* const*>(both), pitch, {w, 1}, mm)
            : moxiColorTwist_32f_IP3R(reinterpret_cast<Mox32f* const*>(both), pitch, {w, 1}, mm);
    ASSERT_EQ(r, moxOk);
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(get(both[0] + x * es), x + 10);
      EXPECT_EQ(get(both[1] + x * es), x + 20);
      EXPECT_EQ(get(both[2] + x * es), x + 1);
    }
  }
  munmap(base, span);
}

// ---- check order --------------------------------------------------------------------------------

struct Args : moxtest::Watched {
  Planes src, dst;
  std::vector<void*> sp, dp;
  void* a;
  void* b;
  int ap, bp;
  MoxImageSize size{3, 2};
  std::vector<float> m = std::vector<float>(16, 0.5f);
  const float* mp;
  explicit Args(const Export& e)
      : src(std::vector<int>(Planar(e.lay) ? 3 : 1, 3 * Channels(e.lay) * ElemSize(e.ty)),
            std::vector<int>(Planar(e.lay) ? 3 : 1, 2), moxtest::Pitch::Padded),
        dst(std::vector<int>(Planar(e.lay) ? 3 : 1, 3 * Channels(e.lay) * ElemSize(e.ty)),
            std::vector<int>(Planar(e.lay) ? 3 : 1, 2), moxtest::Pitch::Padded) {
    for (auto* p : src.ptrs) sp.push_back(p);
    for (auto* p : dst.ptrs) dp.push_back(p);
    // For planar layouts a is the address of sp's array. A step that nulls sp[k] therefore changes
    // what the export sees, while a itself stays non-null.
    a = Planar(e.lay) ? static_cast<void*>(sp.data()) : sp[0];
    b = Planar(e.lay) ? static_cast<void*>(dp.data()) : dp[0];
    ap = src.planes[0].pitch();
    bp = dst.planes[0].pitch();
    mp = m.data();
    watch(src);
    watch(dst);
  }
};

TEST(ColorTwist, ErrorOrder) {
  for (const Export& e : Exports()) {
    using Step = moxtest::ErrorStep<Args>;
    const bool inPlace = InPlace(e.lay);
    // Most steps break more than one argument, and the expected code shows which check wins: null
    // pointers before size, size before pitch. The one-row step shows that the pitch is checked
    // even when no second row uses it.
    std::vector<Step> steps = {
        {"src null, matrix null, width 0",
         [](Args& a) {
           a.a = nullptr;
           a.mp = nullptr;
           a.size.width = 0;
         },
         moxErrNullPointer},
        {"matrix null, width 0, pitch 0",
         [](Args& a) {
           a.mp = nullptr;
           a.size.width = 0;
           a.ap = 0;
         },
         moxErrNullPointer},
        {"width 0, pitch 0",
         [](Args& a) {
           a.size.width = 0;
           a.ap = 0;
         },
         moxErrBadSize},
        {"height -1, pitch -4",
         [](Args& a) {
           a.size.height = -1;
           a.ap = -4;
         },
         moxErrBadSize},
        {"one row, pitch 0",
         [](Args& a) {
           a.size.height = 1;
           a.ap = 0;
         },
         moxErrBadPitch},
        {"source pitch -16", [](Args& a) { a.ap = -16; }, moxErrBadPitch},
    };
    // Only exports with two operands get these steps, because the in-place adapters drop b and bp
    // and the call would succeed.
    if (!inPlace) {
      steps.push_back({"dst null, width 0",
                       [](Args& a) {
                         a.b = nullptr;
                         a.size.width = 0;
                       },
                       moxErrNullPointer});
      steps.push_back({"destination pitch 0", [](Args& a) { a.bp = 0; }, moxErrBadPitch});
      steps.push_back({"destination pitch -1", [](Args& a) { a.bp = -1; }, moxErrBadPitch});
    }
    if (Planar(e.lay)) {
      // k is captured by value since the steps run after this loop has ended. Each plane is nulled
      // in turn together with a bad size, so a null entry must be reported first whichever plane
      // holds it.
      for (int k = 0; k < 3; ++k)
        steps.push_back({"source plane " + std::to_string(k) + " null, width 0",
                         [k](Args& a) {
                           a.sp[k] = nullptr;
                           a.size.width = 0;
                         },
                         moxErrNullPointer});
      if (!inPlace)
        for (int k = 0; k < 3; ++k)
          steps.push_back({"destination plane " + std::to_string(k) + " null, pitch 0",
                           [k](Args& a) {
                             a.dp[k] = nullptr;
                             a.ap = 0;
                           },
                           moxErrNullPointer});
    }
    moxtest::CheckErrorOrder<Args>(
        e.name, steps, [&] { return Args(e); },
        [&](Args& a) { return e.call(a.a, a.ap, a.b, a.bp, a.size, a.mp); });
  }
}

}  // namespace

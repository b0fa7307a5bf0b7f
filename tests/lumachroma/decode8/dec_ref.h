// Plain scalar reference of the decoder arithmetic, for the decoder tests. Each vector form is
// emulated lane by lane with 64-bit integers (high product = floor(a*b / 65536)); nothing here
// calls the library.
#ifndef MOXCC_TESTS_LUMACHROMA_DECODE8_DEC_REF_H
#define MOXCC_TESTS_LUMACHROMA_DECODE8_DEC_REF_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/reference_math.h"

namespace decref {

struct K5 {
  int a, b, c, d, e;  // luma, Cr->R, Cr->G, Cb->G, Cb->B (c, d magnitudes)
};

struct Px {
  int r, g, b;
};

using moxtest::FloorShr;
inline int MulHi(int a, int b) { return FloorShr(int64_t(a) * b, 16); }
inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A 16-bit-lane vector form.
//   lumaMul < 0: y = mulhi((Y - 16) * 128, a); else y = Y * lumaMul
//   u' = (Cb - 128) * chromaMul, v' = (Cr - 128) * chromaMul
//   neg: G = y + mulhi(v', -c) + mulhi(u', -d); else G = y - mulhi(v', c) - mulhi(u', d)
//   out = clamp255((sum + (round ? 2^(outShift-1) : 0)) >> outShift)
struct VecFormRef {
  int lumaMul;
  int chromaMul;
  int outShift;
  bool round;
  bool neg;
};

inline Px Vec(const VecFormRef& f, const K5& k, int Y, int Cb, int Cr) {
  const int y = f.lumaMul < 0 ? MulHi((Y - 16) * 128, k.a) : Y * f.lumaMul;
  const int u = (Cb - 128) * f.chromaMul, v = (Cr - 128) * f.chromaMul;
  const int r = y + MulHi(v, k.b);
  const int b = y + MulHi(u, k.e);
  const int g = f.neg ? y + MulHi(v, -k.c) + MulHi(u, -k.d) : y - MulHi(v, k.c) - MulHi(u, k.d);
  const int bias = (f.round && f.outShift > 0) ? 1 << (f.outShift - 1) : 0;
  return Px{Clamp255(FloorShr(r + bias, f.outShift)), Clamp255(FloorShr(g + bias, f.outShift)),
            Clamp255(FloorShr(b + bias, f.outShift))};
}

// Q12 raw-byte vector form: y = mulhi(Y * 128, a), products of Cb * 128 and Cr * 128, the
// offsets folded into one constant per channel (subtracted from R and B, added to G), >> 3.
inline Px VecRawQ12(const K5& k, int foldR, int foldG, int foldB, int Y, int Cb, int Cr) {
  const int y = MulHi(128 * Y, k.a), u = 128 * Cb, v = 128 * Cr;
  return Px{Clamp255(FloorShr(y + MulHi(v, k.b) - foldR, 3)),
            Clamp255(FloorShr(y - MulHi(u, k.d) - MulHi(v, k.c) + foldG, 3)),
            Clamp255(FloorShr(y + MulHi(u, k.e) - foldB, 3))};
}

// Scalar form with s fraction bits: luma term a * (Y - 16) or Y * 2^s.
inline Px ScalarS(const K5& k, int s, bool lumaOffset, bool round, int Y, int Cb, int Cr) {
  const int64_t yt = lumaOffset ? int64_t(k.a) * (Y - 16) : int64_t(Y) << s;
  const int u = Cb - 128, v = Cr - 128;
  const int64_t r = round ? int64_t(1) << (s - 1) : 0;
  return Px{Clamp255(FloorShr(yt + int64_t(k.b) * v + r, s)),
            Clamp255(FloorShr(yt - int64_t(k.c) * v - int64_t(k.d) * u + r, s)),
            Clamp255(FloorShr(yt + int64_t(k.e) * u + r, s))};
}
// Scalar form with 16 fraction bits.
inline Px Scalar(const K5& k, bool lumaOffset, bool round, int Y, int Cb, int Cr) {
  return ScalarS(k, 16, lumaOffset, round, Y, Cb, Cr);
}

// The forms by name.
constexpr VecFormRef kQ13RoundNeg{-1, 128, 4, true, true};
constexpr VecFormRef kQ13RoundSub{-1, 128, 4, true, false};
constexpr VecFormRef kQ13TruncNeg{-1, 128, 4, false, true};
constexpr VecFormRef kQ13Y16RoundNeg{16, 128, 4, true, true};
constexpr VecFormRef kQ13Y16RoundSub{16, 128, 4, true, false};
constexpr VecFormRef kQ12TruncSub{-1, 128, 3, false, false};
constexpr VecFormRef kQ12Y8RoundSub{8, 128, 3, true, false};
constexpr VecFormRef kYuvHalfStep{2, 16, 1, false, true};
constexpr VecFormRef kYuvInteger{1, 8, 0, false, true};

// The values, written out.
constexpr K5 k601Q16{76284, 104595, 53281, 25690, 132186};
constexpr K5 k601Q16MinusTwo{76282, 104593, 53279, 25689, 132184};
constexpr K5 k601Q16_411{76294, 104595, 53281, 25625, 132186};
constexpr K5 k601Q13{9535, 13074, 6660, 3211, 16523};
constexpr K5 k601Q13Alt{9536, 13074, 6660, 3203, 16523};
constexpr K5 kCscQ16{76284, 117506, 34996, 13959, 138609};
constexpr K5 kCscQ13{9535, 14688, 4375, 1745, 17326};
constexpr K5 kHdtvQ16{65536, 100925, 30081, 11993, 119013};
constexpr K5 kHdtvQ13{16, 12616, 3760, 1499, 14877};
constexpr K5 kYuvQ16{65536, 74711, 38076, 25821, 133169};
constexpr K5 kYuvQ16Alt{65536, 74710, 38075, 25820, 133168};
constexpr K5 k601Q12Set1{4769, 6537, 3330, 1605, 8263};
constexpr K5 k601Q12Set2{4768, 6537, 3330, 1606, 8262};
constexpr K5 k601Q12Set3{4767, 6537, 3330, 1605, 8261};
constexpr K5 kYuvQ13Set1{16, 9338, 4759, 3227, 16646};
constexpr K5 kYuvQ13Set2{16, 9338, 4759, 3227, 16645};
constexpr K5 kYuvQ13Set3{16, 9339, 4760, 3228, 16646};
constexpr K5 kYuvQ12{8, 4669, 2380, 1614, 8323};

// Writes a pixel into a packed row in the given channel order.
inline void PutPx(uint8_t* q, const Px& p, bool bgr) {
  q[0] = static_cast<uint8_t>(bgr ? p.b : p.r);
  q[1] = static_cast<uint8_t>(p.g);
  q[2] = static_cast<uint8_t>(bgr ? p.r : p.b);
}

// Sweep geometry: every zone width, a few heights, every pitch kind, aligned and misaligned.
struct Geometry {
  int w, h;
  moxtest::Pitch kind;
  int misalign;
};
inline std::vector<Geometry> SweepGeometries() {
  std::vector<Geometry> g;
  const int heights[] = {1, 3};
  const int misaligns[] = {0, 1, 7, 15};
  int i = 0;
  for (int w : moxtest::ZoneWidths())
    for (int h : heights)
      for (moxtest::Pitch kind : moxtest::AllPitches()) {
        // aligned everywhere, plus one rotating misalignment
        g.push_back(Geometry{w, h, kind, 0});
        g.push_back(Geometry{w, h, kind, misaligns[1 + (i++ % 3)]});
      }
  return g;
}

inline std::string Describe(const Geometry& g) {
  return "w=" + std::to_string(g.w) + " h=" + std::to_string(g.h) +
         " pitch=" + moxtest::PitchName(g.kind) + " misalign=" + std::to_string(g.misalign);
}

// ---- sweep runner -------------------------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

struct SweepCase {
  const char* exportName = nullptr;
  // row bytes of every source plane and destination plane for width w
  std::function<std::vector<int>(int w)> srcRowBytes;
  std::function<std::vector<int>(int w)> dstRowBytes;
  int dstBytesPerPixel;
  int dstExtraPad = 0;  // extra pitch padding of the destination (odd pitches for 16-bit data)
  // calls the export on the planes
  std::function<MoxResult(moxtest::Planes& src, moxtest::Planes& dst, MoxImageSize size)> call;
  // turns dst (the destination regions as they were before the call) into the expected regions
  std::function<void(int w, int h, const std::vector<Bytes>& src, std::vector<Bytes>& dst)> ref;
  std::function<MoxResult(int w)> result = [](int) { return MoxResult(moxOk); };
  std::vector<Geometry> geometries = SweepGeometries();
};

// The geometries as zones (destination misalignment (5 m) mod 16), then in both guard-page modes.
inline std::vector<moxtest::Zone> ZonesOf(const std::vector<Geometry>& geometries) {
  std::vector<moxtest::Zone> zones;
  for (const Geometry& g : geometries) {
    moxtest::Zone z;
    z.w = g.w;
    z.h = g.h;
    z.pitch = g.kind;
    z.misalign = {g.misalign, (g.misalign * 5) & 15};
    z.seed = static_cast<uint32_t>(zones.size() + 1);
    zones.push_back(z);
  }
  return moxtest::WithPageGuards(zones, moxtest::PageWidths({16, 8, 2, 1}));
}

inline void RunSweep(const SweepCase& sc) {
  moxtest::RunZones(sc.exportName, ZonesOf(sc.geometries), [&](const moxtest::Zone& z) {
    const std::vector<int> sb = sc.srcRowBytes(z.w), db = sc.dstRowBytes(z.w);
    moxtest::Planes src = z.srcPlanes(sb, std::vector<int>(sb.size(), z.h));
    moxtest::Planes dst = z.dstPlanes(db, std::vector<int>(db.size(), z.h), sc.dstExtraPad);
    uint32_t seed = z.seed * 8u;
    for (auto& p : src.planes) p.fill(seed++);
    for (auto& p : dst.planes) p.fill(seed++);
    src.snapshot();
    std::vector<Bytes> in, want;
    for (auto& p : src.planes) in.push_back(p.region());
    for (auto& p : dst.planes) want.push_back(p.region());
    sc.ref(z.w, z.h, in, want);
    const MoxResult r = sc.call(src, dst, MoxImageSize{z.w, z.h});
    EXPECT_EQ(r, sc.result(z.w));
    for (size_t k = 0; k < dst.planes.size(); ++k) {
      SCOPED_TRACE("destination plane " + std::to_string(k));
      ASSERT_TRUE(moxtest::BytesEqual(dst.planes[k].region(), want[k], db[k],
                                      db.size() > 1 ? 1 : sc.dstBytesPerPixel));
    }
    EXPECT_TRUE(dst.guardsIntact());
    EXPECT_TRUE(src.unchanged());
  });
}

}  // namespace decref

#endif

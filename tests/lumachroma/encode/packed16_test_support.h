// Helpers shared by the tests of the packed 16-bit source encoders: field widening written from
// the pixel layouts, word reads at any byte address, and the case list of the sweeps.
#ifndef MOXCC_TESTS_LUMACHROMA_ENCODE_PACKED16_TEST_SUPPORT_H
#define MOXCC_TESTS_LUMACHROMA_ENCODE_PACKED16_TEST_SUPPORT_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.h"
#include "support/reference_math.h"

namespace p16test {

enum class Fmt { BGR555, BGR565, RGB565 };

struct Rgb8 {
  int r, g, b;
};

inline uint16_t WordAt(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Fields widened by a left shift alone: 5 bits times 8, 6 bits times 4.
inline Rgb8 Widen(Fmt f, uint16_t p) {
  switch (f) {
    case Fmt::BGR555:
      return {8 * ((p >> 10) & 31), 8 * ((p >> 5) & 31), 8 * (p & 31)};
    case Fmt::BGR565:
      return {8 * ((p >> 11) & 31), 4 * ((p >> 5) & 63), 8 * (p & 31)};
    case Fmt::RGB565:
      return {8 * (p & 31), 4 * ((p >> 5) & 63), 8 * ((p >> 11) & 31)};
  }
  return {};
}

inline Rgb8 PixelAt(Fmt f, const uint8_t* row, int x) { return Widen(f, WordAt(row + 2 * x)); }

inline int Clamp(int64_t v) { return int(std::min<int64_t>(255, std::max<int64_t>(0, v))); }
using moxtest::FloorShr;  // floor division by 2^n

// The sweep cases: every zone width with small heights, heights over the zone list with a few
// widths, negative odd pitches at every zone width; pitch kind, misalignment and extra pad (odd
// pads give odd pitches, negative kinds negative ones) rotate. Then all of them again in both
// guard-page modes.
inline std::vector<moxtest::Zone> SweepZones() {
  std::vector<moxtest::Zone> zones;
  const auto kinds = moxtest::AllPitches();
  const int pads[] = {0, 1, 3, 2};
  int i = 0;
  auto add = [&](int w, int h, moxtest::Pitch kind, int misalign, int pad) {
    moxtest::Zone z;
    z.w = w;
    z.h = h;
    z.pitch = kind;
    z.misalign = {misalign, misalign};
    z.extraPad = pad;
    z.seed = static_cast<uint32_t>(zones.size() + 1);
    zones.push_back(z);
  };
  for (int w : moxtest::ZoneWidths())
    for (int h : {1, 2, 3, 4, 5}) {
      add(w, h, kinds[i % kinds.size()], (i * 7) % 16, pads[(i / 4) % 4]);
      ++i;
    }
  for (int h : moxtest::ZoneWidths())
    for (int w : {17, 24, 28, 40, 44}) {
      add(w, h, kinds[i % kinds.size()], (i * 5) % 16, pads[(i / 4) % 4]);
      ++i;
    }
  for (int w : moxtest::ZoneWidths())
    add(w, 4, i++ % 2 ? moxtest::Pitch::Negative : moxtest::Pitch::NegativePadded, 1, 1);
  return moxtest::WithPageGuards(zones, moxtest::PageWidths({32, 16, 8, 4, 2, 1}));
}

// ---- argument checks ---------------------------------------------------------------------------

// Valid arguments of an argument-check case: a 16-bit source of 64-byte rows and the export's
// destination planes; a step nulls pointers and sets the size.
struct ErrorArgs : moxtest::Watched {
  moxtest::Plane s{64, 4, moxtest::Pitch::Padded};
  moxtest::Planes d;
  const Mox16u* src = reinterpret_cast<const Mox16u*>(s.data());
  uint8_t* p[3] = {};
  bool nullArr = false, nullPitch = false;
  MoxImageSize size{32, 4};
  explicit ErrorArgs(moxtest::Planes dst) : d(std::move(dst)) {
    for (size_t k = 0; k < d.ptrs.size() && k < 3; ++k) p[k] = d.ptrs[k];
    watch(s);
    watch(d);
  }
  uint8_t* const* planes() const { return nullArr ? nullptr : p; }
  const int* pitches() const { return nullPitch ? nullptr : d.pitches.data(); }
};
using ErrorStep = moxtest::ErrorStep<ErrorArgs>;

// A step that nulls the source, the plane array, plane k or the pitch array (what: "src", "dst",
// "dst[k]" or "dstPitch") and sets the size.
inline ErrorStep NullStep(const std::string& what, int k, MoxImageSize z, MoxResult want) {
  return {"null " + what + ", size " + std::to_string(z.width) + "x" + std::to_string(z.height),
          [what, k, z](ErrorArgs& a) {
            if (what == "src") a.src = nullptr;
            if (what == "dst") a.nullArr = true;
            if (what == "dstPitch") a.nullPitch = true;
            if (k >= 0) a.p[k] = nullptr;
            a.size = z;
          },
          want};
}
inline ErrorStep SizeStep(MoxImageSize z, MoxResult want = moxErrBadSize) {
  return {"size " + std::to_string(z.width) + "x" + std::to_string(z.height),
          [z](ErrorArgs& a) { a.size = z; }, want};
}

// The second row of a 4:2:0 row pair: the pitch rounded toward zero to whole pixels.
inline const uint8_t* SecondRow(const uint8_t* first, int pitch) { return first + 2 * (pitch / 2); }

}  // namespace p16test

#endif

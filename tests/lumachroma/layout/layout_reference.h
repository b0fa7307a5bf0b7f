// Scalar reference of the layout conversions, written from their byte maps: a source layout is
// read into logical planes (Y, Cb, Cr at the source sampling), the chroma is resampled to the
// destination sampling, and the result is written into the destination layout. Also the export
// description the tests share: layouts, size rule, operands and the call adaptor.
#ifndef MOXCC_TESTS_LUMACHROMA_LAYOUT_LAYOUT_REFERENCE_H
#define MOXCC_TESTS_LUMACHROMA_LAYOUT_LAYOUT_REFERENCE_H

#include <functional>
#include <string>
#include <vector>

#include "moxcc.h"
#include "support/harness.h"

namespace layouttest {

// Memory layouts of an operand.
enum class Lay {
  YCbCr422,  // packed Y0 Cb Y1 Cr
  YCrCb422,  // packed Y0 Cr Y1 Cb
  CbYCr422,  // packed Cb Y0 Cr Y1
  Gray,      // one luma plane
  TwoPlane,  // luma plane, interleaved Cb Cr plane
  PlanesCbCr,
  PlanesCrCb,
};
enum class Samp { S422, S420, S411 };

struct Format {
  Lay lay;
  Samp samp;
};

inline int PlaneCount(Lay l) {
  switch (l) {
    case Lay::YCbCr422:
    case Lay::YCrCb422:
    case Lay::CbYCr422:
    case Lay::Gray:
      return 1;
    case Lay::TwoPlane:
      return 2;
    default:
      return 3;
  }
}
inline bool Packed(Lay l) { return l == Lay::YCbCr422 || l == Lay::YCrCb422 || l == Lay::CbYCr422; }

// Chroma plane dimensions of a w x h region (rounded up, so a partial block has a place).
inline int ChromaW(Samp s, int w) { return s == Samp::S411 ? (w + 3) / 4 : (w + 1) / 2; }
inline int ChromaH(Samp s, int h) { return s == Samp::S420 ? (h + 1) / 2 : h; }

// Bytes per row and rows of plane k of an operand of format f for a w x h region.
struct PlaneDims {
  int rowBytes, rows;
};
inline PlaneDims DimsOf(const Format& f, int k, int w, int h) {
  const int hh = h < 0 ? 0 : h;
  if (Packed(f.lay)) return {2 * w, hh};
  if (k == 0) return {w, hh};
  const int cw = ChromaW(f.samp, w), ch = ChromaH(f.samp, hh);
  if (f.lay == Lay::TwoPlane) return {2 * cw, ch};
  return {cw, ch};
}

// Logical planes of a region.
struct Logical {
  int w = 0, h = 0;
  Samp samp = Samp::S422;
  std::vector<uint8_t> y, cb, cr;  // y: w x h; cb, cr: ChromaW x ChromaH
  int cw() const { return ChromaW(samp, w); }
  int ch() const { return ChromaH(samp, h); }
};

// Reads a w x h region (w, h whole chroma blocks, except grey-source widths) from planes.
inline Logical Read(const Format& f, const std::vector<const uint8_t*>& rows0,
                    const std::vector<int>& pitch, int w, int h) {
  Logical L;
  L.w = w;
  L.h = h;
  L.samp = f.samp;
  const int cw = L.cw(), ch = L.ch();
  L.y.assign(static_cast<size_t>(w) * h, 0);
  L.cb.assign(static_cast<size_t>(cw) * ch, 0);
  L.cr.assign(static_cast<size_t>(cw) * ch, 0);
  auto at = [&](int k, int y) { return rows0[k] + static_cast<ptrdiff_t>(y) * pitch[k]; };
  for (int y = 0; y < h; ++y) {
    if (Packed(f.lay)) {
      const uint8_t* r = at(0, y);
      const int yo = f.lay == Lay::CbYCr422 ? 1 : 0;
      for (int x = 0; x < w; ++x) L.y[y * w + x] = r[2 * x + yo];
      const int cbo = f.lay == Lay::YCbCr422 ? 1 : f.lay == Lay::YCrCb422 ? 3 : 0;
      const int cro = f.lay == Lay::YCbCr422 ? 3 : f.lay == Lay::YCrCb422 ? 1 : 2;
      for (int i = 0; i < w / 2; ++i) {
        L.cb[y * cw + i] = r[4 * i + cbo];
        L.cr[y * cw + i] = r[4 * i + cro];
      }
    } else {
      for (int x = 0; x < w; ++x) L.y[y * w + x] = at(0, y)[x];
    }
  }
  if (f.lay == Lay::TwoPlane)
    for (int k = 0; k < ch; ++k)
      for (int i = 0; i < cw; ++i) {
        L.cb[k * cw + i] = at(1, k)[2 * i];
        L.cr[k * cw + i] = at(1, k)[2 * i + 1];
      }
  if (f.lay == Lay::PlanesCbCr || f.lay == Lay::PlanesCrCb) {
    const int pb = f.lay == Lay::PlanesCbCr ? 1 : 2, pr = 3 - pb;
    for (int k = 0; k < ch; ++k)
      for (int i = 0; i < cw; ++i) {
        L.cb[k * cw + i] = at(pb, k)[i];
        L.cr[k * cw + i] = at(pr, k)[i];
      }
  }
  return L;
}

// The chroma of `in` at sampling `to` (one chroma plane).
inline std::vector<uint8_t> Resample(const std::vector<uint8_t>& c, Samp from, Samp to, int w,
                                     int h) {
  const int fw = ChromaW(from, w), tw = ChromaW(to, w), th = ChromaH(to, h);
  std::vector<uint8_t> out(static_cast<size_t>(tw) * th, 0);
  for (int r = 0; r < th; ++r)
    for (int s = 0; s < tw; ++s) {
      uint8_t v = 0;
      if (from == to)
        v = c[r * fw + s];
      else if (from == Samp::S422 && to == Samp::S420)
        v = c[(2 * r) * fw + s];  // row 2k
      else if (from == Samp::S422 && to == Samp::S411)
        v = c[r * fw + 2 * s];  // sample 2j
      else if (from == Samp::S420 && to == Samp::S422)
        v = c[(r / 2) * fw + s];  // replicated
      else if (from == Samp::S411 && to == Samp::S420)
        v = c[(2 * r + (s & 1)) * fw + s / 2];
      else if (from == Samp::S420 && to == Samp::S411)
        v = c[(r / 2) * fw + 2 * s + (r & 1)];
      else if (from == Samp::S411 && to == Samp::S422)
        v = c[r * fw + s / 2];
      out[r * tw + s] = v;
    }
  return out;
}

// Writes logical planes (already at the destination sampling) into the destination planes.
inline void Write(const Format& f, const Logical& L, std::vector<uint8_t*> rows0,
                  const std::vector<int>& pitch) {
  const int w = L.w, h = L.h, cw = L.cw(), ch = L.ch();
  auto at = [&](int k, int y) { return rows0[k] + static_cast<ptrdiff_t>(y) * pitch[k]; };
  for (int y = 0; y < h; ++y) {
    uint8_t* r = at(0, y);
    if (Packed(f.lay)) {
      const int yo = f.lay == Lay::CbYCr422 ? 1 : 0;
      const int cbo = f.lay == Lay::YCbCr422 ? 1 : f.lay == Lay::YCrCb422 ? 3 : 0;
      const int cro = f.lay == Lay::YCbCr422 ? 3 : f.lay == Lay::YCrCb422 ? 1 : 2;
      for (int x = 0; x < w; ++x) r[2 * x + yo] = L.y[y * w + x];
      for (int i = 0; i < w / 2; ++i) {
        r[4 * i + cbo] = L.cb[y * cw + i];
        r[4 * i + cro] = L.cr[y * cw + i];
      }
    } else {
      for (int x = 0; x < w; ++x) r[x] = L.y[y * w + x];
    }
  }
  if (f.lay == Lay::TwoPlane)
    for (int k = 0; k < ch; ++k)
      for (int i = 0; i < cw; ++i) {
        at(1, k)[2 * i] = L.cb[k * cw + i];
        at(1, k)[2 * i + 1] = L.cr[k * cw + i];
      }
  if (f.lay == Lay::PlanesCbCr || f.lay == Lay::PlanesCrCb) {
    const int pb = f.lay == Lay::PlanesCbCr ? 1 : 2, pr = 3 - pb;
    for (int k = 0; k < ch; ++k)
      for (int i = 0; i < cw; ++i) {
        at(pb, k)[i] = L.cb[k * cw + i];
        at(pr, k)[i] = L.cr[k * cw + i];
      }
  }
}

// ---- exports -----------------------------------------------------------------------------------

// Size rules as the header states them: the smallest width and height (0: height untested), the
// block the width and height are rounded down to, and rule T's split check.
enum class Rule { A, B, K, D, E, F, T, Y };
struct RuleInfo {
  int minW, minH, blockW, blockH;
};
inline RuleInfo InfoOf(Rule r) {
  switch (r) {
    case Rule::A:
      return {2, 2, 2, 2};
    case Rule::B:
      return {4, 2, 4, 2};
    case Rule::K:
      return {2, 1, 2, 1};
    case Rule::D:
      return {4, 1, 4, 1};
    case Rule::E:
      return {2, 0, 2, 1};
    case Rule::F:
      return {4, 0, 4, 1};
    case Rule::T:
      return {2, 2, 2, 2};
    case Rule::Y:
      return {1, 1, 1, 1};
  }
  return {};
}

// The pointer and pitch arguments of one operand; the null flags replace the arrays by null.
struct Operand {
  Lay lay;
  uint8_t* p[3] = {nullptr, nullptr, nullptr};
  int pitch[3] = {0, 0, 0};
  bool nullArray = false, nullPitches = false;
  const uint8_t* const* cplanes() const {
    return nullArray ? nullptr : const_cast<const uint8_t* const*>(p);
  }
  uint8_t* const* planes() const { return nullArray ? nullptr : p; }
  const int* pitches() const { return nullPitches ? nullptr : pitch; }
};

using Call = MoxResult(const Operand& src, const Operand& dst, MoxImageSize size);

// Call adaptors, one per argument shape.
using FnC2C2 = MoxResult (*)(const Mox8u*, int, Mox8u*, int, MoxImageSize);
using FnC2P3 = MoxResult (*)(const Mox8u*, int, Mox8u* const*, const int*, MoxImageSize);
using FnP3C2 = MoxResult (*)(const Mox8u* const*, const int*, Mox8u*, int, MoxImageSize);
using FnC2P2 = MoxResult (*)(const Mox8u*, int, Mox8u*, int, Mox8u*, int, MoxImageSize);
using FnP3P2 = MoxResult (*)(const Mox8u* const*, const int*, Mox8u*, int, Mox8u*, int,
                             MoxImageSize);
using FnP3P3 = MoxResult (*)(const Mox8u* const*, const int*, Mox8u* const*, const int*,
                             MoxImageSize);
using FnP2P3 = MoxResult (*)(const Mox8u*, int, const Mox8u*, int, Mox8u* const*, const int*,
                             MoxImageSize);
using FnP2C2 = MoxResult (*)(const Mox8u*, int, const Mox8u*, int, Mox8u*, int, MoxImageSize);

inline std::function<Call> Adapt(FnC2C2 f) {
  return [f](const Operand& s, const Operand& d, MoxImageSize z) {
    return f(s.p[0], s.pitch[0], d.p[0], d.pitch[0], z);
  };
}
inline std::function<Call> Adapt(FnC2P3 f) {
  return [f](const Operand& s, const Operand& d, MoxImageSize z) {
    return f(s.p[0], s.pitch[0], d.planes(), d.pitches(), z);
  };
}
inline std::function<Call> Adapt(FnP3C2 f) {
  return [f](const Operand& s, const Operand& d, MoxImageSize z) {
    return f(s.cplanes(), s.pitches(), d.p[0], d.pitch[0], z);
  };
}
inline std::function<Call> Adapt(FnC2P2 f) {
  return [f](const Operand& s, const Operand& d, MoxImageSize z) {
    return f(s.p[0], s.pitch[0], d.p[0], d.pitch[0], d.p[1], d.pitch[1], z);
  };
}
inline std::function<Call> Adapt(FnP3P2 f) {
  return [f](const Operand& s, const Operand& d, MoxImageSize z) {
    return f(s.cplanes(), s.pitches(), d.p[0], d.pitch[0], d.p[1], d.pitch[1], z);
  };
}
inline std::function<Call> Adapt(FnP3P3 f) {
  return [f](const Operand& s, const Operand& d, MoxImageSize z) {
    return f(s.cplanes(), s.pitches(), d.planes(), d.pitches(), z);
  };
}
inline std::function<Call> Adapt(FnP2P3 f) {
  return [f](const Operand& s, const Operand& d, MoxImageSize z) {
    return f(s.p[0], s.pitch[0], s.p[1], s.pitch[1], d.planes(), d.pitches(), z);
  };
}
inline std::function<Call> Adapt(FnP2C2 f) {
  return [f](const Operand& s, const Operand& d, MoxImageSize z) {
    return f(s.p[0], s.pitch[0], s.p[1], s.pitch[1], d.p[0], d.pitch[0], z);
  };
}

// What the tests know of an export.
struct LayoutInfo {
  Format src, dst;
  Rule rule;
  bool warnOddWidth = false;  // moxWarnSizeNotMultiple after converting an odd width
};
using LayoutExport = moxtest::Export<Call, LayoutInfo>;

template <class Fn>
LayoutExport Make(const char* name, Fn fn, Format src, Format dst, Rule rule, bool warn = false) {
  return LayoutExport(name, Adapt(fn), LayoutInfo{src, dst, rule, warn});
}

}  // namespace layouttest

#endif

// The operand geometry of every export, from its name: moxi<Source>To<Destination>[_modifier]
// _<types>_<layouts>[R]. The parser splits the name, and the rules below turn each side into
// planes; the few families whose memory is not a plain function of the region are handled first.
#include "tests/fuzz/geometry.h"

#include <algorithm>
#include <string_view>

namespace moxfuzz {
namespace {

bool Has(std::string_view s, std::string_view part) { return s.find(part) != s.npos; }
bool Starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
int64_t FloorTo(int64_t v, int64_t m) { return v < 0 ? 0 : v - v % m; }
int64_t NonNeg(int64_t v) { return v < 0 ? 0 : v; }

enum class Sampling { k444, k422, k420, k411, k1620 };

// A side's chroma sampling from its family name (YCbCr420, CbYCr422, a bare "420", ...).
Sampling SamplingOf(std::string_view side) {
  if (Has(side, "1620")) return Sampling::k1620;
  if (Has(side, "411")) return Sampling::k411;
  if (Has(side, "420")) return Sampling::k420;
  if (Has(side, "422")) return Sampling::k422;
  return Sampling::k444;
}

// A luma/chroma family (no colour transform between two of them).
bool IsLumaChroma(std::string_view side) {
  return Starts(side, "YCbCr") || Starts(side, "YCrCb") || Starts(side, "CbYCr") || side == "420" ||
         side == "411" || side == "422";
}

// Packed 16-bit RGB (4-4-4, 5-5-5, 5-6-5): one Mox16u per pixel whatever the layout says.
bool IsPacked16(std::string_view side) {
  return (Starts(side, "BGR") || Starts(side, "RGB")) &&
         (Has(side, "444") || Has(side, "555") || Has(side, "565"));
}

int ElemSize(std::string_view t) {
  if (t == "8u" || t == "8s" || t == "1u") return 1;
  if (t == "16u" || t == "16s") return 2;
  if (t == "32s" || t == "32f") return 4;
  if (t == "64f") return 8;
  return 0;
}

// "16u8u" -> {"16u", "8u"}; a single type serves both sides.
std::vector<std::string> SplitTypes(std::string_view t) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < t.size()) {
    size_t j = i;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    if (j < t.size()) ++j;  // the letter: u, s or f
    out.emplace_back(t.substr(i, j - i));
    i = j;
  }
  return out;
}

// "AC4P4R" -> {"AC4", "P4"}, "C3IR" -> {"C3"} with inPlace, "IP3R" -> {"P3"} with inPlace.
struct Layouts {
  std::vector<std::string> units;
  bool inPlace = false;
  bool region = false;
};
Layouts SplitLayouts(std::string_view l) {
  Layouts out;
  if (!l.empty() && l.back() == 'R') {
    out.region = true;
    l.remove_suffix(1);
  }
  size_t i = 0;
  while (i < l.size()) {
    if (l[i] == 'I') {
      out.inPlace = true;
      ++i;
      continue;
    }
    size_t j = i;
    if (l[j] == 'A') ++j;  // AC4, AP4
    ++j;                   // C or P
    while (j < l.size() && l[j] >= '0' && l[j] <= '9') ++j;
    out.units.emplace_back(l.substr(i, j - i));
    i = j;
  }
  return out;
}

PlaneShape Plane(int64_t rowBytes, int64_t rows, int elem) {
  PlaneShape p;
  p.rowBytes = NonNeg(rowBytes);
  p.rows = NonNeg(rows);
  p.elem = elem;
  if (p.rowBytes == 0 || p.rows == 0) p.rowBytes = p.rows = 0;
  return p;
}

// How the chroma of one side is sized.
struct Chroma {
  int sx = 1, sy = 1;    // subsampling
  bool partial = false;  // an incomplete block still has its sample (ceil) instead of none (floor)
  int64_t width(int64_t w) const { return partial ? (w + sx - 1) / sx : w / sx; }
  int64_t height(int64_t h) const { return partial ? (h + sy - 1) / sy : h / sy; }
};

Chroma ChromaOf(Sampling s, bool partial) {
  Chroma c;
  c.partial = partial;
  switch (s) {
    case Sampling::k444:
      break;
    case Sampling::k422:
      c.sx = 2;
      break;
    case Sampling::k420:
      c.sx = 2;
      c.sy = 2;
      break;
    case Sampling::k411:
      c.sx = 4;
      break;
    case Sampling::k1620:
      c.sx = 4;
      c.sy = 4;
      break;
  }
  return c;
}

// The operands of one side of a conversion (the source or the destination).
void AddSide(std::vector<OperandShape>& out, std::string_view family, const std::string& unit,
             int elem, Sampling sampling, bool partial, int64_t w, int64_t h, bool write,
             bool wholeImage) {
  const Chroma c = ChromaOf(sampling, partial);
  OperandShape op;
  op.write = write;
  op.wholeImage = wholeImage;
  if (unit[0] == 'C' || Starts(unit, "AC")) {
    // Interleaved pixels: C1..C4, AC4 (four elements, the fourth not converted). Packed 4:2:2
    // (C2) has 2*w bytes a row (an odd last pixel takes two bytes); packed 16-bit RGB one
    // element a pixel.
    const int channels = IsPacked16(family) && elem == 2 ? 1 : unit.back() - '0';
    op.planes.push_back(Plane(channels * w * elem, h, elem));
    out.push_back(op);
    return;
  }
  const int planes = unit.back() - '0';
  if (planes == 2) {
    // Two planes, two operands: luma, then one plane of chroma pairs (4:2:0 h/2 rows, 4:1:1 h
    // rows of w/4 pairs).
    op.planes.push_back(Plane(w, h, 1));
    out.push_back(op);
    op.planes.clear();
    op.planes.push_back(Plane(2 * c.width(w), c.height(h), 1));
    out.push_back(op);
    return;
  }
  // Three or four planes: plane 0 full size, planes 1 and 2 at the chroma sampling (4:4:4 for
  // every colour model), plane 3 (alpha of AP4 / P4) full size.
  for (int k = 0; k < planes; ++k) {
    const bool chroma = k == 1 || k == 2;
    op.planes.push_back(chroma ? Plane(c.width(w) * elem, c.height(h), elem)
                               : Plane(w * elem, h, elem));
  }
  out.push_back(op);
}

// Edge-directed demosaicing: src is the whole W x H mosaic; dst addresses the output of image
// pixel (x, y) even when the region starts outside the image, and only the clipped region's
// 3 * width samples a row are written. The span reaches from dst to the last written sample (the
// unwritten lead of a clipped region lies inside it, on the side away from the flush guard for
// a positive pitch).
std::vector<OperandShape> CfaToRgb(int elem, const GeometryArgs& a) {
  const int64_t W = a.width, H = a.height;
  std::vector<OperandShape> out(2);
  out[0].planes.push_back(Plane(W * elem, H, elem));
  int64_t x = a.rectX, y = a.rectY, w = a.rectW, h = a.rectH;
  int64_t leadX = 0, leadY = 0;
  if (x < 0) {
    leadX = -x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    leadY = -y;
    h += y;
    y = 0;
  }
  w = std::min(w, W - x);
  h = std::min(h, H - y);
  out[1].write = true;
  if (w > 0 && h > 0)
    out[1].planes.push_back(Plane(3 * (leadX + w) * elem, leadY + h, elem));
  else
    out[1].planes.push_back(Plane(0, 0, elem));
  return out;
}

// AHD: src the whole mosaic, dst the clipped region (x0, y0, w0, h0) with dst at (x0, y0), and
// the scratch: 30 rows of w0 + 6 samples (untouched for an empty region).
std::vector<OperandShape> DemosaicAhd(int elem, const GeometryArgs& a) {
  const int64_t W = a.width, H = a.height;
  const int64_t x0 = std::max(a.rectX, 0), y0 = std::max(a.rectY, 0);
  const int64_t w0 = std::min<int64_t>(a.rectW, W - x0), h0 = std::min<int64_t>(a.rectH, H - y0);
  std::vector<OperandShape> out(3);
  out[0].planes.push_back(Plane(W * elem, H, elem));
  out[1].write = out[2].write = true;
  const bool empty = w0 < 1 || h0 < 1;
  out[1].planes.push_back(empty ? Plane(0, 0, elem) : Plane(3 * w0 * elem, h0, elem));
  out[2].planes.push_back(empty ? Plane(0, 0, elem) : Plane((w0 + 6) * elem, 30, elem));
  return out;
}

}  // namespace

std::vector<OperandShape> OperandsOf(const std::string& name, const GeometryArgs& a,
                                     std::string* error) {
  std::vector<OperandShape> out;
  auto fail = [&](const char* why) {
    *error = name + ": " + why;
    return std::vector<OperandShape>{};
  };
  if (!Starts(name, "moxi")) return fail("not an image function");
  // Split: core, modifiers, types, layouts.
  std::vector<std::string> tokens;
  {
    std::string_view s = std::string_view(name).substr(4);
    size_t i = 0;
    while (true) {
      const size_t j = s.find('_', i);
      tokens.emplace_back(s.substr(i, j == s.npos ? s.npos : j - i));
      if (j == s.npos) break;
      i = j + 1;
    }
  }
  if (tokens.size() < 3) return fail("too few name parts");
  const std::string core = tokens[0];
  const std::string& typeTok = tokens[tokens.size() - 2];
  const std::string& layoutTok = tokens.back();
  std::string mods;
  for (size_t k = 1; k + 2 < tokens.size(); ++k) mods += tokens[k] + "_";
  const std::vector<std::string> types = SplitTypes(typeTok);
  const Layouts layouts = SplitLayouts(layoutTok);
  if (types.empty() || layouts.units.empty()) return fail("no types or layouts");
  const int srcElem = ElemSize(types.front()), dstElem = ElemSize(types.back());
  if (srcElem == 0 || dstElem == 0) return fail("unknown type");
  const int64_t w = a.width, h = a.height;

  // --- families whose memory is not a plain function of the region ---
  if (core == "CFAToRGB") return CfaToRgb(srcElem, a);
  if (core == "DemosaicAHD") return DemosaicAhd(srcElem, a);
  if (core == "ReduceBits" && types.back() == "1u") {
    // One bit a pixel: row y starts bitOffset / 8 bytes after dst + y * dstPitch and holds the
    // bits o .. o + w - 1 (o = bitOffset & 7), so (o + w + 7) / 8 bytes after that start.
    const int64_t offset = a.ints.empty() ? 0 : a.ints[0];
    out.resize(2);
    out[0].planes.push_back(Plane(w, h, 1));
    out[1].write = true;
    const int64_t bytes = offset < 0 || w < 1 ? 0 : offset / 8 + ((offset & 7) + w + 7) / 8;
    out[1].planes.push_back(Plane(bytes, h, 1));
    return out;
  }
  // --- the two sides ---
  std::string srcFamily = core, dstFamily = core;
  const size_t to = core.find("To", 1);
  if (to != std::string::npos) {
    srcFamily = core.substr(0, to);
    dstFamily = core.substr(to + 2);
  }
  const Sampling srcS = SamplingOf(srcFamily), dstS = SamplingOf(dstFamily);
  const bool layoutConversion = IsLumaChroma(srcFamily) && IsLumaChroma(dstFamily) &&
                                (srcS != Sampling::k444 || dstS != Sampling::k444);
  const bool to16 = IsPacked16(dstFamily);
  const bool from16 = IsPacked16(srcFamily);
  const bool any420 = srcS == Sampling::k420 || dstS == Sampling::k420;
  const bool sliced = (core == "YCbCr420ToYCbCr422" && layoutTok == "P2C2R") ||
                      (core == "YCbCr420ToYCrCb420" && Has(mods, "Filter"));

  // Region rounding: the columns and rows an export neither reads nor writes.
  int64_t bw = 1, bh = 1;
  if (layoutConversion) {
    // Layout conversions drop incomplete chroma blocks: width down to the block (4 with a 4:1:1
    // or 1620 side, else 2), height down to even with a 4:2:0 side; field-wise forms to a
    // multiple of 4 rows, four-tap filters to 8 (the sliced filters to even).
    const bool four = srcS == Sampling::k411 || dstS == Sampling::k411 || srcS == Sampling::k1620 ||
                      dstS == Sampling::k1620;
    bw = four ? 4 : 2;
    if (any420) bh = 2;
    if (Has(mods, "Interlace")) bh = 4;
    if (Has(mods, "Filter") && !sliced) bh = 8;
    if (srcS == Sampling::k1620 || dstS == Sampling::k1620) bh = 4;
  } else if (any420 && !to16 && !from16) {
    // 8-bit 4:2:0 encoders and decoders convert whole 2x2 blocks only.
    bw = bh = 2;
  }
  const int64_t wr = FloorTo(w, bw), hr = FloorTo(h, bh);
  // The dropped columns and rows are never written; the source keeps the whole region, which
  // may be read, except where the header says they are not read either (the 8-bit 4:2:0
  // encoders and the field-wise conversions).
  const bool dropsSource =
      Has(mods, "Interlace") || (dstS == Sampling::k420 && !layoutConversion && !from16);

  // Chroma of an incomplete block: decoders from 4:2:2 planes and to packed 16-bit read the
  // sample of a lone last pixel (ceil(w/2), and ceil(h/2) rows for 4:2:0), YUV 4:2:2 encoders
  // write one ((w+1)/2); every other form has floor(w/n) samples.
  const bool srcPartial = (srcS == Sampling::k422 && !layoutConversion) || to16;
  const bool dstPartial = Starts(core, "RGBToYUV422");

  const std::string srcUnit = layouts.units.front();
  const std::string dstUnit = layouts.units.back();
  const bool whole = !layouts.region;
  if (layouts.inPlace) {
    // In-place forms: one operand, read and written.
    AddSide(out, dstFamily, dstUnit, dstElem, dstS, false, w, h, true, whole);
    return out;
  }
  // Whole-image forms derive every pitch from the full width, so their planes keep it (one
  // column and row more than the 4:2:0 forms touch for odd sizes: generous, still guarded).
  const int64_t dw = whole ? w : wr, dh = whole ? h : hr;
  const int64_t sw = dropsSource ? dw : w, sh = dropsSource ? dh : h;
  AddSide(out, srcFamily, srcUnit, srcElem, srcS, srcPartial, sw, sh, false, whole);
  AddSide(out, dstFamily, dstUnit, dstElem, dstS, dstPartial, dw, dh, true, whole);

  if (sliced) {
    // Sliced vertical smoothing: a middle (4) or bottom (16) band reads luma rows -3 .. and
    // chroma rows -1 .. of the source and writes rows -2 .. (plane chroma -1 ..) relative to
    // its band; the last band writes to h - 1, so every row of the band is in the span.
    const int layout = a.ints.empty() ? 0 : a.ints[0];
    if (layout == 4 || layout == 16) {
      out[0].planes[0].rowsAbove = 3;  // source luma
      out[1].planes[0].rowsAbove = 1;  // source chroma pairs
      for (size_t k = 2; k < out.size(); ++k)
        for (size_t p = 0; p < out[k].planes.size(); ++p)
          out[k].planes[p].rowsAbove = dstUnit == "C2" || p == 0 ? 2 : 1;
    }
  }
  return out;
}

}  // namespace moxfuzz

#include "support/harness.h"

#include <algorithm>
#include <sstream>

#include "frame/frame.h"

namespace moxtest {

void SelectPath(int path) {
  SetCpuFeatures(path == 1 ? 0x3f : 0x1f);
  mox::LibraryMain(nullptr, mox::kProcessAttach, nullptr);
  ASSERT_EQ(CurrentPath(), path);
}

int CurrentPath() { return codePathIndex; }

const char* PitchName(Pitch p) {
  switch (p) {
    case Pitch::Tight: return "tight";
    case Pitch::Padded: return "padded";
    case Pitch::Negative: return "negative";
    case Pitch::NegativePadded: return "negative-padded";
  }
  return "?";
}

std::vector<Pitch> AllPitches() {
  return {Pitch::Tight, Pitch::Padded, Pitch::Negative, Pitch::NegativePadded};
}

namespace {
constexpr size_t kOuterGuard = 64;
}

Plane::Plane(int rowBytes, int rows, Pitch kind, int misalign, uint32_t seed, int extraPad)
    : rowBytes_(rowBytes), rows_(rows), kind_(kind) {
  const bool padded = kind == Pitch::Padded || kind == Pitch::NegativePadded;
  const bool negative = kind == Pitch::Negative || kind == Pitch::NegativePadded;
  const int rb = std::max(rowBytes, 0);
  const int rs = std::max(rows, 1);
  int stride = padded ? ((rb + 15) & ~15) + 16 + extraPad : rb + extraPad;
  if (stride == 0) stride = 1;
  // Usable area: outer guard, misalignment, rows, outer guard; base_ 64-aligned.
  size_ = kOuterGuard + static_cast<size_t>(misalign) + static_cast<size_t>(stride) * rs + kOuterGuard;
  storage_.resize(size_ + 64);
  const uintptr_t raw = reinterpret_cast<uintptr_t>(storage_.data());
  base_ = storage_.data() + ((64 - (raw & 63)) & 63);
  const ptrdiff_t first = static_cast<ptrdiff_t>(kOuterGuard) + misalign;
  if (negative) {
    row0_ = first + static_cast<ptrdiff_t>(stride) * (rs - 1);
    pitch_ = -stride;
  } else {
    row0_ = first;
    pitch_ = stride;
  }
  Rng rng(seed * 2654435761u + 12345u);
  for (size_t i = 0; i < size_; ++i) base_[i] = rng.byte();
  guardImage_.assign(base_, base_ + size_);
}

uint16_t Plane::word(int x, int y) const {
  uint16_t v;
  std::memcpy(&v, row(y) + 2 * x, 2);
  return v;
}

void Plane::setWord(int x, int y, uint16_t v) { std::memcpy(row(y) + 2 * x, &v, 2); }

void Plane::fill(uint32_t seed) {
  Rng rng(seed * 747796405u + 2891336453u);
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < rowBytes_; ++x) row(y)[x] = rng.byte();
}

void Plane::fill(const std::vector<uint8_t>& packed) {
  ASSERT_EQ(packed.size(), static_cast<size_t>(rowBytes_) * rows_);
  for (int y = 0; y < rows_; ++y)
    if (rowBytes_ > 0) std::memcpy(row(y), packed.data() + static_cast<size_t>(y) * rowBytes_, rowBytes_);
}

std::vector<uint8_t> Plane::region() const {
  std::vector<uint8_t> out(static_cast<size_t>(std::max(rowBytes_, 0)) * std::max(rows_, 0));
  for (int y = 0; y < rows_; ++y)
    if (rowBytes_ > 0) std::memcpy(out.data() + static_cast<size_t>(y) * rowBytes_, row(y), rowBytes_);
  return out;
}

std::vector<uint16_t> Plane::regionWords() const {
  std::vector<uint16_t> out;
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < rowBytes_ / 2; ++x) out.push_back(word(x, y));
  return out;
}

bool Plane::guardsIntact() const {
  // Rows are disjoint, so check each gap between the region's rows and the outer parts.
  std::vector<std::pair<ptrdiff_t, ptrdiff_t>> spans;
  for (int y = 0; y < rows_; ++y) {
    const ptrdiff_t start = row0_ + static_cast<ptrdiff_t>(y) * pitch_;
    spans.emplace_back(start, start + std::max(rowBytes_, 0));
  }
  std::sort(spans.begin(), spans.end());
  ptrdiff_t pos = 0;
  for (const auto& s : spans) {
    for (ptrdiff_t i = pos; i < s.first; ++i)
      if (base_[i] != guardImage_[i]) return false;
    pos = std::max(pos, s.second);
  }
  for (ptrdiff_t i = pos; i < static_cast<ptrdiff_t>(size_); ++i)
    if (base_[i] != guardImage_[i]) return false;
  return true;
}

void Plane::snapshot() { snap_.assign(base_, base_ + size_); }

bool Plane::unchanged() const {
  return snap_.size() == size_ && std::equal(snap_.begin(), snap_.end(), base_);
}

Planes::Planes(const std::vector<int>& rowBytes, const std::vector<int>& rows, Pitch kind,
               int misalign, uint32_t seed, int extraPad) {
  for (size_t k = 0; k < rowBytes.size(); ++k) {
    planes.emplace_back(rowBytes[k], rows[k], kind, misalign, seed + 7919u * static_cast<uint32_t>(k + 1), extraPad);
  }
  for (auto& p : planes) {
    ptrs.push_back(p.data());
    pitches.push_back(p.pitch());
  }
}

bool Planes::guardsIntact() const {
  return std::all_of(planes.begin(), planes.end(), [](const Plane& p) { return p.guardsIntact(); });
}
void Planes::snapshot() {
  for (auto& p : planes) p.snapshot();
}
bool Planes::unchanged() const {
  return std::all_of(planes.begin(), planes.end(), [](const Plane& p) { return p.unchanged(); });
}

::testing::AssertionResult BytesEqual(const std::vector<uint8_t>& got,
                                      const std::vector<uint8_t>& want, int rowBytes,
                                      int bytesPerPixel) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "size " << got.size() << " != " << want.size();
  size_t mismatches = 0, first = got.size();
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) {
      if (mismatches++ == 0) first = i;
    }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  const size_t rb = rowBytes > 0 ? static_cast<size_t>(rowBytes) : 1;
  const size_t y = first / rb, inRow = first % rb;
  std::ostringstream os;
  os << mismatches << " byte(s) differ; first at x=" << inRow / bytesPerPixel << " y=" << y
     << " channel=" << inRow % bytesPerPixel << ": got " << int(got[first]) << ", want "
     << int(want[first]);
  return ::testing::AssertionFailure() << os.str();
}

std::vector<int> ZoneWidths() {
  return {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 1001};
}

std::vector<int> SmallHeights() { return {1, 2, 3, 4, 5, 7}; }

}  // namespace moxtest

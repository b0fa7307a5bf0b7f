/*
 * Backs operands of several GiB with little memory by opening parts of them from a SIGSEGV handler
 * as a call touches them. Add places operands along the reserved span; Run then publishes the
 * object in g_span, installs OnFault and calls f. Fault either opens a chunk, after which the
 * interrupted access runs again, or records a stray address, after which OnFault jumps back into
 * Run through g_escape. Operands have to be described before the Run that uses them, and Report,
 * Open and ByteAt read what that Run left behind.
 */
#include "support/sparse_memory.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

namespace moxtest {
namespace {

constexpr size_t kChunk = size_t{4} << 20;  // bytes opened per fault (chunk-aligned)
constexpr size_t kGap = size_t{8} << 30;    // inaccessible space before, between and after
constexpr size_t kPage = 4096;

SparseSpan* g_span = nullptr;
sigjmp_buf g_escape;
struct sigaction g_previous;

uintptr_t PageDown(uintptr_t a) { return a & ~uintptr_t{kPage - 1}; }
uintptr_t PageUp(uintptr_t a) { return PageDown(a + kPage - 1); }

void OnFault(int, siginfo_t* info, void*) {
  bool permission = false;
  if (g_span != nullptr && g_span->Fault(reinterpret_cast<uintptr_t>(info->si_addr), &permission))
    return;  // the chunk is open now: the access runs again
  if (g_span == nullptr) {
    sigaction(SIGSEGV, &g_previous, nullptr);
    return;  // not ours: faults again under the previous handler
  }
  // Returning here would repeat the same access and fault again without end, so control goes back
  // to the sigsetjmp in Run.
  siglongjmp(g_escape, 1);
}

}  // namespace

bool SparseSpan::Operand::InRow(uintptr_t a) const {
  if (a < first || a >= end()) return false;
  // Padding is not part of a row: with rowBytes 10 and pitch 16, offset 20 gives 4 and lies in row
  // 1, while offset 12 lies in no row.
  return (a - first) % pitch < rowBytes;
}

SparseSpan::SparseSpan(size_t capacity) {
  length_ = capacity + 8 * kGap;
  void* p = mmap(nullptr, length_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;
  base_ = static_cast<uint8_t*>(p);
  madvise(p, length_, MADV_HUGEPAGE);  // fewer page faults where the system allows it
  cursor_ = reinterpret_cast<uintptr_t>(base_) + kGap;
}

SparseSpan::~SparseSpan() {
  if (base_ != nullptr) munmap(base_, length_);
}

uint8_t* SparseSpan::Add(size_t rowBytes, int rows, size_t pitch, size_t shift, bool source) {
  const size_t extent = (rows - 1) * pitch + rowBytes;
  // The cursor is page-aligned, and the shift is added before rounding so that the operand cannot
  // start below it. One row of 5000 bytes with shift 3 ends 8189 bytes after the cursor and starts
  // 3189 bytes after it.
  const uintptr_t end = PageUp(cursor_ + extent + shift) - shift;
  if (base_ == nullptr || end + kGap > reinterpret_cast<uintptr_t>(base_) + length_) return nullptr;
  const uintptr_t first = end - extent;
  operands_.push_back(Operand{first, rowBytes, pitch, rows, source});
  cursor_ = PageUp(end) + kGap;
  return reinterpret_cast<uint8_t*>(first);
}

uint8_t* SparseSpan::Source(size_t rowBytes, int rows, size_t pitch, size_t shift) {
  return Add(rowBytes, rows, pitch, shift, true);
}

uint8_t* SparseSpan::Destination(size_t rowBytes, int rows, size_t pitch, size_t shift) {
  return Add(rowBytes, rows, pitch, shift, false);
}

uint8_t SparseSpan::Pattern(const void* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return static_cast<uint8_t>((a * 7) ^ (a >> 9) ^ (a >> 17));
}

void SparseSpan::Close(const Window& w) {
  // Dropping the pages makes them read as zero when the chunk opens again, so earlier output there
  // is lost; a source is filled anew by Fault.
  madvise(reinterpret_cast<void*>(w.begin), w.end - w.begin, MADV_DONTNEED);
  mprotect(reinterpret_cast<void*>(w.begin), w.end - w.begin, PROT_NONE);
}

bool SparseSpan::Fault(uintptr_t a, bool* permission) {
  const Operand* op = nullptr;
  for (const Operand& o : operands_)
    if (o.InRow(a)) op = &o;
  // A fault inside an open window means a write to a read-only source, as destinations are opened
  // writable.
  for (int i = 0; i < openCount_; ++i)
    if (a >= open_[i].begin && a < open_[i].end) op = nullptr, *permission = true;
  if (op == nullptr) {
    stray_ = a;
    strayWrite_ = *permission;
    failed_ = true;
    return false;
  }
  // The chunk around a, within the operand's extent: chunks never overlap, so closing one never
  // takes bytes of another.
  const uintptr_t origin = reinterpret_cast<uintptr_t>(base_);
  const uintptr_t chunk = origin + (a - origin) / kChunk * kChunk;
  Window w{PageDown(chunk > op->first ? chunk : op->first),
           PageUp(chunk + kChunk < op->end() ? chunk + kChunk : op->end())};
  // Until the ring is full, openNext_ is an unused slot; from then on it is the oldest window,
  // which must be closed before it is overwritten.
  if (openCount_ == kMaxOpen) {
    Close(open_[openNext_]);
  } else {
    ++openCount_;
  }
  open_[openNext_] = w;
  openNext_ = (openNext_ + 1) % kMaxOpen;
  void* p = reinterpret_cast<void*>(w.begin);
  mprotect(p, w.end - w.begin, PROT_READ | PROT_WRITE);
  if (op->source) {
    // Pattern in blocks of 512 bytes, over which its shifted terms are constant.
    for (uintptr_t q = w.begin; q < w.end; q += 512) {
      uint8_t* d = reinterpret_cast<uint8_t*>(q);
      const uint8_t hi = static_cast<uint8_t>((q >> 9) ^ (q >> 17));
      for (int i = 0; i < 512; ++i) d[i] = static_cast<uint8_t>(((q + i) * 7) ^ hi);
    }
    mprotect(p, w.end - w.begin, PROT_READ);
  }
  return true;
}

bool SparseSpan::Run(const std::function<void()>& f) {
  failed_ = false;
  stray_ = 0;
  struct sigaction act;
  std::memset(&act, 0, sizeof act);
  act.sa_sigaction = OnFault;
  act.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&act.sa_mask);
  g_span = this;
  sigaction(SIGSEGV, &act, &g_previous);
  // The second return, through siglongjmp, gives 1 and skips f. The jump runs no destructors
  // inside f, so f should own nothing that needs one.
  if (sigsetjmp(g_escape, 1) == 0) f();
  sigaction(SIGSEGV, &g_previous, nullptr);
  g_span = nullptr;
  return !failed_;
}

std::string SparseSpan::Report() const {
  if (!failed_) return "no access outside the rows";
  std::ostringstream s;
  s << (strayWrite_ ? "write to a source at " : "access outside the rows at ") << std::hex << "0x"
    << stray_ << std::dec;
  for (size_t i = 0; i < operands_.size(); ++i) {
    const Operand& o = operands_[i];
    const long long rel = static_cast<long long>(stray_) - static_cast<long long>(o.first);
    s << "; operand " << i << (o.source ? " (source)" : " (destination)") << " row 0 "
      << (rel >= 0 ? "+" : "") << rel << " bytes";
  }
  return s.str();
}

bool SparseSpan::Open(const void* p, size_t n) const {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  // The range has to fit in a single window: one that crosses two adjacent open chunks counts as
  // not open.
  for (int i = 0; i < openCount_; ++i)
    if (a >= open_[i].begin && a + n <= open_[i].end) return true;
  return false;
}

uint8_t SparseSpan::ByteAt(const void* p) const {
  return Open(p, 1) ? *static_cast<const uint8_t*>(p) : 0;
}

}  // namespace moxtest

// Sparse memory for calls on rows of more than 2 GiB: a span of address space reserved
// inaccessible (PROT_NONE, MAP_NORESERVE), in which a test describes its operands as rows. While
// a call runs under Run, a SIGSEGV handler opens the chunk (a few MiB) of an operand that an
// access touches, provided the address lies inside one of the operand's rows, and closes the
// oldest open chunks again (their memory given back), so only a few dozen MiB are ever resident.
// A source chunk is filled with Pattern when it opens and is left read-only; a destination chunk
// starts zeroed. An access outside every described row (or a write to a source) is recorded and
// ends the call at once (siglongjmp), and Run reports it.
//
// Operands are placed far apart (8 GiB of inaccessible space around each), with the end of the
// last row on a page boundary, so an offset that wrapped in 32 bits (2 GiB or 4 GiB before the
// operand) and a read or write just past a row both fault outside the rows.
//
//   moxtest::SparseSpan span;
//   uint8_t* src = span.Source(size_t{3} << 30, 1, size_t{3} << 30);  // one row of 3 GiB
//   uint8_t* dst = span.Destination(size_t{3} << 30, 1, size_t{3} << 30);
//   EXPECT_TRUE(span.Run([&] { Convert(src, dst, ...); })) << span.Report();
//   EXPECT_EQ(span.ByteAt(dst + (size_t{3} << 30) - 1), ...);  // an output byte near the end
//
// One SparseSpan may run at a time (the handler is process-wide).
#ifndef MOXCC_TESTS_SUPPORT_SPARSE_MEMORY_H
#define MOXCC_TESTS_SUPPORT_SPARSE_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace moxtest {

class SparseSpan {
 public:
  // Room for operands of `capacity` bytes in all (plus their separating gaps).
  explicit SparseSpan(size_t capacity = size_t{32} << 30);
  ~SparseSpan();
  SparseSpan(const SparseSpan&) = delete;
  SparseSpan& operator=(const SparseSpan&) = delete;

  // Whether the span could be reserved.
  bool ok() const { return base_ != nullptr; }

  // A new operand of `rows` rows of `rowBytes` bytes, `pitch` bytes apart (pitch >= rowBytes);
  // returns the address of row 0. `shift` moves the operand that many bytes down from the page
  // boundary its last row would otherwise end on (an unaligned end).
  uint8_t* Source(size_t rowBytes, int rows, size_t pitch, size_t shift = 0);
  uint8_t* Destination(size_t rowBytes, int rows, size_t pitch, size_t shift = 0);

  // The byte a source holds at address p.
  static uint8_t Pattern(const void* p);

  // Calls f with the handler installed. False when an access fell outside the rows.
  bool Run(const std::function<void()>& f);
  // What went wrong in the last Run, for a failure message.
  std::string Report() const;

  // Whether the n bytes at p lie in a chunk still open after Run (destination bytes written
  // near the end of a row stay open: only the oldest chunks are closed).
  bool Open(const void* p, size_t n) const;
  // The byte at p of an open chunk (0 if it is not open; check Open first).
  uint8_t ByteAt(const void* p) const;

  // The handler's work on a fault at address a (public for the handler; not for tests).
  bool Fault(uintptr_t a, bool* permission);

 private:
  struct Operand {
    uintptr_t first;  // row 0
    size_t rowBytes, pitch;
    int rows;
    bool source;
    uintptr_t end() const { return first + (rows - 1) * pitch + rowBytes; }
    bool InRow(uintptr_t a) const;
  };
  struct Window {
    uintptr_t begin, end;
  };
  uint8_t* Add(size_t rowBytes, int rows, size_t pitch, size_t shift, bool source);
  void Close(const Window& w);

  uint8_t* base_ = nullptr;
  size_t length_ = 0;
  uintptr_t cursor_ = 0;
  std::vector<Operand> operands_;
  static constexpr int kMaxOpen = 24;  // open chunks at most (a ring, oldest closed first)
  Window open_[kMaxOpen] = {};
  int openCount_ = 0, openNext_ = 0;
  uintptr_t stray_ = 0;
  bool strayWrite_ = false;
  bool failed_ = false;
};

}  // namespace moxtest

#endif

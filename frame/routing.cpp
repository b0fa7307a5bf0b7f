// The routing tables, produced from the export catalogue, with the compile-time checks that tie
// the catalogue to the public header.
#include <cstddef>

#include "frame/frame.h"
#include "frame/impl.h"

extern "C" {
const void* const CodePathTables[][2] = {
#define MOX_SLOT(fn) reinterpret_cast<const void*>(&mox::impl::fn)
#define MOX_EXPORT(name) {MOX_SLOT(name), MOX_SLOT(name)},
#define MOX_EXPORT_Q(name, q7, q9) {MOX_SLOT(q7), MOX_SLOT(q9)},
#include "frame/exports.def"
#undef MOX_EXPORT
#undef MOX_EXPORT_Q
#undef MOX_SLOT
};
}

namespace mox {
namespace {

constexpr const char* kExportNames[] = {
#define MOX_EXPORT(name) #name,
#define MOX_EXPORT_Q(name, q7, q9) #name,
#include "frame/exports.def"
#undef MOX_EXPORT
#undef MOX_EXPORT_Q
};

constexpr int kCatalogueSize = static_cast<int>(sizeof(kExportNames) / sizeof(kExportNames[0]));

// Byte-wise comparison of unsigned characters, the order of the export ordinals.
constexpr int CompareBytes(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<int>(static_cast<unsigned char>(*a)) -
         static_cast<int>(static_cast<unsigned char>(*b));
}

constexpr bool CatalogueIsSorted() {
  for (int i = 1; i < kCatalogueSize; ++i)
    if (CompareBytes(kExportNames[i - 1], kExportNames[i]) >= 0) return false;
  return true;
}

static_assert(
    CatalogueIsSorted(),
    "frame/exports.def must list every export once, in byte-wise ASCII order of the names");
static_assert(sizeof(CodePathTables) / sizeof(CodePathTables[0]) == kCatalogueSize,
              "one routing table per catalogue entry");

// Every catalogue entry names a prototype of the public header (decltype(::name) fails
// otherwise) and every implementation has exactly that prototype's type.
#define MOX_SAME_TYPE(name, fn)                                         \
  static_assert(__is_same(decltype(&::name), decltype(&mox::impl::fn)), \
                "implementation " #fn " does not match the prototype of " #name);
// A two-implementation entry names two different implementations (one implementation in both
// slots is MOX_EXPORT).
#define MOX_EXPORT(name) MOX_SAME_TYPE(name, name)
#define MOX_EXPORT_Q(name, q7, q9)           \
  MOX_SAME_TYPE(name, q7)                    \
  MOX_SAME_TYPE(name, q9)                    \
  static_assert(CompareBytes(#q7, #q9) != 0, \
                #name ": one implementation in both slots is written MOX_EXPORT(" #name ")");
#include "frame/exports.def"
#undef MOX_EXPORT
#undef MOX_EXPORT_Q
#undef MOX_SAME_TYPE

}  // namespace

const int kExportCount = kCatalogueSize;

}  // namespace mox

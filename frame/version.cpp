// The version query: one implementation per code path, each returning its own constant record.
#include "frame/impl.h"

// The build passes the project's version (MOXCC_BUILD_VERSION_*); the public header must carry
// the same, so a program compiled against it sees the numbers of the library it links.
#if !defined(MOXCC_BUILD_VERSION_MAJOR) || !defined(MOXCC_BUILD_VERSION_MINOR) || \
    !defined(MOXCC_BUILD_VERSION_PATCH)
#error "build without the project version (MOXCC_BUILD_VERSION_MAJOR/MINOR/PATCH)"
#endif
static_assert(MOXCC_VERSION_MAJOR == MOXCC_BUILD_VERSION_MAJOR &&
                  MOXCC_VERSION_MINOR == MOXCC_BUILD_VERSION_MINOR &&
                  MOXCC_VERSION_PATCH == MOXCC_BUILD_VERSION_PATCH,
              "moxcc.h carries another version than the project (CMakeLists.txt)");

#define MOX_BUILD_REVISION 46212
#define MOX_TEXT_(x) #x
#define MOX_TEXT(x) MOX_TEXT_(x)

namespace mox {
namespace {

// Both records share one copy of the version and date texts.
constexpr char kVersionText[] = MOX_TEXT(MOXCC_VERSION_MAJOR) "." MOX_TEXT(
    MOXCC_VERSION_MINOR) "." MOX_TEXT(MOXCC_VERSION_PATCH) " (r" MOX_TEXT(MOX_BUILD_REVISION) ")";
constexpr char kDateText[] = "Apr  1 2015";

// The two paths' records differ only in their code and name.
constexpr MoxVersionRecord Record(char pathDigit, const char* nameText) {
  return {MOXCC_VERSION_MAJOR,
          MOXCC_VERSION_MINOR,
          MOXCC_VERSION_PATCH,
          MOX_BUILD_REVISION,
          {'q', pathDigit, '\0', '\0'},
          nameText,
          kVersionText,
          kDateText};
}
constexpr MoxVersionRecord VersionRecordQ7 = Record('7', "moxCC SSSE3 (q7)");
constexpr MoxVersionRecord VersionRecordQ9 = Record('9', "moxCC Wren (q9)");

}  // namespace
}  // namespace mox

const MoxVersionRecord* mox::impl::moxccGetLibVersion_q7() { return &VersionRecordQ7; }
const MoxVersionRecord* mox::impl::moxccGetLibVersion_q9() { return &VersionRecordQ9; }

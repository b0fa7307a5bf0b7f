// The version query: one implementation per code path, each returning its own constant record.
#include "frame/impl.h"

namespace mox {
namespace {

// Both records share one copy of the version and date texts.
constexpr char kVersionText[] = "8.2.2 (r46212)";
constexpr char kDateText[] = "Apr  1 2015";

constexpr MoxVersionRecord VersionRecordQ7 = {
    8, 2, 2, 46212, {'q', '7', '\0', '\0'}, "moxCC SSSE3 (q7)", kVersionText, kDateText};
constexpr MoxVersionRecord VersionRecordQ9 = {
    8, 2, 2, 46212, {'q', '9', '\0', '\0'}, "moxCC Wren (q9)", kVersionText, kDateText};

}  // namespace
}  // namespace mox

const MoxVersionRecord* mox::impl::moxccGetLibVersion_q7() { return &VersionRecordQ7; }
const MoxVersionRecord* mox::impl::moxccGetLibVersion_q9() { return &VersionRecordQ9; }

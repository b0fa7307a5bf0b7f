// Declarations of every export implementation, produced from the export catalogue. Each
// implementation mox::impl::<name> has exactly the type of the export's prototype in moxcc.h;
// families define theirs with the qualified name, so a definition whose signature differs from
// the public prototype does not compile.
#ifndef MOXCC_FRAME_IMPL_H
#define MOXCC_FRAME_IMPL_H

#include "moxcc.h"

namespace mox::impl {
#define MOX_EXPORT(name) decltype(::name) name;
#define MOX_EXPORT_Q(name, q7, q9) \
  decltype(::name) q7;             \
  decltype(::name) q9;
#include "frame/exports.def"
#undef MOX_EXPORT
#undef MOX_EXPORT_Q
}  // namespace mox::impl

#endif

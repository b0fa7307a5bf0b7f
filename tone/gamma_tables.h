// The 8-bit BT.709 transfer tables of the gamma curves.
//
// GammaFwdTable8u[i] = round(255 * F(i / 255)), GammaInvTable8u[i] = round(255 * G(i / 255)),
// evaluated in double precision and rounded to nearest with ties to even (forward entries 1 and
// 3 are the exact ties 4.5 and 13.5, stored 4 and 14; the inverse has none), F and G being the
// curves of gamma_curves.h. The forward values are those of the luma/chroma encoders' table, so
// that one definition serves both.
#ifndef MOXCC_TONE_GAMMA_TABLES_H
#define MOXCC_TONE_GAMMA_TABLES_H

#include <cstdint>

#include "lumachroma/common/gamma709_table.h"

namespace mox {

inline const int32_t (&GammaFwdTable8u)[256] = Gamma709Table8u;
extern const uint8_t GammaInvTable8u[256];

}  // namespace mox

#endif

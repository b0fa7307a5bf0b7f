// The D65 RGB-to-XYZ matrix and its inverse in single precision (rows X, Y, Z by columns R, G,
// B; and rows R, G, B by columns X, Y, Z): the XYZ conversions and the CIE LUV and Lab
// conversions read them. Each value is the float nearest to the decimal written.
#ifndef MOXCC_MODELS_XYZ_COEFFS_H
#define MOXCC_MODELS_XYZ_COEFFS_H

namespace mox {
namespace models {

struct CoeffXyzD65 {
  static constexpr float m[3][3] = {
      {0.412453f, 0.357580f, 0.180423f},
      {0.212671f, 0.715160f, 0.072169f},
      {0.019334f, 0.119193f, 0.950227f},
  };
};

struct CoeffXyzD65Inverse {
  static constexpr float m[3][3] = {
      {3.240479f, -1.537150f, -0.498535f},
      {-0.969256f, 1.875991f, 0.041556f},
      {0.055648f, -0.204043f, 1.057311f},
  };
};

}  // namespace models
}  // namespace mox

#endif

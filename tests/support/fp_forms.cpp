// The arithmetic form of each export family with float arithmetic (see FpForm in harness.h),
// declared once per family; every export not listed here has the integer form. The call watch
// holds every call to its form: a family listed too widely only loses strictness (its calls
// may raise flags, the harness varies less of the caller's state around them), one missing
// here fails its tests with the flags its calls raised.
#include <string_view>
#include <vector>

#include "support/harness.h"

namespace moxtest {

namespace {

struct FamilyForm {
  const FpForm* form;
  std::vector<std::string_view> exports;
};

const std::vector<FamilyForm>& FamilyForms() {
  static const std::vector<FamilyForm>* forms = new std::vector<FamilyForm>{
      // Grey: the weighted sums in float (16u/16s/32f) and double (64f); the 8u forms form
      // their Q15 weights in double at the call (truncating conversions raise the precision flag)
      {&kFloatForm,
       {
           "moxiColorToGray_16s_AC4C1R",
           "moxiColorToGray_16s_C3C1R",
           "moxiColorToGray_16u_AC4C1R",
           "moxiColorToGray_16u_C3C1R",
           "moxiColorToGray_32f_AC4C1R",
           "moxiColorToGray_32f_C3C1R",
           "moxiColorToGray_64f_AC4C1R",
           "moxiColorToGray_64f_C3C1R",
           "moxiColorToGray_8u_AC4C1R",
           "moxiColorToGray_8u_C3C1R",
           "moxiRGBToGray_16s_AC4C1R",
           "moxiRGBToGray_16s_C3C1R",
           "moxiRGBToGray_16u_AC4C1R",
           "moxiRGBToGray_16u_C3C1R",
           "moxiRGBToGray_32f_AC4C1R",
           "moxiRGBToGray_32f_C3C1R",
           "moxiRGBToGray_8u_AC4C1R",
           "moxiRGBToGray_8u_C3C1R",
       }},
      // HLS, both ways, every type: float arithmetic in the caller's rounding mode
      {&kFloatForm,
       {
           "moxiBGRToHLS_8u_AC4P4R", "moxiBGRToHLS_8u_AC4R",   "moxiBGRToHLS_8u_AP4C4R",
           "moxiBGRToHLS_8u_AP4R",   "moxiBGRToHLS_8u_C3P3R",  "moxiBGRToHLS_8u_P3C3R",
           "moxiBGRToHLS_8u_P3R",    "moxiHLSToBGR_8u_AC4P4R", "moxiHLSToBGR_8u_AP4C4R",
           "moxiHLSToBGR_8u_AP4R",   "moxiHLSToBGR_8u_C3P3R",  "moxiHLSToBGR_8u_P3C3R",
           "moxiHLSToBGR_8u_P3R",    "moxiHLSToRGB_16s_AC4R",  "moxiHLSToRGB_16s_C3R",
           "moxiHLSToRGB_16u_AC4R",  "moxiHLSToRGB_16u_C3R",   "moxiHLSToRGB_32f_AC4R",
           "moxiHLSToRGB_32f_C3R",   "moxiHLSToRGB_8u_AC4R",   "moxiHLSToRGB_8u_C3R",
           "moxiRGBToHLS_16s_AC4R",  "moxiRGBToHLS_16s_C3R",   "moxiRGBToHLS_16u_AC4R",
           "moxiRGBToHLS_16u_C3R",   "moxiRGBToHLS_32f_AC4R",  "moxiRGBToHLS_32f_C3R",
           "moxiRGBToHLS_8u_AC4R",   "moxiRGBToHLS_8u_C3R",
       }},
      // HSV, both ways
      {&kFloatForm,
       {
           "moxiHSVToRGB_16u_AC4R",
           "moxiHSVToRGB_16u_C3R",
           "moxiHSVToRGB_8u_AC4R",
           "moxiHSVToRGB_8u_C3R",
           "moxiRGBToHSV_16u_AC4R",
           "moxiRGBToHSV_16u_C3R",
           "moxiRGBToHSV_8u_AC4R",
           "moxiRGBToHSV_8u_C3R",
       }},
      // CIE XYZ, 16u/16s/32f (the 8u forms are fixed point)
      {&kFloatForm,
       {
           "moxiRGBToXYZ_16s_AC4R",
           "moxiRGBToXYZ_16s_C3R",
           "moxiRGBToXYZ_16u_AC4R",
           "moxiRGBToXYZ_16u_C3R",
           "moxiRGBToXYZ_32f_AC4R",
           "moxiRGBToXYZ_32f_C3R",
           "moxiXYZToRGB_16s_AC4R",
           "moxiXYZToRGB_16s_C3R",
           "moxiXYZToRGB_16u_AC4R",
           "moxiXYZToRGB_16u_C3R",
           "moxiXYZToRGB_32f_AC4R",
           "moxiXYZToRGB_32f_C3R",
       }},
      // CIE L*u*v*, both ways, every type
      {&kFloatForm,
       {
           "moxiBGRToLUV_32f_C3R",  "moxiBGRToLUV_8u_C3R",   "moxiLUVToBGR_32f_C3R",
           "moxiLUVToBGR_8u_C3R",   "moxiLUVToRGB_16s_AC4R", "moxiLUVToRGB_16s_C3R",
           "moxiLUVToRGB_16u_AC4R", "moxiLUVToRGB_16u_C3R",  "moxiLUVToRGB_32f_AC4R",
           "moxiLUVToRGB_32f_C3R",  "moxiLUVToRGB_8u_AC4R",  "moxiLUVToRGB_8u_C3R",
           "moxiRGBToLUV_16s_AC4R", "moxiRGBToLUV_16s_C3R",  "moxiRGBToLUV_16u_AC4R",
           "moxiRGBToLUV_16u_C3R",  "moxiRGBToLUV_32f_AC4R", "moxiRGBToLUV_32f_C3R",
           "moxiRGBToLUV_8u_AC4R",  "moxiRGBToLUV_8u_C3R",
       }},
      // CIE L*a*b*, both ways, every type
      {&kFloatForm,
       {
           "moxiBGRToLab_32f_C3R",
           "moxiBGRToLab_8u16u_C3R",
           "moxiBGRToLab_8u_C3R",
           "moxiLabToBGR_16u8u_C3R",
           "moxiLabToBGR_32f_C3R",
           "moxiLabToBGR_8u_C3R",
           "moxiLabToRGB_32f_C3R",
           "moxiLabToRGB_8u_C3R",
           "moxiRGBToLab_32f_C3R",
           "moxiRGBToLab_8u_C3R",
       }},
      // PhotoYCC, 16u/16s/32f (the 8u forms are fixed point)
      {&kFloatForm,
       {
           "moxiRGBToYCC_16s_AC4R",
           "moxiRGBToYCC_16s_C3R",
           "moxiRGBToYCC_16u_AC4R",
           "moxiRGBToYCC_16u_C3R",
           "moxiRGBToYCC_32f_AC4R",
           "moxiRGBToYCC_32f_C3R",
           "moxiYCCToRGB_16s_AC4R",
           "moxiYCCToRGB_16s_C3R",
           "moxiYCCToRGB_16u_AC4R",
           "moxiYCCToRGB_16u_C3R",
           "moxiYCCToRGB_32f_AC4R",
           "moxiYCCToRGB_32f_C3R",
       }},
      // The float colour twist (32f data)
      {&kFloatForm,
       {
           "moxiColorTwist_32f_AC4IR",
           "moxiColorTwist_32f_AC4R",
           "moxiColorTwist_32f_C3IR",
           "moxiColorTwist_32f_C3R",
           "moxiColorTwist_32f_C4R",
           "moxiColorTwist_32f_IP3R",
           "moxiColorTwist_32f_P3R",
       }},
      // BT.709 gamma, 16u (double curve) and 32f (the 8u forms use a table)
      {&kFloatForm,
       {
           "moxiGammaFwd_16u_AC4IR", "moxiGammaFwd_16u_AC4R", "moxiGammaFwd_16u_C3IR",
           "moxiGammaFwd_16u_C3R",   "moxiGammaFwd_16u_IP3R", "moxiGammaFwd_16u_P3R",
           "moxiGammaFwd_32f_AC4IR", "moxiGammaFwd_32f_AC4R", "moxiGammaFwd_32f_C3IR",
           "moxiGammaFwd_32f_C3R",   "moxiGammaFwd_32f_IP3R", "moxiGammaFwd_32f_P3R",
           "moxiGammaInv_16u_AC4IR", "moxiGammaInv_16u_AC4R", "moxiGammaInv_16u_C3IR",
           "moxiGammaInv_16u_C3R",   "moxiGammaInv_16u_IP3R", "moxiGammaInv_16u_P3R",
           "moxiGammaInv_32f_AC4IR", "moxiGammaInv_32f_AC4R", "moxiGammaInv_32f_C3IR",
           "moxiGammaInv_32f_C3R",   "moxiGammaInv_32f_IP3R", "moxiGammaInv_32f_P3R",
       }},
      // Bit-depth reduction: float thresholds, errors and noise for every type but the 1-bit form
      {&kFloatForm,
       {
           "moxiReduceBits_16s8u_AC4R", "moxiReduceBits_16s8u_C1R",   "moxiReduceBits_16s8u_C3R",
           "moxiReduceBits_16s8u_C4R",  "moxiReduceBits_16s_AC4R",    "moxiReduceBits_16s_C1R",
           "moxiReduceBits_16s_C3R",    "moxiReduceBits_16s_C4R",     "moxiReduceBits_16u8u_AC4R",
           "moxiReduceBits_16u8u_C1R",  "moxiReduceBits_16u8u_C3R",   "moxiReduceBits_16u8u_C4R",
           "moxiReduceBits_16u_AC4R",   "moxiReduceBits_16u_C1R",     "moxiReduceBits_16u_C3R",
           "moxiReduceBits_16u_C4R",    "moxiReduceBits_32f16s_AC4R", "moxiReduceBits_32f16s_C1R",
           "moxiReduceBits_32f16s_C3R", "moxiReduceBits_32f16s_C4R",  "moxiReduceBits_32f16u_AC4R",
           "moxiReduceBits_32f16u_C1R", "moxiReduceBits_32f16u_C3R",  "moxiReduceBits_32f16u_C4R",
           "moxiReduceBits_32f8u_AC4R", "moxiReduceBits_32f8u_C1R",   "moxiReduceBits_32f8u_C3R",
           "moxiReduceBits_32f8u_C4R",  "moxiReduceBits_8u_AC4R",     "moxiReduceBits_8u_C1R",
           "moxiReduceBits_8u_C3R",     "moxiReduceBits_8u_C4R",
       }},
      // Tone mapping by the maximum
      {&kFloatForm,
       {
           "moxiToneMapLinear_32f8u_C1R",
       }},
      // The integer-data colour twist: a float matrix product in round-to-nearest of its own
      {&kFloatOwnRoundingForm,
       {
           "moxiColorTwist32f_16s_AC4IR", "moxiColorTwist32f_16s_AC4R",
           "moxiColorTwist32f_16s_C3IR",  "moxiColorTwist32f_16s_C3R",
           "moxiColorTwist32f_16s_IP3R",  "moxiColorTwist32f_16s_P3R",
           "moxiColorTwist32f_16u_AC4IR", "moxiColorTwist32f_16u_AC4R",
           "moxiColorTwist32f_16u_C3IR",  "moxiColorTwist32f_16u_C3R",
           "moxiColorTwist32f_16u_IP3R",  "moxiColorTwist32f_16u_P3R",
           "moxiColorTwist32f_8s_AC4IR",  "moxiColorTwist32f_8s_AC4R",
           "moxiColorTwist32f_8s_C3IR",   "moxiColorTwist32f_8s_C3R",
           "moxiColorTwist32f_8s_IP3R",   "moxiColorTwist32f_8s_P3R",
           "moxiColorTwist32f_8u_AC4IR",  "moxiColorTwist32f_8u_AC4R",
           "moxiColorTwist32f_8u_C3IR",   "moxiColorTwist32f_8u_C3R",
           "moxiColorTwist32f_8u_IP3R",   "moxiColorTwist32f_8u_P3R",
       }},
      // Tone mapping by the mean: the x87 total of the region in the caller's x87 precision
      {&kFloatX87Form, {"moxiToneMapMean_32f8u_C1R"}},
  };
  return *forms;
}

}  // namespace

const FpForm& FpFormOf(std::string_view exportName) {
  for (const FamilyForm& f : FamilyForms())
    for (std::string_view name : f.exports)
      if (name == exportName) return *f.form;
  return kIntegerForm;
}

std::vector<std::string_view> FloatFormExports() {
  std::vector<std::string_view> names;
  for (const FamilyForm& f : FamilyForms())
    names.insert(names.end(), f.exports.begin(), f.exports.end());
  return names;
}

}  // namespace moxtest

/* A program built against the installed library: prints the version it was compiled with, the
   record of the library it loaded and one converted pixel, for the install checks. */
#include <moxcc.h>
#include <stdio.h>

int main(void) {
  const MoxVersionRecord* v = moxccGetLibVersion();
  printf("header=%d.%d.%d library=%d.%d.%d text=%s cpuCode=%s\n", MOXCC_VERSION_MAJOR,
         MOXCC_VERSION_MINOR, MOXCC_VERSION_PATCH, (int)v->versionMajor, (int)v->versionMinor,
         (int)v->versionPatch, v->versionText, v->cpuCode);

  const Mox8u rgb[3] = {255, 0, 0};
  Mox8u ycbcr[3] = {0, 0, 0};
  const MoxImageSize one = {1, 1};
  const MoxResult r = moxiRGBToYCbCr_8u_C3R(rgb, 3, ycbcr, 3, one);
  printf("result=%d ycbcr=%d,%d,%d\n", (int)r, ycbcr[0], ycbcr[1], ycbcr[2]);
  return r == moxOk ? 0 : 1;
}

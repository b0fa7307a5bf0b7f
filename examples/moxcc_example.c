/* A tour of moxcc on a generated test image: the library's version record and code path, then
   round trips RGB -> luma/chroma -> RGB in 4:4:4, 4:2:2 and 4:2:0 sampling, each with the
   reconstruction's PSNR and the speed of both directions; then a few other families on the same
   image (HSV, CIE Lab, gamma, grey, Bayer demosaicing, dithered bit reduction), each with a check
   of its result. Uses only the public header and libmoxcc.so. */
#define _POSIX_C_SOURCE 199309L
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "moxcc.h"

enum { kWidth = 1280, kHeight = 720, kRepeats = 20 };

/* A smooth synthetic picture: colour gradients with a soft disc, the kind of content chroma
   subsampling is made for. */
static void MakeImage(Mox8u* rgb, int pitch) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double dx = x - kWidth * 0.6, dy = y - kHeight * 0.45;
      const double disc = exp(-(dx * dx + dy * dy) / (2.0 * 120.0 * 120.0));
      Mox8u* p = rgb + (size_t)y * pitch + 3 * (size_t)x;
      p[0] = (Mox8u)(40 + 150.0 * x / kWidth + 60.0 * disc);
      p[1] = (Mox8u)(30 + 120.0 * y / kHeight + 40.0 * disc);
      p[2] = (Mox8u)(200 - 140.0 * x / kWidth + 50.0 * disc * (y % 64) / 64.0);
    }
  }
}

static double Psnr(const Mox8u* a, const Mox8u* b, int pitch) {
  double sum = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < 3 * kWidth; ++x) {
      const double d = (double)a[(size_t)y * pitch + x] - b[(size_t)y * pitch + x];
      sum += d * d;
    }
  const double mse = sum / (3.0 * kWidth * kHeight);
  return mse == 0 ? INFINITY : 10.0 * log10(255.0 * 255.0 / mse);
}

static int MaxError(const Mox8u* a, const Mox8u* b, int pitch) {
  int worst = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < 3 * kWidth; ++x) {
      const int d = abs((int)a[(size_t)y * pitch + x] - b[(size_t)y * pitch + x]);
      if (d > worst) worst = d;
    }
  return worst;
}

/* PSNR of the 4x4 block averages: how close the two images look from a distance. */
static double BlockPsnr(const Mox8u* a, const Mox8u* b, int pitch) {
  double sum = 0;
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4)
      for (int c = 0; c < 3; ++c) {
        double d = 0;
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i) {
            const size_t at = (size_t)(y + j) * pitch + 3 * (size_t)(x + i) + c;
            d += (double)a[at] - b[at];
          }
        d /= 16;
        sum += d * d;
      }
  const double mse = sum / (3.0 * (kWidth / 4) * (kHeight / 4));
  return mse == 0 ? INFINITY : 10.0 * log10(255.0 * 255.0 / mse);
}

static double Seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

static double Megapixels(double seconds) {
  return kRepeats * (double)kWidth * kHeight / seconds / 1e6;
}

static int Check(const char* what, MoxResult r) {
  if (r < 0) {
    fprintf(stderr, "%s failed with result %d\n", what, (int)r);
    return 0;
  }
  return 1;
}

static void Report(const char* name, double psnr, double encSeconds, double decSeconds) {
  printf("  %-6s PSNR %6.2f dB   encode %7.1f MP/s   decode %7.1f MP/s\n", name, psnr,
         Megapixels(encSeconds), Megapixels(decSeconds));
}

int main(void) {
  const MoxVersionRecord* v = moxccGetLibVersion();
  printf("%s %s, built %s\n", v->nameText, v->versionText, v->dateText);
  printf("version %d.%d.%d revision %d, code path %s\n\n", v->versionMajor, v->versionMinor,
         v->versionPatch, v->buildRevision, v->cpuCode);

  const int rgbPitch = 3 * kWidth;
  const MoxImageSize size = {kWidth, kHeight};
  Mox8u* rgb = malloc((size_t)rgbPitch * kHeight);
  Mox8u* back = malloc((size_t)rgbPitch * kHeight);
  Mox8u* packed = malloc((size_t)rgbPitch * kHeight);
  Mox8u* y = malloc((size_t)kWidth * kHeight);
  Mox8u* cb = malloc((size_t)kWidth * kHeight / 4);
  Mox8u* cr = malloc((size_t)kWidth * kHeight / 4);
  if (!rgb || !back || !packed || !y || !cb || !cr) return 1;
  MakeImage(rgb, rgbPitch);

  printf("round trips of a %dx%d RGB image (%d repeats each):\n", kWidth, kHeight, kRepeats);
  int ok = 1;
  double t0, t1, t2;

  /* 4:4:4, interleaved Y, Cb, Cr */
  t0 = Seconds();
  for (int i = 0; i < kRepeats && ok; ++i)
    ok = Check("moxiRGBToYCbCr_8u_C3R",
               moxiRGBToYCbCr_8u_C3R(rgb, rgbPitch, packed, rgbPitch, size));
  t1 = Seconds();
  for (int i = 0; i < kRepeats && ok; ++i)
    ok = Check("moxiYCbCrToRGB_8u_C3R",
               moxiYCbCrToRGB_8u_C3R(packed, rgbPitch, back, rgbPitch, size));
  t2 = Seconds();
  if (ok) Report("4:4:4", Psnr(rgb, back, rgbPitch), t1 - t0, t2 - t1);

  /* 4:2:2, packed Y0 Cb Y1 Cr */
  t0 = Seconds();
  for (int i = 0; i < kRepeats && ok; ++i)
    ok = Check("moxiRGBToYCbCr422_8u_C3C2R",
               moxiRGBToYCbCr422_8u_C3C2R(rgb, rgbPitch, packed, 2 * kWidth, size));
  t1 = Seconds();
  for (int i = 0; i < kRepeats && ok; ++i)
    ok = Check("moxiYCbCr422ToRGB_8u_C2C3R",
               moxiYCbCr422ToRGB_8u_C2C3R(packed, 2 * kWidth, back, rgbPitch, size));
  t2 = Seconds();
  if (ok) Report("4:2:2", Psnr(rgb, back, rgbPitch), t1 - t0, t2 - t1);

  /* 4:2:0, three planes */
  Mox8u* planes[3] = {y, cb, cr};
  const Mox8u* cplanes[3] = {y, cb, cr};
  int pitches[3] = {kWidth, kWidth / 2, kWidth / 2};
  t0 = Seconds();
  for (int i = 0; i < kRepeats && ok; ++i)
    ok = Check("moxiRGBToYCbCr420_8u_C3P3R",
               moxiRGBToYCbCr420_8u_C3P3R(rgb, rgbPitch, planes, pitches, size));
  t1 = Seconds();
  for (int i = 0; i < kRepeats && ok; ++i)
    ok = Check("moxiYCbCr420ToRGB_8u_P3C3R",
               moxiYCbCr420ToRGB_8u_P3C3R(cplanes, pitches, back, rgbPitch, size));
  t2 = Seconds();
  if (ok) Report("4:2:0", Psnr(rgb, back, rgbPitch), t1 - t0, t2 - t1);

  printf("\nother families on the same image:\n");

  /* HSV keeps hue, saturation and value in 8 bits each; the way back loses little. */
  if (ok)
    ok = Check("moxiRGBToHSV_8u_C3R", moxiRGBToHSV_8u_C3R(rgb, rgbPitch, packed, rgbPitch, size));
  if (ok)
    ok = Check("moxiHSVToRGB_8u_C3R", moxiHSVToRGB_8u_C3R(packed, rgbPitch, back, rgbPitch, size));
  if (ok)
    printf("  RGB -> HSV -> RGB (8u)           max error %d, PSNR %6.2f dB\n",
           MaxError(rgb, back, rgbPitch), Psnr(rgb, back, rgbPitch));

  /* CIE Lab in single precision, RGB scaled to 0..1. */
  const int floatPitch = 3 * kWidth * (int)sizeof(Mox32f);
  Mox32f* rgbf = malloc((size_t)floatPitch * kHeight);
  Mox32f* lab = malloc((size_t)floatPitch * kHeight);
  if (!rgbf || !lab) return 1;
  for (size_t i = 0; i < (size_t)3 * kWidth * kHeight; ++i) rgbf[i] = rgb[i] / 255.0f;
  if (ok)
    ok = Check("moxiRGBToLab_32f_C3R",
               moxiRGBToLab_32f_C3R(rgbf, floatPitch, lab, floatPitch, size));
  if (ok)
    ok = Check("moxiLabToRGB_32f_C3R",
               moxiLabToRGB_32f_C3R(lab, floatPitch, rgbf, floatPitch, size));
  if (ok) {
    double worst = 0;
    for (size_t i = 0; i < (size_t)3 * kWidth * kHeight; ++i) {
      const double d = fabs(rgbf[i] - rgb[i] / 255.0);
      if (d > worst) worst = d;
      const long v = lrintf(rgbf[i] * 255.0f);
      back[i] = (Mox8u)(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    printf("  RGB -> Lab -> RGB (32f)          max error %.1e, rounded to 8 bits %d\n", worst,
           MaxError(rgb, back, rgbPitch));
  }

  /* BT.709 transfer curve forward, then its inverse. */
  if (ok)
    ok = Check("moxiGammaFwd_8u_C3R", moxiGammaFwd_8u_C3R(rgb, rgbPitch, packed, rgbPitch, size));
  if (ok)
    ok = Check("moxiGammaInv_8u_C3R", moxiGammaInv_8u_C3R(packed, rgbPitch, back, rgbPitch, size));
  if (ok)
    printf("  BT.709 gamma forward, inverse    max error %d, PSNR %6.2f dB\n",
           MaxError(rgb, back, rgbPitch), Psnr(rgb, back, rgbPitch));

  /* Grey with the default weights, against 0.299 R + 0.587 G + 0.114 B computed here. */
  if (ok)
    ok = Check("moxiRGBToGray_8u_C3C1R", moxiRGBToGray_8u_C3C1R(rgb, rgbPitch, y, kWidth, size));
  if (ok) {
    double worst = 0;
    for (size_t i = 0; i < (size_t)kWidth * kHeight; ++i) {
      const Mox8u* p = rgb + 3 * i;
      const double d = fabs(y[i] - (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]));
      if (d > worst) worst = d;
    }
    printf("  RGB -> grey                      max distance from the weighted sum %.3f\n", worst);
  }

  /* A Bayer mosaic (R G / G B) sampled from the image, then two demosaicing methods. */
  Mox8u* mosaic = malloc((size_t)kWidth * kHeight);
  const int workPitch = kWidth + 6;
  Mox8u* work = malloc((size_t)30 * workPitch);
  if (!mosaic || !work) return 1;
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c)
      mosaic[(size_t)r * kWidth + c] =
          rgb[(size_t)r * rgbPitch + 3 * (size_t)c + (r & 1) + (c & 1)];
  const MoxImageRect whole = {0, 0, kWidth, kHeight};
  t0 = Seconds();
  if (ok)
    ok = Check("moxiCFAToRGB_8u_C1C3R",
               moxiCFAToRGB_8u_C1C3R(mosaic, whole, size, kWidth, back, rgbPitch, moxiCfaRGGB, 0));
  t1 = Seconds();
  if (ok)
    printf("  Bayer RGGB, edge-directed        PSNR %6.2f dB   %7.1f MP/s\n",
           Psnr(rgb, back, rgbPitch), kWidth * (double)kHeight / (t1 - t0) / 1e6);
  t0 = Seconds();
  if (ok)
    ok = Check("moxiDemosaicAHD_8u_C1C3R",
               moxiDemosaicAHD_8u_C1C3R(mosaic, whole, size, kWidth, back, rgbPitch, moxiCfaRGGB,
                                        work, workPitch));
  t1 = Seconds();
  if (ok)
    printf("  Bayer RGGB, AHD                  PSNR %6.2f dB   %7.1f MP/s\n",
           Psnr(rgb, back, rgbPitch), kWidth * (double)kHeight / (t1 - t0) / 1e6);

  /* Five levels per channel: plain rounding bands the gradients; Floyd-Steinberg spreads the
     error, so the picture seen from a distance (4x4 averages) stays close to the original. */
  const int levels = 5;
  if (ok)
    ok = Check("moxiReduceBits_8u_C3R", moxiReduceBits_8u_C3R(rgb, rgbPitch, packed, rgbPitch, size,
                                                              0, moxiDitherOff, levels));
  if (ok)
    ok = Check("moxiReduceBits_8u_C3R", moxiReduceBits_8u_C3R(rgb, rgbPitch, back, rgbPitch, size,
                                                              0, moxiDitherFloydSteinberg, levels));
  if (ok) {
    printf("  %d levels, plain                  PSNR %6.2f dB, of 4x4 averages %6.2f dB\n", levels,
           Psnr(rgb, packed, rgbPitch), BlockPsnr(rgb, packed, rgbPitch));
    printf("  %d levels, Floyd-Steinberg        PSNR %6.2f dB, of 4x4 averages %6.2f dB\n", levels,
           Psnr(rgb, back, rgbPitch), BlockPsnr(rgb, back, rgbPitch));
  }

  /* Errors are reported, and nothing is written. */
  memset(back, 0xAB, 16);
  const MoxImageSize empty = {0, kHeight};
  const MoxResult bad = moxiYCbCrToRGB_8u_C3R(packed, rgbPitch, back, rgbPitch, empty);
  printf("\na region of width 0 is refused: result %d (moxErrBadSize is %d), destination %s\n",
         (int)bad, (int)moxErrBadSize, back[0] == 0xAB ? "untouched" : "written");

  free(rgb), free(back), free(packed), free(y), free(cb), free(cr);
  free(rgbf), free(lab), free(mosaic), free(work);
  return ok ? 0 : 1;
}

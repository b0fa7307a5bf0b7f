// Every (Y, Cb, Cr) byte triple through the 4:4:4 exports whose whole row is the Q16 scalar
// form (evaluated in vector lanes in blocks of 8): one 4096 x 4096 image holds each of the 2^24
// triples once, and every output byte is compared with the scalar formula. The AC4 exports must
// leave the fourth destination byte of every pixel as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lumachroma/decode8/dec_ref.h"
#include "moxcc.h"
#include "support/harness.h"

namespace {

using namespace decref;

constexpr int kSide = 4096;  // kSide * kSide == 2^24 pixels

// Pixel i = y * kSide + x holds Y = i >> 16, Cb = (i >> 8) & 255, Cr = i & 255.
inline void Triple(int i, int& Y, int& Cb, int& Cr) {
  Y = i >> 16;
  Cb = (i >> 8) & 255;
  Cr = i & 255;
}

using RefFn = std::function<Px(int Y, int Cb, int Cr)>;

// Interleaved four-byte source to four-byte destination with the fourth byte left unchanged.
void CheckAC4(const char* name, MoxResult (*fn)(const Mox8u*, int, Mox8u*, int, MoxImageSize),
              const RefFn& ref) {
  SCOPED_TRACE(name);
  const int pitch = 4 * kSide;
  std::vector<uint8_t> src(size_t(pitch) * kSide), dst(size_t(pitch) * kSide);
  for (int i = 0; i < kSide * kSide; ++i) {
    int Y, Cb, Cr;
    Triple(i, Y, Cb, Cr);
    src[4 * size_t(i) + 0] = uint8_t(Y);
    src[4 * size_t(i) + 1] = uint8_t(Cb);
    src[4 * size_t(i) + 2] = uint8_t(Cr);
    src[4 * size_t(i) + 3] = uint8_t(i * 7);
    dst[4 * size_t(i) + 3] = uint8_t(i * 13 + 1);
  }
  ASSERT_EQ(fn(src.data(), pitch, dst.data(), pitch, MoxImageSize{kSide, kSide}), moxOk);
  long bad = 0;
  for (int i = 0; i < kSide * kSide && bad < 10; ++i) {
    int Y, Cb, Cr;
    Triple(i, Y, Cb, Cr);
    const Px p = ref(Y, Cb, Cr);
    const uint8_t* q = &dst[4 * size_t(i)];
    if (q[0] != p.r || q[1] != p.g || q[2] != p.b || q[3] != uint8_t(i * 13 + 1)) {
      ADD_FAILURE() << "Y=" << Y << " Cb=" << Cb << " Cr=" << Cr << ": got " << int(q[0]) << ","
                    << int(q[1]) << "," << int(q[2]) << " fourth " << int(q[3]) << ", want " << p.r
                    << "," << p.g << "," << p.b;
      ++bad;
    }
  }
}

TEST(Dec444AllInputs, YCbCrToRGB_AC4R) {
  moxtest::ForBothPaths("moxiYCbCrToRGB_8u_AC4R", [](int) {
    CheckAC4("moxiYCbCrToRGB_8u_AC4R", moxiYCbCrToRGB_8u_AC4R,
             [](int Y, int Cb, int Cr) { return Scalar(k601Q16, true, false, Y, Cb, Cr); });
  });
}

TEST(Dec444AllInputs, YUVToRGB_AC4R) {
  moxtest::ForBothPaths("moxiYUVToRGB_8u_AC4R", [](int) {
    CheckAC4("moxiYUVToRGB_8u_AC4R", moxiYUVToRGB_8u_AC4R,
             [](int Y, int U, int V) { return Scalar(kYuvQ16, false, true, Y, U, V); });
  });
}

TEST(Dec444AllInputs, YUVToRGB_P3R) {
  moxtest::ForBothPaths("moxiYUVToRGB_8u_P3R", [](int) {
    std::vector<uint8_t> in[3], out[3];
    for (auto& p : in) p.resize(size_t(kSide) * kSide);
    for (auto& p : out) p.resize(size_t(kSide) * kSide);
    for (int i = 0; i < kSide * kSide; ++i) {
      int Y, U, V;
      Triple(i, Y, U, V);
      in[0][size_t(i)] = uint8_t(Y);
      in[1][size_t(i)] = uint8_t(U);
      in[2][size_t(i)] = uint8_t(V);
    }
    const Mox8u* sp[3] = {in[0].data(), in[1].data(), in[2].data()};
    Mox8u* dp[3] = {out[0].data(), out[1].data(), out[2].data()};
    ASSERT_EQ(moxiYUVToRGB_8u_P3R(sp, kSide, dp, kSide, MoxImageSize{kSide, kSide}), moxOk);
    long bad = 0;
    for (int i = 0; i < kSide * kSide && bad < 10; ++i) {
      int Y, U, V;
      Triple(i, Y, U, V);
      const Px p = Scalar(kYuvQ16Alt, false, false, Y, U, V);
      if (out[0][size_t(i)] != p.r || out[1][size_t(i)] != p.g || out[2][size_t(i)] != p.b) {
        ADD_FAILURE() << "Y=" << Y << " U=" << U << " V=" << V << ": got " << int(out[0][size_t(i)])
                      << "," << int(out[1][size_t(i)]) << "," << int(out[2][size_t(i)]) << ", want "
                      << p.r << "," << p.g << "," << p.b;
        ++bad;
      }
    }
  });
}

}  // namespace

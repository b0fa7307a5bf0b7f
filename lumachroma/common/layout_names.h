// The layout choices shared by the encoder and decoder families as named values, so that a
// template argument list says what each choice is: Order::kBgr rather than a bare `true`.
#ifndef MOXCC_LUMACHROMA_COMMON_LAYOUT_NAMES_H
#define MOXCC_LUMACHROMA_COMMON_LAYOUT_NAMES_H

namespace mox {
namespace lc {

// The order of the three colour channels of a pixel: R G B or B G R from its first byte (packed
// 16-bit words: from the low field, so a BGR word has red in its high field). The encoders read
// it from the source pixel (any fourth byte ignored), the decoders write it to the destination.
enum class Order { kRgb, kBgr };

// Which chroma sample comes first where a source holds the two together (the two chroma planes
// after luma, or the two chroma bytes of an interleaved pair): Cb (U) or Cr (V).
enum class Chroma { kCbFirst, kCrFirst };

}  // namespace lc

// The decoder families (to 8-bit RGB and to packed 16-bit RGB) take them as dec::Order and
// dec::Chroma.
namespace dec {
using lc::Chroma;
using lc::Order;
}  // namespace dec

}  // namespace mox

#endif

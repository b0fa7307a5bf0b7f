// Error-diffusion drivers of the 32f8u pair (tone/reduce_bits_diffusion.h), in a file of their own
// so that the pairs compile in parallel.
#include "tone/reduce_bits_diffusion.h"

namespace mox {
namespace rb {

MOX_RB_DIFFUSION_INSTANTIATE(Pair32f8u)

}  // namespace rb
}  // namespace mox

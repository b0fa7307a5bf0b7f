// Error-diffusion drivers of the 16s pair (tone/reduce_bits_diffusion.h), in a file of their own
// so that the pairs compile in parallel.
#include "tone/reduce_bits_diffusion.h"

namespace mox {
namespace rb {

MOX_RB_DIFFUSION_INSTANTIATE(Pair16s)

}  // namespace rb
}  // namespace mox

// Error-diffusion drivers of the 8u pair (tone/reduce_bits_diffusion.h). Each type pair's
// drivers are instantiated in a file of their own (this one and reduce_bits_diffusion_<t>.cpp for
// the other seven), so that the pairs compile in parallel.
#include "tone/reduce_bits_diffusion.h"

namespace mox {
namespace rb {

MOX_RB_DIFFUSION_INSTANTIATE(Pair8u)

}  // namespace rb
}  // namespace mox

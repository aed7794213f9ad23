// Numbered streams of the uniform generator: a jump of stream * 2^40 draws
// from the fixed start, by modular exponentiation of each component's
// multiplier (see uniform_random_streams.h).
#include "random_stream.h"

#include <string>

#include "argument_checks.h"
#include "fp_faults.h"
#include "uniform_random.h"
#include "uniform_random_streams.h"

void Check_stream_seed(std::uint64_t stream) {
    // The parameter is 64 bits wide so that an oversized seed is caught before narrowing:
    // 4294967297 would become 1 in 32 bits.
    if (stream > Max_stream_seed) {
        throw EArgumentError("The seed must be a whole number from 1 to " +
                             std::to_string(Max_stream_seed) +
                             " (each seed's random draws then stay clear of every other's): " +
                             std::to_string(stream) + " is too large.");
    }
}

void Check_stream_draws(std::uint64_t before) {
    // Exactly 2^40 draws still pass, since the last of them sits one position before the next
    // stream's start.
    if (Uniform_draws - before > Stream_draws_limit) {
        throw EMathError("The analysis drew more random deviates than one seed's stream holds "
                         "(2^40); use fewer iterations.");
    }
}

void Uniform_random_stream_seeds(std::uint32_t stream, std::int32_t& seed_1, std::int32_t& seed_2) {
    Check_stream_seed(stream);
    // The jump begins at the fixed start, not the thread's current state, so equal streams give
    // equal seeds whatever was drawn before.
    const TUniformState start = JumpUniformState(UniformStartState, Stream_spacing_log2, stream);
    seed_1 = start.Seed1;
    seed_2 = start.Seed2;
}

void Start_uniform_random_stream(std::uint32_t stream) {
    // Checked before the reset, so a refused stream throws with the generator's state untouched.
    Check_stream_seed(stream);
    Reset_uniform_random();
    if (stream != 0) {
        Uniform_random_stream_seeds(stream, Seed_1, Seed_2);
    }
}

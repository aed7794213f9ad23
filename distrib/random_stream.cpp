// Numbered streams of the uniform generator: a jump of stream * 2^40 draws
// from the fixed start, by modular exponentiation of each component's
// multiplier (see uniform_random_streams.h).
#include "random_stream.h"

#include "uniform_random.h"
#include "uniform_random_streams.h"

void Uniform_random_stream_seeds(std::uint32_t stream, std::int32_t& seed_1, std::int32_t& seed_2) {
    const TUniformState start = JumpUniformState(UniformStartState, Stream_spacing_log2, stream);
    seed_1 = start.Seed1;
    seed_2 = start.Seed2;
}

void Start_uniform_random_stream(std::uint32_t stream) {
    Reset_uniform_random();
    if (stream != 0) {
        Uniform_random_stream_seeds(stream, Seed_1, Seed_2);
    }
}

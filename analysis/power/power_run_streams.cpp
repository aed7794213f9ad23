// The places of the power simulation's runs in the generator's sequence (see
// power_run_streams.h for the layout and why the stretches are disjoint).
#include "analysis/power/power_run_streams.h"

#include "analysis/power/power_problem.h"

namespace {

constexpr int UnseededPartLog2 = 36;
constexpr int SeededRegionOffsetLog2 = 57;
constexpr int SeedRegionLog2 = 49;
constexpr int SeededPartLog2 = 28;

// The numbers of the layout's proof, checked by the compiler.
constexpr std::uint64_t GeneratorPeriod = std::uint64_t{2147483562} * 2147483398 / 2;
static_assert(std::uint64_t{1} << SeededPartLog2 == PowerPartDraws);
static_assert(2 * static_cast<std::uint64_t>(MaxPowerRuns) <=
              std::uint64_t{1} << (SeededRegionOffsetLog2 - UnseededPartLog2));
static_assert(2 * static_cast<std::uint64_t>(MaxPowerRuns) <=
              std::uint64_t{1} << (SeedRegionLog2 - SeededPartLog2));
static_assert((std::uint64_t{1} << SeededRegionOffsetLog2) +
                  std::uint64_t{MaxPowerSeed} * (std::uint64_t{1} << SeedRegionLog2) <=
              GeneratorPeriod);

} // namespace

TUniformState PowerRunStream(std::uint32_t seed, std::uint64_t run, int part) {
    const std::uint64_t index = 2 * run + static_cast<std::uint64_t>(part);
    if (seed == 0) {
        return JumpUniformState(UniformStartState, UnseededPartLog2, index);
    }
    TUniformState region = JumpUniformState(UniformStartState, SeededRegionOffsetLog2, 1);
    region = JumpUniformState(region, SeedRegionLog2, seed - 1);
    return JumpUniformState(region, SeededPartLog2, index);
}

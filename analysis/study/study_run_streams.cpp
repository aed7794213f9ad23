// The places of a simulation study's runs in the generator's sequence (see
// study_run_streams.h for the layout and why the stretches are disjoint).
#include "analysis/study/study_run_streams.h"

#include "analysis/power/power_problem.h"

namespace {

constexpr int PartLog2 = 24;
constexpr int RunsLog2 = 20;
constexpr int ConditionsLog2 = 10;
constexpr int SeedRegionLog2 = PartLog2 + ConditionsLog2 + RunsLog2 + 1; // 55

// The numbers of the layout's proof, checked by the compiler.
constexpr std::uint64_t GeneratorPeriod = std::uint64_t{2147483562} * 2147483398 / 2;
static_assert(std::uint64_t{1} << PartLog2 == StudyPartDraws);
static_assert(static_cast<std::uint64_t>(MaxPowerRuns) <= std::uint64_t{1} << RunsLog2);
static_assert(static_cast<std::uint64_t>(MaxStudyConditions) <= std::uint64_t{1} << ConditionsLog2);
static_assert((std::uint64_t{MaxStudySeed} + 1) * (std::uint64_t{1} << SeedRegionLog2) <=
              GeneratorPeriod);

} // namespace

TUniformState StudyRunStream(std::uint32_t seed, std::uint32_t condition, std::uint64_t run,
                             int part) {
    const std::uint64_t index =
        ((std::uint64_t{condition} << RunsLog2) + run) * 2 + static_cast<std::uint64_t>(part);
    const TUniformState region = JumpUniformState(UniformStartState, SeedRegionLog2, seed);
    return JumpUniformState(region, PartLog2, index);
}

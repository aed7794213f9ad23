// Whole runs of the analysis give the recorded results bit for bit: every
// number the report prints or decides on (the z scores, both deficit tests
// with their intervals, the BSDT's estimate, p value and interval, the RSDT,
// the classification), or the recorded refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "analysis/run_case_analysis.h"

namespace {

struct TRecordedRun {
    TCaseInputs Inputs;
    TCaseResults Results;
    const char* Refusal; // empty when the run gave results
};

const TRecordedRun Recorded[] = {
#include "recorded_case_runs.inc"
};

// The bytes of a value that hold its number (the 80-bit x87 format pads to
// 16 bytes).
template <typename T> bool SameBits(T a, T b) {
    constexpr std::size_t bytes = sizeof(T) == 16 ? 10 : sizeof(T);
    return std::memcmp(&a, &b, bytes) == 0;
}

template <typename T> void ExpectSameBits(const char* name, T found, T recorded) {
    EXPECT_TRUE(SameBits(found, recorded))
        << name << ": " << std::hexfloat << found << " against " << recorded;
}

void ExpectSameDeficit(const char* task, const TDeficitResult& found,
                       const TDeficitResult& recorded) {
    SCOPED_TRACE(task);
    ExpectSameBits("t", found.T, recorded.T);
    ExpectSameBits("one-tailed p", found.POneTailed, recorded.POneTailed);
    ExpectSameBits("percentage below", found.PercentBelow, recorded.PercentBelow);
    ExpectSameBits("lower limit", found.PercentLower, recorded.PercentLower);
    ExpectSameBits("upper limit", found.PercentUpper, recorded.PercentUpper);
    EXPECT_EQ(found.MeetsDeficit, recorded.MeetsDeficit);
}

class RecordedCaseRun : public testing::TestWithParam<TRecordedRun> {};

TEST_P(RecordedCaseRun, GivesTheRecordedResultsBitForBit) {
    const TRecordedRun& run = GetParam();
    if (run.Refusal[0] != '\0') {
        try {
            (void)RunCaseAnalysis(run.Inputs, TRunContext{});
            ADD_FAILURE() << "no refusal; recorded: " << run.Refusal;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), run.Refusal);
        }
        return;
    }
    const TCaseResults found = RunCaseAnalysis(run.Inputs, TRunContext{});
    const TCaseResults& recorded = run.Results;
    ExpectSameBits("z on X", found.ZX, recorded.ZX);
    ExpectSameBits("z on Y", found.ZY, recorded.ZY);
    ExpectSameDeficit("task X", found.DeficitX, recorded.DeficitX);
    ExpectSameDeficit("task Y", found.DeficitY, recorded.DeficitY);
    ExpectSameBits("BSDT estimate", found.Bsdt.PercentEstimate, recorded.Bsdt.PercentEstimate);
    ExpectSameBits("BSDT p", found.Bsdt.PValue, recorded.Bsdt.PValue);
    ExpectSameBits("BSDT lower limit", found.Bsdt.PercentLower, recorded.Bsdt.PercentLower);
    ExpectSameBits("BSDT upper limit", found.Bsdt.PercentUpper, recorded.Bsdt.PercentUpper);
    ExpectSameBits("RSDT psi", found.Rsdt.Psi, recorded.Rsdt.Psi);
    ExpectSameBits("RSDT p", found.Rsdt.PTwoTailed, recorded.Rsdt.PTwoTailed);
    EXPECT_EQ(found.Classification, recorded.Classification);
}

std::string RunName(const testing::TestParamInfo<TRecordedRun>& info) {
    return "Run" + std::to_string(info.index) + "N" + std::to_string(info.param.Inputs.ControlN) +
           (info.param.Inputs.Option == coBayesian ? "Bayesian" : "Combined");
}

INSTANTIATE_TEST_SUITE_P(Recorded, RecordedCaseRun, testing::ValuesIn(Recorded), RunName);

} // namespace

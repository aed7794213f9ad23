// What every test of the difference between a patient's scores on two tasks
// takes and gives: the control sample's summaries, the patient's scores and
// the test's choices; the statistic, the p value, the effect sizes and the
// percentage of controls beyond the patient with its interval.
#pragma once

#include <cstdint>

#include "analysis/shared/tail_summary.h"
#include "analysis/shared/test_alternative.h"

enum class TDifferenceTest { Udt, Rsdt, Bsdt };

enum class TDifferencePrior {
    Standard,   // the dissociation analysis's test: inverse Wishart with scale S, n df
    Calibrated, // scale (n - 2) S / (n - 1), n - 2 df, draws kept with prob sqrt(1 - rho^2)
};

// The control sample's summary statistics on X and Y, the patient's scores,
// and the choices of the test. `less` means X below Y (the patient's
// difference X - Y below the controls'), `greater` X above Y.
struct TDifferenceInputs {
    double ControlMeanX = 0;
    double ControlSdX = 1; // > 0
    double ControlMeanY = 0;
    double ControlSdY = 1;         // > 0
    double ControlCorrelation = 0; // strictly between -1 and 1
    std::int32_t ControlN = 3;     // whole, >= 3 (>= 4 for the calibrated prior)
    double PatientX = 0;
    double PatientY = 0;
    TDifferenceTest Test = TDifferenceTest::Bsdt;
    TDifferencePrior Prior = TDifferencePrior::Calibrated; // BSDT only
    bool Standardized = true;                              // BSDT only
    TAlternative Alternative = TAlternative::TwoSided;
    double Level = 0.95;              // of every interval, 0.5 < Level < 1
    std::int32_t Iterations = 100000; // BSDT only
    std::uint32_t Seed = 0;           // BSDT only; 0 the generator's fixed start
};

struct TDifferenceAnalysisResult {
    bool HasT = false; // UDT and RSDT
    long double T = 0; // UDT: t; RSDT: psi with the sign of Z_X - Z_Y
    long Df = 0;       // n - 1; BSDT under the calibrated prior n - 2
    long double PValue = 0;
    long double ZX = 0;       // (x - m_x) / s_x
    long double ZY = 0;       // (y - m_y) / s_y
    long double ZDcc = 0;     // (Z_X - Z_Y) / sqrt(2 - 2 r)
    long double ZD = 0;       // d / s_D, the unstandardized difference in SDs of differences
    bool HasInterval = false; // UDT and BSDT
    // The effect size the interval is on: Z_D for the UDT and the unstandardized
    // BSDT, Z_DCC for the standardized BSDT.
    bool IntervalOnZD = false;
    long double ZLower = 0;
    long double ZUpper = 0;
    TBeyondSide Side = TBeyondSide::Below; // the side the percentage counts
    long double Percent = 0; // % of the control population with a difference beyond the patient's
    long double PercentLower = 0;
    long double PercentUpper = 0;
    // The UDT: the interval's limits before one is moved to take in the
    // estimate (tail_summary.h).
    bool HasUnwidened = false;
    long double PercentLowerUnwidened = 0;
    long double PercentUpperUnwidened = 0;
};

// Fills ZX, ZY, ZDcc and ZD of result, in extended precision.
void DifferenceEffectSizes(const TDifferenceInputs& inputs, TDifferenceAnalysisResult& result);

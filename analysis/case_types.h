// The records of one single-case analysis: its inputs and its results.
#pragma once

#include <cstdint>

enum TCriteriaOption { coBayesian, coCombined };

enum TDissociationClass { dcStrong, dcClassical, dcNone };

// One case: the control sample's summary statistics on tasks X and Y and the
// patient's two scores, in worksheet field order, plus the chosen criteria.
struct TCaseInputs {
    double ControlMeanX = 0;
    double ControlSdX = 1;         // > 0
    double ControlMeanY = 0;
    double ControlSdY = 1;         // > 0
    double ControlCorrelation = 0; // strictly between -1 and 1
    std::int32_t ControlN = 3;     // whole, >= 3
    double PatientX = 0;
    double PatientY = 0;
    TCriteriaOption Option = coBayesian;
};

// The deficit test on one task with its 95% interval.
struct TDeficitResult {
    long double T = 0;            // modified t; negative below the control mean
    long double POneTailed = 0;   // 1 - F(|t|)
    long double PercentBelow = 0; // % of controls expected below the patient
    long double PercentLower = 0; // 95% interval on PercentBelow
    long double PercentUpper = 0;
    bool MeetsDeficit = false; // POneTailed < 0.05 and T < 0
};

// The Bayesian standardized difference test.
struct TBsdtResult {
    long double PercentEstimate = 0; // 0 to 50
    double PValue = 0;               // PercentEstimate / 50
    double PercentLower = 0;
    double PercentUpper = 0;
};

// The revised standardized difference test (combined criteria only).
struct TRsdtResult {
    long double Psi = 0; // never negative
    long double PTwoTailed = 0;
};

struct TCaseResults {
    double ZX = 0;
    double ZY = 0;
    TDeficitResult DeficitX;
    TDeficitResult DeficitY;
    TBsdtResult Bsdt;
    TRsdtResult Rsdt; // filled only under coCombined
    TDissociationClass Classification = dcNone;
};

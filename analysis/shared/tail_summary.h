// The p value and the percentage of the control population beyond the patient
// for an alternative, from a t statistic with its smaller tail and the
// interval on the percentage below the patient. Shared by the frequentist
// tests of a deficit and of an unstandardized difference.
#pragma once

#include "analysis/shared/noncentrality_interval.h"
#include "analysis/shared/test_alternative.h"

// Which control scores (or differences) a percentage counts.
enum class TBeyondSide { Below, Above };

struct TTailSummary {
    long double PValue = 0;
    TBeyondSide Side = TBeyondSide::Below;
    long double Percent = 0;
    long double PercentLower = 0;
    long double PercentUpper = 0;
    // The limits as the interval gives them, before either is moved to the
    // estimate.
    long double PercentLowerUnwidened = 0;
    long double PercentUpperUnwidened = 0;
};

// t and smaller_tail = 1 - F(|t|); percent_below = 100 F(t) as the
// dissociation report computes it (100 smaller_tail when t < 0, else
// 100 (1 - smaller_tail)). `less`: p = F(t), the percentage below; `greater`:
// p = 1 - F(t), the percentage above; `two-sided`: p = 2 smaller_tail, the
// percentage on the patient's side (below when t < 0). The limits are
// 100 Phi(ZLower) and 100 Phi(ZUpper) below the patient, 100 Phi(-ZUpper) and
// 100 Phi(-ZLower) above, through the complementary error function in
// extended precision, so that they keep their relative digits however far
// out in a tail they lie. The interval is on the population's percentage and
// the estimate is the t distribution's; where they part, far out in a tail,
// a limit is moved to the estimate, so that the limits never cross the
// estimate or each other.
TTailSummary SummarizeTails(long double t, long double smaller_tail, long double percent_below,
                            const TNoncentralityInterval& interval, TAlternative alternative);

// The p value and the percentage beyond the patient for an alternative.
#include "analysis/shared/tail_summary.h"

#include <algorithm>
#include <cmath>

namespace {

// 100 Phi(z) = 50 erfc(-z / sqrt(2)): erfc has no cancellation in either
// tail, so the percentage keeps its relative accuracy down to the extended
// type's smallest numbers.
long double PercentBelow(long double z) {
    constexpr long double Inverse_sqrt_2 = 0.707106781186547524400844362104849039L;
    return 50 * std::erfc(-z * Inverse_sqrt_2);
}

} // namespace

TTailSummary SummarizeTails(long double t, long double smaller_tail, long double percent_below,
                            const TNoncentralityInterval& interval, TAlternative alternative) {
    TTailSummary summary;
    const bool below = t < 0;
    switch (alternative) {
    case TAlternative::Less:
        summary.PValue = below ? smaller_tail : 1 - smaller_tail;
        summary.Side = TBeyondSide::Below;
        break;
    case TAlternative::Greater:
        summary.PValue = below ? 1 - smaller_tail : smaller_tail;
        summary.Side = TBeyondSide::Above;
        break;
    case TAlternative::TwoSided:
        summary.PValue = 2 * smaller_tail;
        summary.Side = below ? TBeyondSide::Below : TBeyondSide::Above;
        break;
    }
    if (summary.Side == TBeyondSide::Below) {
        summary.Percent = percent_below;
        summary.PercentLower = PercentBelow(interval.ZLower);
        summary.PercentUpper = PercentBelow(interval.ZUpper);
    } else {
        summary.Percent = below ? 100 * (1 - smaller_tail) : 100 * smaller_tail;
        summary.PercentLower = PercentBelow(-interval.ZUpper);
        summary.PercentUpper = PercentBelow(-interval.ZLower);
    }
    summary.PercentLowerUnwidened = summary.PercentLower;
    summary.PercentUpperUnwidened = summary.PercentUpper;
    summary.PercentLower = std::min(summary.PercentLower, summary.Percent);
    summary.PercentUpper = std::max(summary.PercentUpper, summary.Percent);
    return summary;
}

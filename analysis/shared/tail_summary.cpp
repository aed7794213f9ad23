// The p value and the percentage beyond the patient for an alternative.
#include "analysis/shared/tail_summary.h"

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
        summary.PercentLower = interval.PercentBelowLower;
        summary.PercentUpper = interval.PercentBelowUpper;
    } else {
        summary.Percent = below ? 100 * (1 - smaller_tail) : 100 * smaller_tail;
        summary.PercentLower = 100 - interval.PercentBelowUpper;
        summary.PercentUpper = 100 - interval.PercentBelowLower;
    }
    return summary;
}

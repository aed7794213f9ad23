/*
 * Turns the two deficit flags and the p values into one class, testing significance first so that
 * the flags count only for a significant difference.
 */
#include "analysis/classify_dissociation.h"

TDissociationClass ClassifyDissociation(TCriteriaOption option, bool deficit_x, bool deficit_y,
                                        double bsdt_p, long double rsdt_p) {
    bool significant = static_cast<long double>(bsdt_p) < 0.05L;
    if (option == coCombined) {
        significant = significant && rsdt_p < 0.05L;
    }
    if (!significant) {
        return dcNone;
    }
    if (deficit_x && deficit_y) {
        return dcStrong;
    }
    if (deficit_x != deficit_y) {
        return dcClassical;
    }
    // Neither task shows a deficit here, so even bsdt_p = 0.01 gives dcNone.
    return dcNone;
}

const char* ClassificationName(TDissociationClass classification) {
    switch (classification) {
    case dcStrong:
        return "dcStrong";
    case dcClassical:
        return "dcClassical";
    case dcNone:
        break;
    }
    return "dcNone";
}

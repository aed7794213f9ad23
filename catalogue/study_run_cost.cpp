/*
 * Adds the test's own cost to a base that grows with the controls: bsdt with n 10 and 10000
 * iterations gives 3 + 1 + 7500 = 7504.
 */
#include "study_run_cost.h"

double StudyRunCost(const TStudyCondition& condition) {
    double cost = 3 + 0.1 * condition.N;
    switch (condition.Test) {
    case TPowerTest::Deficit:
        cost += 125;
        break;
    case TPowerTest::BayesianDeficit:
        cost += 0.2 * condition.Iterations;
        break;
    case TPowerTest::Bsdt:
        cost += 0.75 * condition.Iterations;
        break;
    default:
        break;
    }
    return cost;
}

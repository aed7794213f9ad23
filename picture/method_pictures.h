// The pictures of the regression, battery and profile analyses, built from
// their named results as AnalysisPicture builds the others.
#pragma once

#include <optional>
#include <vector>

#include "catalogue/result_value.h"
#include "picture/display_list.h"

// The regression: with one predictor, the controls' prediction line over the
// predictor with the band a new control falls in at the analysis's level
// (prediction +- t * s_y.x sqrt(1 + h(x))) and the patient's point; with
// none or several, the obtained score against the predicted one, the band
// +- t * s_N+1 about the line of equality and the patient's point.
std::optional<TDisplayList> RegressionPicture(const std::vector<TResultValue>& values);

// The battery: P(count >= j) of the scores below the cut-off as bars, the
// values for independent tests as dots, the patient's count marked.
std::optional<TDisplayList> BatteryPicture(const std::vector<TResultValue>& values);

// The profile: the patient's z score on each task against the controls'
// band (z between the normal quantiles of the analysis's level).
std::optional<TDisplayList> ProfilePicture(const std::vector<TResultValue>& values);

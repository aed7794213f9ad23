// The picture of an analysis of the catalogue, built from what every front
// end has after a run: the analysis's name and its named results (the
// outcome's values, whose "Inputs" group holds every field's checked value).
// The desktop program's analysis forms and a web page draw the same picture
// from the same call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/result_value.h"
#include "picture/display_list.h"

// "deficit": the one task's predictive distribution with the patient's score
// marked and the percentage the test reports shaded on its side (below for
// `less`, above for `greater`, on the patient's side of the mean for
// `two-sided`), with its interval at the analysis's level.
//
// "difference": each task's predictive distribution with the percentage of
// controls below the patient and its interval at the analysis's level (the
// frequentist deficit test on that task), then the controls' ellipse at that
// level in standardized scores with the patient's point and, when the test
// gives one, the difference's percentage written under its title.
//
// "regression", "regression-equation", "battery", "profile": see
// method_pictures.h. "study": see study_picture.h.
//
// Any other analysis, or values without what the picture needs: no picture.
// Values out of range give the picture that says so (CasePicture).
std::optional<TDisplayList> AnalysisPicture(const std::string& analysis,
                                            const std::vector<TResultValue>& values);

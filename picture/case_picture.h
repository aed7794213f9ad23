// The picture of a case that a clinician can show a colleague: for each task
// the controls' distribution with the patient's score marked, and for two
// tasks the controls' 95% ellipse in standardized scores with the patient's
// point. Built as a display list, so that every front end draws the same.
#pragma once

#include "catalogue/picture_data.h"
#include "picture/display_list.h"

// The panel of one task shows the predictive distribution of a new control's
// score: the control mean plus the standard deviation times sqrt(1 + 1/n)
// times a Student t variate on n - 1 degrees of freedom. The area under it
// below the patient's score is the deficit test's percentage below.
double PredictiveDensity(const TTaskPicture& task, double score);

// The picture, PictureWidth units wide. Items with role "patient-mark" (one
// per task, a vertical line at the patient's score), "shaded-area" (below the
// patient, or above when the task's Above),
// "density", "percent-label" and "tick" (a text holding the score it marks,
// at that score's x) per task panel; "ellipse", "patient-point" and, when
// there is a note, "pair-note" for the pair. Values that are not finite give a picture saying so.
TDisplayList CasePicture(const TCasePictureData& data);

inline constexpr double PictureWidth = 360;

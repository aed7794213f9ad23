// The picture of a case that a clinician can show a colleague: for each task
// the controls' distribution with the patient's score marked, and for two
// tasks the controls' 95% ellipse in standardized scores with the patient's
// point. Built as a display list, so that every front end draws the same.
#pragma once

#include <string>
#include <vector>

#include "analysis/case_types.h"
#include "picture/display_list.h"

// One task: the control sample's summary statistics, the patient's score and
// the deficit test's estimate of the percentage of controls below it (or
// above it), with its interval at Level.
struct TTaskPicture {
    std::string Name; // "Task X"
    double ControlMean = 0;
    double ControlSd = 1;
    int ControlN = 3;
    double Patient = 0;
    double Percent = 50; // of controls below the patient, or above it when Above
    double PercentLower = 0;
    double PercentUpper = 100;
    bool Above = false;  // the percentage counts (and the panel shades) controls above the patient
    double Level = 0.95; // of the interval
};

struct TCasePictureData {
    std::vector<TTaskPicture> Tasks; // one or two
    // For two tasks: the controls' correlation and the patient's
    // standardized scores, drawn as a point against the ellipse that holds
    // EllipseLevel of the controls (95% by default).
    bool HasPair = false;
    double Correlation = 0;
    double ZX = 0;
    double ZY = 0;
    double EllipseLevel = 0.95;
    // A line written under the pair's title (e.g. the difference test's
    // percentage); empty: none.
    std::string PairNote;
};

// The data of the dissociation analysis's picture: both tasks and the pair.
TCasePictureData CasePictureData(const TCaseInputs& inputs, const TCaseResults& results);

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

// What an analysis's picture draws, as plain data: the entry that ran the
// analysis fills it (TAnalysisEntry::Picture), every number the picture
// shows computed there, and picture/ draws it (DrawPicture) without knowing
// the analysis and without computing any statistic itself.
#pragma once

#include <string>
#include <variant>
#include <vector>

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

// The picture of a case: one or two task panels and, for two tasks, the pair.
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

// The regression: the patient's obtained score against the controls'
// prediction and the band that holds a new control at the analysis's level.
struct TRegressionPicture {
    // With one predictor, the prediction line over the predictor: the line
    // and the band's half-width sampled at X[i] = XLow + (XHigh - XLow) i / 60,
    // and the patient's point at (PredictorValue, Score).
    bool OverPredictor = false;
    std::string PredictorName;
    double XLow = 0, XHigh = 0;
    std::vector<double> X, Line, HalfWidth;
    double PredictorValue = 0;
    // Otherwise, the obtained score against the predicted one: the band
    // +- BandHalfWidth about the line of equality and the point (Predicted,
    // Score).
    double Predicted = 0;
    double BandHalfWidth = 0;
    double Score = 0;
};

// The battery: for each j, the share of healthy people with j or more scores
// below the cut-off (AtLeast) and that share were the tests independent,
// labelled Labels[j]; the patient's count (-1: none) picks its bar.
struct TBatteryPicture {
    std::vector<std::string> Labels;
    std::vector<double> AtLeast;
    std::vector<double> Independent;
    double PatientCount = -1;
};

// The profile: the patient's z score on each task against the band
// -BandEdge .. BandEdge that holds Level of the controls.
struct TProfilePicture {
    std::vector<std::string> Tasks;
    std::vector<double> Z;
    double Level = 0.95;
    double BandEdge = 0;
};

// One condition of a study: its n and rejection rate, and what names its
// line (the conditions alike but for n share one).
struct TStudyLinePoint {
    double N = 0;
    double RejectionRate = 0;
    std::string Test;
    std::string Alternative;
    double Alpha = 0;
    bool HasEffect = false; // one effect (Effect), else two and a correlation
    double Effect = 0;
    double EffectX = 0, EffectY = 0, Correlation = 0;
    bool HasPrior = false;
    std::string Prior;
};

struct TStudyPicture {
    std::vector<TStudyLinePoint> Conditions; // in the grid's order; at least one
};

// No picture (std::monostate), or the data of one.
using TPictureData = std::variant<std::monostate, TCasePictureData, TRegressionPicture,
                                  TBatteryPicture, TProfilePicture, TStudyPicture>;

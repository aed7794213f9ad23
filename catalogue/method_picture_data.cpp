// The pictures of the regression, battery and profile entries: what each
// draws, from the results their runs give, with the quantiles their bands
// take.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "distrib/normal_distribution.h"
#include "distrib/t_distribution.h"
#include "entry_pictures.h"
#include "result_reading.h"

namespace {

// One NaN or infinity among the values makes the whole check fail; an empty list passes.
bool Finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// The band that holds a new control at the level: the prediction
// +- t * s_y.x sqrt(1 + 1/n + z^2 / (n - 1)) over the one predictor (z its
// standardized value), or +- t * s_N+1 about the predicted score, t the
// two-sided quantile of Student's t on the regression's df.
TPictureData RegressionPictureData(const TAnalysisEntry&, const TAnalysisRequest&,
                                   const std::vector<TResultValue>& values) {
    const double predicted = ResultNumber(values, "Predicted");
    const double score = ResultNumber(values, "PatientScore");
    const double syx = ResultNumber(values, "Syx");
    const double s_new = ResultNumber(values, "SNew");
    const double df = ResultNumber(values, "Df");
    const double level = ResultNumber(values, "Level");
    const double k = ResultNumber(values, "Predictors");
    const double intercept = ResultNumber(values, "Intercept");
    // The tests are written as !(x > 0) so that a NaN is refused along with values out of range.
    // Returning {} gives std::monostate, the variant's first alternative, which means no picture.
    if (!Finite({predicted, score, syx, s_new, df, level, k, intercept}) || !(syx > 0) ||
        !(df >= 1) || !(level > 0.5 && level < 1)) {
        return {};
    }
    // At level 0.95 this takes the 0.975 quantile, leaving 2.5% in either tail.
    const double t = static_cast<double>(tT_distribution(df).Quantile((1 + level) / 2));
    TRegressionPicture picture;
    picture.Score = score;
    const TResultValue* slopes = FindResult(values, "Slopes");
    const TResultValue* predictors = FindResult(values, "PredictorValues");
    const TResultValue* inputs = FindResult(values, "Inputs");
    // The line over the predictor needs exactly one predictor and its details. If any of them is
    // missing, even with k == 1, the else branch draws the obtained score against the predicted
    // one instead.
    if (k == 1 && slopes != nullptr && predictors != nullptr && inputs != nullptr &&
        !predictors->Members.empty() && !slopes->Members.empty()) {
        const std::vector<TResultValue>& p = predictors->Members.front().Members;
        const double mean = ResultNumber(p, "Mean");
        const double sd = ResultNumber(p, "Sd");
        const double x0 = ResultNumber(p, "Value");
        const double b = slopes->Members.front().Number;
        const double n = ResultNumber(inputs->Members, "ControlN");
        // A line with an intercept leaves n - 2 degrees of freedom, hence n above 2, which also
        // keeps the divisor n - 1 positive below.
        if (!Finite({mean, sd, x0, b, n}) || !(sd > 0) || !(n > 2)) {
            return {};
        }
        picture.OverPredictor = true;
        picture.PredictorName = predictors->Members.front().Key;
        picture.PredictorValue = x0;
        // The axis covers 3 SDs either side of the mean and stretches until the patient lies at
        // least half an SD inside it. With mean 100, SD 15 and a patient at 160, it runs from 55
        // to 167.5 rather than to 145.
        picture.XLow = std::min(mean - 3 * sd, x0 - 0.5 * sd);
        picture.XHigh = std::max(mean + 3 * sd, x0 + 0.5 * sd);
        // Both ends are included, so there are 61 points, and X, Line and HalfWidth share an
        // index. The band is narrowest at the mean, where z is 0.
        for (int i = 0; i <= 60; ++i) {
            const double x = picture.XLow + (picture.XHigh - picture.XLow) * i / 60;
            const double z = (x - mean) / sd;
            picture.X.push_back(x);
            picture.Line.push_back(intercept + b * x);
            picture.HalfWidth.push_back(t * syx * std::sqrt(1 + 1 / n + z * z / (n - 1)));
        }
    } else {
        // OverPredictor stays false here, which tells the drawing code to use these two fields and
        // Score.
        picture.Predicted = predicted;
        picture.BandHalfWidth = t * s_new;
    }
    return picture;
}

TPictureData BatteryPictureData(const TAnalysisEntry&, const TAnalysisRequest&,
                                const std::vector<TResultValue>& values) {
    const TResultValue* below = FindResult(values, "BelowCut");
    if (below == nullptr) {
        return {};
    }
    const TResultValue* at_least = FindResult(below->Members, "AtLeast");
    const TResultValue* independent = FindResult(below->Members, "Independent");
    // The loop below reads both lists by the same index, so their lengths must agree.
    if (at_least == nullptr || independent == nullptr || at_least->Members.empty() ||
        independent->Members.size() != at_least->Members.size()) {
        return {};
    }
    TBatteryPicture picture;
    // The -1 passed here is the picture's mark for no patient count.
    picture.PatientCount = ResultNumber(below->Members, "PatientCount", -1);
    for (std::size_t j = 0; j < at_least->Members.size(); ++j) {
        picture.Labels.push_back(at_least->Members[j].Key);
        picture.AtLeast.push_back(at_least->Members[j].Number);
        picture.Independent.push_back(independent->Members[j].Number);
    }
    return picture;
}

// The band holds Level of the controls: z between the normal quantiles of
// (1 - Level) / 2 and (1 + Level) / 2.
TPictureData ProfilePictureData(const TAnalysisEntry&, const TAnalysisRequest&,
                                const std::vector<TResultValue>& values) {
    const TResultValue* tasks = FindResult(values, "TaskTests");
    const double level = ResultNumber(values, "Level");
    if (tasks == nullptr || tasks->Members.empty() || !(level > 0.5 && level < 1)) {
        return {};
    }
    TProfilePicture picture;
    picture.Level = level;
    // Level 0.95 puts the edge at about 1.96.
    picture.BandEdge = static_cast<double>(tNormal_distribution(0, 1).Quantile((1 + level) / 2));
    for (const TResultValue& task : tasks->Members) {
        const double z = ResultNumber(task.Members, "Z");
        // One task without a finite z gives up the whole picture, not just that task.
        if (!std::isfinite(z)) {
            return {};
        }
        picture.Tasks.push_back(task.Key);
        picture.Z.push_back(z);
    }
    return picture;
}

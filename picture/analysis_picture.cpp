#include "picture/analysis_picture.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "analysis/deficit/deficit_analysis.h"
#include "picture/case_picture.h"
#include "picture/method_pictures.h"
#include "picture/study_picture.h"

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// The named results the picture reads; a missing one reads as not a number,
// which CasePicture shows as a picture without the case.
class TResults {
public:
    explicit TResults(const std::vector<TResultValue>& values) : values(values) {
        const TResultValue* group = FindResult(values, "Inputs");
        if (group != nullptr && group->Kind == TResultKind::Group) {
            inputs = &group->Members;
        }
    }

    bool HasInputs() const { return inputs != nullptr; }

    double Input(const std::string& key) const { return Number(*inputs, key); }
    double Result(const std::string& key) const { return Number(values, key); }
    double Upper(const std::string& key) const {
        const TResultValue* v = FindResult(values, key);
        return v != nullptr && v->Kind == TResultKind::Interval ? v->Upper : NotANumber;
    }
    std::string Text(const std::string& key) const {
        const TResultValue* v = FindResult(values, key);
        return v != nullptr && v->Kind == TResultKind::Text ? v->Text : std::string();
    }
    std::string InputText(const std::string& key) const {
        const TResultValue* v = FindResult(*inputs, key);
        return v != nullptr && v->Kind == TResultKind::Text ? v->Text : std::string();
    }

private:
    // A number, a whole number, or an interval's lower limit.
    static double Number(const std::vector<TResultValue>& list, const std::string& key) {
        const TResultValue* v = FindResult(list, key);
        if (v == nullptr) {
            return NotANumber;
        }
        switch (v->Kind) {
        case TResultKind::Number:
        case TResultKind::Interval:
            return v->Number;
        case TResultKind::Integer:
            return static_cast<double>(v->Integer);
        default:
            return NotANumber;
        }
    }

    const std::vector<TResultValue>& values;
    const std::vector<TResultValue>* inputs = nullptr;
};

// The sample size as the panels take it; anything not a whole number of at
// least 3 becomes 0, which CasePicture refuses.
int SampleSize(double n) {
    return std::isfinite(n) && n >= 3 && n <= 1e9 ? static_cast<int>(n) : 0;
}

// A percentage as the report writes it, for the note under the pair's title.
std::string PercentText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value < 1 || value > 99 ? "%.2f%%" : "%.1f%%", value);
    return text;
}

std::optional<TDisplayList> DeficitPicture(const TResults& r) {
    TTaskPicture task;
    const std::string column = r.InputText("ControlColumns");
    task.Name = column.empty() ? "Task" : column;
    task.ControlMean = r.Input("ControlMean");
    task.ControlSd = r.Input("ControlSd");
    task.ControlN = SampleSize(r.Input("ControlN"));
    task.Patient = r.Input("PatientScore");
    // The percentage exactly as the report gives it, on its side.
    task.Above = r.Text("PercentSide") == "above";
    task.Percent = r.Result("Percent");
    task.PercentLower = r.Result("PercentInterval");
    task.PercentUpper = r.Upper("PercentInterval");
    task.Level = r.Result("Level");
    TCasePictureData data;
    data.Tasks.push_back(task);
    return CasePicture(data);
}

// One task of a difference analysis: the frequentist deficit test's
// percentage of controls below the patient, with its interval at the level.
TTaskPicture DifferenceTask(const char* name, double mean, double sd, int n, double patient,
                            double level) {
    TTaskPicture task{name, mean, sd, n, patient, NotANumber, NotANumber, NotANumber};
    task.Level = level;
    if (!(std::isfinite(mean) && std::isfinite(sd) && sd > 0 && n >= 3 && std::isfinite(patient) &&
          level > 0.5 && level < 1)) {
        return task;
    }
    TDeficitInputs inputs;
    inputs.ControlMean = mean;
    inputs.ControlSd = sd;
    inputs.ControlN = n;
    inputs.PatientScore = patient;
    inputs.Alternative = TAlternative::Less;
    inputs.Level = level;
    try {
        const TDeficitAnalysisResult result = FrequentistDeficitTest(inputs, TRunContext{});
        task.Percent = static_cast<double>(result.Percent);
        task.PercentLower = static_cast<double>(result.PercentLower);
        task.PercentUpper = static_cast<double>(result.PercentUpper);
    } catch (...) {
        // A score too far out for the interval search: the panel's values
        // stay not a number and the picture says the case is out of range.
    }
    return task;
}

std::optional<TDisplayList> DifferencePicture(const TResults& r) {
    const int n = SampleSize(r.Input("ControlN"));
    const double level = r.Result("Level");
    TCasePictureData data;
    data.Tasks.push_back(DifferenceTask("Task X", r.Input("ControlMeanX"), r.Input("ControlSdX"), n,
                                        r.Input("PatientX"), level));
    data.Tasks.push_back(DifferenceTask("Task Y", r.Input("ControlMeanY"), r.Input("ControlSdY"), n,
                                        r.Input("PatientY"), level));
    data.HasPair = true;
    data.Correlation = r.Input("ControlCorrelation");
    data.ZX = r.Result("ZX");
    data.ZY = r.Result("ZY");
    data.EllipseLevel = level;
    const double percent = r.Result("Percent");
    const double lower = r.Result("PercentInterval");
    const double upper = r.Upper("PercentInterval");
    if (std::isfinite(percent) && std::isfinite(lower) && std::isfinite(upper)) {
        char levelText[16];
        std::snprintf(levelText, sizeof levelText, "%.4g%%", 100 * level);
        data.PairNote = "X - Y: " + PercentText(percent) + " of controls " +
                        (r.Text("PercentSide") == "above" ? "above" : "below") + " the patient (" +
                        levelText + " interval " + PercentText(lower) + " to " +
                        PercentText(upper) + ")";
    }
    return CasePicture(data);
}

} // namespace

std::optional<TDisplayList> AnalysisPicture(const std::string& analysis,
                                            const std::vector<TResultValue>& values) {
    if (analysis == "regression" || analysis == "regression-equation") {
        return RegressionPicture(values);
    }
    if (analysis == "battery") {
        return BatteryPicture(values);
    }
    if (analysis == "profile") {
        return ProfilePicture(values);
    }
    if (analysis == "study") {
        return StudyPicture(values);
    }
    const TResults results(values);
    if (!results.HasInputs()) {
        return std::nullopt;
    }
    if (analysis == "deficit") {
        return DeficitPicture(results);
    }
    if (analysis == "difference") {
        return DifferencePicture(results);
    }
    return std::nullopt;
}

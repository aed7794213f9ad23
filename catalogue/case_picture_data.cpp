// The pictures of the deficit, the difference and the dissociation: task
// panels and, for two tasks, the pair (TCasePictureData).
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "analysis/deficit/deficit_analysis.h"
#include "distrib/argument_checks.h"
#include "distrib/fp_faults.h"
#include "entry_pictures.h"
#include "result_reading.h"

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// The sample size as the panels take it; anything not a whole number of at
// least 3 becomes 0, which the picture refuses.
int SampleSize(double n) {
    return std::isfinite(n) && n >= 3 && n <= 1e9 ? static_cast<int>(n) : 0;
}

// A percentage as the report writes it, for the note under the pair's title.
std::string PercentText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value < 1 || value > 99 ? "%.2f%%" : "%.1f%%", value);
    return text;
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
    } catch (const EMathError&) {
        // A score too far out for the interval search: the panel's values
        // stay not a number and the picture says the case is out of range.
    } catch (const EArgumentError&) {
    }
    return task;
}

// The eight values of a two-task analysis: its "Inputs" group, or, for the
// worksheet's analysis that a case kept without one, the field texts read as
// the worksheet read them.
bool TwoTaskInputs(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                   const std::vector<TResultValue>& values, std::vector<TResultValue>& inputs) {
    if (const std::vector<TResultValue>* kept = ResultGroup(values, "Inputs")) {
        inputs = *kept;
        return true;
    }
    for (const TCatalogueField& field : entry.Fields) {
        const auto text = request.FieldTexts.find(field.Key);
        double value = 0;
        if (text == request.FieldTexts.end() ||
            CheckCatalogueField(field, text->second, value).Refused()) {
            return false;
        }
        TResultValue read;
        read.Key = field.Key;
        read.Number = field.Check == TFieldCheck::SampleSize ? std::trunc(value) : value;
        inputs.push_back(read);
    }
    return true;
}

} // namespace

TPictureData DeficitPictureData(const TAnalysisEntry&, const TAnalysisRequest&,
                                const std::vector<TResultValue>& values) {
    const std::vector<TResultValue>* inputs = ResultGroup(values, "Inputs");
    if (inputs == nullptr) {
        return {};
    }
    TTaskPicture task;
    const std::string column = ResultText(*inputs, "ControlColumns");
    task.Name = column.empty() ? "Task" : column;
    task.ControlMean = ResultNumber(*inputs, "ControlMean");
    task.ControlSd = ResultNumber(*inputs, "ControlSd");
    task.ControlN = SampleSize(ResultNumber(*inputs, "ControlN"));
    task.Patient = ResultNumber(*inputs, "PatientScore");
    // The percentage exactly as the report gives it, on its side.
    task.Above = ResultText(values, "PercentSide") == "above";
    task.Percent = ResultNumber(values, "Percent");
    task.PercentLower = ResultNumber(values, "PercentInterval");
    task.PercentUpper = ResultUpper(values, "PercentInterval");
    task.Level = ResultNumber(values, "Level");
    TCasePictureData data;
    data.Tasks.push_back(task);
    return data;
}

TPictureData DifferencePictureData(const TAnalysisEntry&, const TAnalysisRequest&,
                                   const std::vector<TResultValue>& values) {
    const std::vector<TResultValue>* inputs = ResultGroup(values, "Inputs");
    if (inputs == nullptr) {
        return {};
    }
    const std::vector<TResultValue>& in = *inputs;
    const int n = SampleSize(ResultNumber(in, "ControlN"));
    const double level = ResultNumber(values, "Level");
    TCasePictureData data;
    data.Tasks.push_back(DifferenceTask("Task X", ResultNumber(in, "ControlMeanX"),
                                        ResultNumber(in, "ControlSdX"), n,
                                        ResultNumber(in, "PatientX"), level));
    data.Tasks.push_back(DifferenceTask("Task Y", ResultNumber(in, "ControlMeanY"),
                                        ResultNumber(in, "ControlSdY"), n,
                                        ResultNumber(in, "PatientY"), level));
    data.HasPair = true;
    data.Correlation = ResultNumber(in, "ControlCorrelation");
    data.ZX = ResultNumber(values, "ZX");
    data.ZY = ResultNumber(values, "ZY");
    data.EllipseLevel = level;
    const double percent = ResultNumber(values, "Percent");
    const double lower = ResultNumber(values, "PercentInterval");
    const double upper = ResultUpper(values, "PercentInterval");
    if (std::isfinite(percent) && std::isfinite(lower) && std::isfinite(upper)) {
        char levelText[16];
        std::snprintf(levelText, sizeof levelText, "%.4g%%", 100 * level);
        data.PairNote = "X - Y: " + PercentText(percent) + " of controls " +
                        (ResultText(values, "PercentSide") == "above" ? "above" : "below") +
                        " the patient (" + levelText + " interval " + PercentText(lower) + " to " +
                        PercentText(upper) + ")";
    }
    return data;
}

TPictureData DissociationPictureData(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                                     const std::vector<TResultValue>& values) {
    std::vector<TResultValue> inputs;
    const TResultValue* zx = FindResult(values, "ZX");
    const TResultValue* zy = FindResult(values, "ZY");
    if (zx == nullptr || zx->Kind != TResultKind::Number || zy == nullptr ||
        zy->Kind != TResultKind::Number || !TwoTaskInputs(entry, request, values, inputs)) {
        return {};
    }
    TCasePictureData data;
    for (const char* task : {"X", "Y"}) {
        // The deficit test's percentage below the patient and its interval;
        // a case kept before the intervals were: no picture.
        const std::vector<TResultValue>* deficit =
            ResultGroup(values, std::string("Deficit") + task);
        const TResultValue* percent =
            deficit == nullptr ? nullptr : FindResult(*deficit, "Percent");
        const TResultValue* interval =
            deficit == nullptr ? nullptr : FindResult(*deficit, "PercentInterval");
        if (percent == nullptr || percent->Kind != TResultKind::Number || interval == nullptr ||
            interval->Kind != TResultKind::Interval) {
            return {};
        }
        TTaskPicture panel;
        panel.Name = std::string("Task ") + task;
        panel.ControlMean = ResultNumber(inputs, std::string("ControlMean") + task);
        panel.ControlSd = ResultNumber(inputs, std::string("ControlSd") + task);
        panel.ControlN = static_cast<int>(ResultNumber(inputs, "ControlN"));
        panel.Patient = ResultNumber(inputs, std::string("Patient") + task);
        panel.Percent = percent->Number;
        panel.PercentLower = interval->Number;
        panel.PercentUpper = interval->Upper;
        data.Tasks.push_back(panel);
    }
    data.HasPair = true;
    data.Correlation = ResultNumber(inputs, "ControlCorrelation");
    data.ZX = zx->Number;
    data.ZY = zy->Number;
    return data;
}

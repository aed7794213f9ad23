// A small case with two analyses for the case file's tests: a worksheet
// analysis with notes and a form's analysis with a group, a matrix and every
// kind of result, including values that only read back exactly when all
// their digits are written.
#pragma once

#include <cmath>
#include <limits>

#include "case/patient_case.h"

// Builds a new case on each call and returns it by value, so a test can change its copy without
// affecting another. The tests depend on the literal values: the CSV test spells them out, and the
// refusal test searches the written file for texts such as "value": 24, so a change here has to be
// followed there. It is inline because several test sources include this header.
inline TPatientCase SmallCase() {
    TPatientCase c;
    // The quotes and the comma need escaping in JSON and quoting in CSV.
    c.Identifier = "P-017 \"Anna\", ward 3";
    c.SessionDate = "2026-12-16";
    c.Notes = "First visit.\nTired; retest advised.";

    TCaseAnalysis worksheet;
    worksheet.Entry = "dissociation";
    worksheet.Source = "worksheet";
    worksheet.Description = "Dissociation, Bayesian criteria, BSDT with the standard prior";
    worksheet.Time = "2026-12-16T09:05:41";
    worksheet.ProgramVersion = "9.8.7";
    worksheet.Header = "Case P-017 | session 2026-12-16 | analysed 09:05 | Dissociation";
    // "28,5" is kept as typed, with the decimal comma set below.
    worksheet.Inputs.FieldTexts = {{"ControlMeanX", "50"}, {"PatientX", "28,5"}};
    worksheet.Inputs.OptionTexts = {{"combined", "false"}};
    worksheet.Inputs.DecimalSeparator = ',';
    worksheet.Notes = {"seen at home", "  indented"};
    // The sum is 0.30000000000000004 as a double, so writing it as 0.3 would read back as another
    // number.
    worksheet.Results = {NumberValue("ZX", -2.2), NumberValue("PValue", 0.1 + 0.2),
                         TextValue("Classification", "classical")};
    worksheet.Report = {"", " z score = -2,200", "\tp = 0,02061", ""};
    c.Analyses.push_back(worksheet);

    TCaseAnalysis form;
    form.Entry = "difference-covariates";
    form.Source = "form";
    form.Description = "Difference between two tasks with covariates";
    form.Time = "2026-12-16T09:20:00";
    form.ProgramVersion = "9.8.7";
    form.Header = "Case P-017 | session 2026-12-16 | analysed 09:20 | Difference";
    form.Inputs.FieldTexts = {{"PatientX", "-3.857"}};
    // The second Patient is present but empty, which must not read back as a missing key.
    form.Inputs.GroupTexts["covariate"] = {{{"Mean", "40"}, {"Patient", "38"}},
                                           {{"Mean", "12"}, {"Patient", ""}}};
    form.Inputs.MatrixTexts["correlations"] = "1,0.5\n0.5,1\n";
    form.Inputs.MatrixNames["correlations"] = "r.csv";
    // 5e-324 is the smallest positive double, and NaN has no number form in JSON, so both test the
    // limits of the number format.
    form.Results = {
        IntegerValue("Df", 24),
        FlagValue("Significant", true),
        IntervalValue("PercentInterval", 0.0123456789012345, 12.5),
        NumberValue("Tiny", 5e-324),
        NumberValue("Undefined", std::numeric_limits<double>::quiet_NaN()),
        GroupValue("Bsdt", {NumberValue("PValue", 0.035390001), IntegerValue("Iterations", 100000)}),
    };
    form.Report = {"Difference report", "é ü — in UTF-8"};
    c.Analyses.push_back(form);
    return c;
}

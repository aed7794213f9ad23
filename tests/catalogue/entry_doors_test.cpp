// The same request through every door: each case names an entry, its field
// texts, option texts, groups and matrix, and what must come back (done, or
// refused with a message). Each door turns the case into its own input, runs
// it and reports the status, the message and the report; every door must
// agree with the catalogue's RunAnalysis, the door every other is built on.
// A new door is one more function of type TDoor in Doors(); a door that
// offers only some entries answers the others with Offered false. The
// desktop form's door is a Qt test (tests/ui) that reads the same cases.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_case.h"
#include "batch/batch_csv.h"
#include "catalogue/analysis_catalogue.h"

namespace {

struct TDoorCase {
    std::string Entry;
    std::vector<std::pair<std::string, std::string>> Fields;  // in the entry's order
    std::vector<std::pair<std::string, std::string>> Options; // key, text ("true" for a flag)
    std::vector<std::map<std::string, std::string>> Covariates; // the entry's first group
    std::string Correlations; // CSV text; empty: none
    TOutcomeStatus Status = TOutcomeStatus::Done;
    std::string Refusal; // a part of the refusal's message
};

struct TDoorResult {
    bool Offered = true; // false: the door has no way to run this entry
    TOutcomeStatus Status = TOutcomeStatus::Done;
    std::string Message;
    std::string Report; // lines joined by "\n"
};

using TDoor = std::function<TDoorResult(const TDoorCase&)>;

std::string ScratchPath(const std::string& name) {
    return testing::TempDir() + "tarvelin_doors_" + std::to_string(getpid()) + "_" + name;
}

TDoorResult CatalogueDoor(const TDoorCase& c) {
    TAnalysisRequest request;
    for (const auto& [key, text] : c.Fields) {
        request.FieldTexts[key] = text;
    }
    for (const auto& [key, text] : c.Options) {
        request.OptionTexts[key] = text;
    }
    if (!c.Covariates.empty()) {
        request.GroupTexts[FindAnalysis(c.Entry)->Groups.front().Key] = c.Covariates;
    }
    if (!c.Correlations.empty()) {
        request.MatrixTexts["correlations"] = c.Correlations;
        request.MatrixNames["correlations"] = "r.csv";
    }
    const TAnalysisOutcome outcome = RunAnalysis(*FindAnalysis(c.Entry), request);
    TDoorResult result;
    result.Status = outcome.Status;
    result.Message = outcome.Message;
    for (const std::string& line : outcome.ReportLines) {
        result.Report += line + "\n";
    }
    return result;
}

// The command line: values after "--" so that negative numbers stay values;
// the matrix written to r.csv in the working folder (the report names it).
TDoorResult CommandLineDoor(const TDoorCase& c) {
    const TAnalysisEntry& entry = *FindAnalysis(c.Entry);
    std::string args = "'" + std::string(TARVELIN_CLI_PATH) + "' " + c.Entry;
    for (const auto& [key, text] : c.Options) {
        bool flag = false;
        for (const TCatalogueOption& option : entry.Options) {
            flag = flag || (option.Key == key && option.Kind == TOptionKind::Flag);
        }
        args += " --" + key + (flag ? "" : " '" + text + "'");
    }
    for (const auto& covariate : c.Covariates) {
        args += " --" + entry.Groups.front().Key;
        for (const TCatalogueField& field : entry.Groups.front().Fields) {
            const auto found = covariate.find(field.Key);
            args += " '" + (found == covariate.end() ? std::string() : found->second) + "'";
        }
    }
    if (!c.Correlations.empty()) {
        std::ofstream("r.csv") << c.Correlations;
        args += " --correlations r.csv";
    }
    args += " --";
    for (const auto& [key, text] : c.Fields) {
        args += " '" + text + "'";
    }
    const std::string err_path = ScratchPath("err.txt");
    TDoorResult result;
    FILE* pipe = popen((args + " 2>'" + err_path + "'").c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << args;
        return result;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.Report.append(buffer, n);
    }
    const int status = pclose(pipe);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Status = code == 0   ? TOutcomeStatus::Done
                    : code == 2 ? TOutcomeStatus::BadInput
                                : TOutcomeStatus::AnalysisError;
    std::ifstream err(err_path);
    std::stringstream text;
    text << err.rdbuf();
    result.Message = text.str();
    return result;
}

// Batch: the dissociation entry's case as a one-row CSV file (the eight
// value columns and Option), read, checked and run as tarvelin-cli batch
// reads, checks and runs each row. A refused row has no status of its own:
// its message is the catalogue's, whatever refused it.
TDoorResult BatchDoor(const TDoorCase& c) {
    TDoorResult result;
    if (c.Entry != BatchAnalysis) {
        result.Offered = false;
        return result;
    }
    std::vector<std::string> header(std::begin(BatchValueColumns), std::end(BatchValueColumns));
    header.emplace_back(BatchOptionColumn);
    std::vector<std::string> row;
    for (const auto& [key, text] : c.Fields) {
        row.push_back(text);
    }
    std::string option = "bayesian";
    for (const auto& [key, text] : c.Options) {
        if (key == "combined" && text == "true") {
            option = "combined";
        }
    }
    row.push_back(option);
    std::istringstream file(CsvLine(header) + "\n" + CsvLine(row) + "\n");
    TCsvReader reader(file);
    TCsvRecord record;
    if (!reader.Next(record)) {
        ADD_FAILURE() << "no header";
        return result;
    }
    const TBatchLayout layout = ReadBatchLayout(record);
    if (!reader.Next(record)) {
        ADD_FAILURE() << "no row";
        return result;
    }
    TBatchCase batch_case;
    CheckBatchRow(layout, std::move(record), false, batch_case);
    AnalyseBatchRow(batch_case);
    if (batch_case.Analysed) {
        for (const std::string& line : batch_case.Outcome.ReportLines) {
            result.Report += line + "\n";
        }
    } else {
        result.Status = batch_case.Outcome.Status == TOutcomeStatus::Done
                            ? TOutcomeStatus::BadInput
                            : batch_case.Outcome.Status;
        result.Message = batch_case.Error;
    }
    return result;
}

std::vector<std::pair<std::string, TDoor>> Doors() {
    return {{"catalogue", CatalogueDoor}, {"command line", CommandLineDoor}, {"batch", BatchDoor}};
}

const char* const R2 = "score,education\n1,0.5\n0.5,1\n";
const char* const R3 = "x,y,age\n1,0.6,-0.3\n0.6,1,-0.2\n-0.3,-0.2,1\n";
const char* const Visits = "visit2,visit1\n1,0.8\n0.8,1\n";
const char* const Equal3 = "1,.5,.5\n.5,1,.5\n.5,.5,1\n";
const char* const Battery4 = "1,.61,.64,.45\n.61,1,.62,.52\n.64,.62,1,.51\n.45,.52,.51,1\n";
const char* const NotDefinite = "1,.9,.9\n.9,1,-.2\n.9,-.2,1\n";

std::vector<TDoorCase> Cases() {
    const std::vector<std::pair<std::string, std::string>> deficit = {
        {"ControlMean", "100"}, {"ControlSd", "15"}, {"ControlN", "20"}, {"PatientScore", "75"}};
    const std::vector<std::pair<std::string, std::string>> difference = {
        {"ControlMeanX", "100"}, {"ControlSdX", "15"}, {"ControlMeanY", "50"},
        {"ControlSdY", "10"},    {"ControlCorrelation", "0.6"}, {"ControlN", "20"},
        {"PatientX", "70"},      {"PatientY", "50"}};
    const std::vector<std::pair<std::string, std::string>> power_deficit = {
        {"PopulationMean", "100"}, {"PopulationSd", "15"}, {"ExpectedScore", "70"}};
    const std::vector<std::pair<std::string, std::string>> power_difference = {
        {"PopulationMeanX", "100"}, {"PopulationSdX", "15"}, {"PopulationMeanY", "50"},
        {"PopulationSdY", "10"},    {"PopulationR", "0.6"},  {"ExpectedX", "70"},
        {"ExpectedY", "50"}};
    const std::map<std::string, std::string> education = {
        {"Mean", "12"}, {"Sd", "3"}, {"Value", "10"}};
    const std::map<std::string, std::string> age = {{"Mean", "40"}, {"Sd", "12"}, {"Value", "65"}};
    auto with = [](std::vector<std::pair<std::string, std::string>> fields, const std::string& key,
                   const std::string& text) {
        for (auto& field : fields) {
            if (field.first == key) {
                field.second = text;
            }
        }
        return fields;
    };
    const std::vector<std::pair<std::string, std::string>> regression = {
        {"CriterionMean", "53"}, {"CriterionSd", "10.5"}, {"ControlN", "30"},
        {"PatientScore", "40"}};
    const std::vector<std::pair<std::string, std::string>> equation = {
        {"Intercept", "11"}, {"Syx", "6.41151"}, {"ControlN", "30"}, {"PatientScore", "40"}};
    const std::map<std::string, std::string> visit1 = {{"Mean", "50"}, {"Sd", "10"}, {"Value", "55"}};
    const std::map<std::string, std::string> sloped = {
        {"Slope", "0.84"}, {"Mean", "50"}, {"Sd", "10"}, {"Value", "55"}};
    const std::vector<std::map<std::string, std::string>> tasks = {
        {{"Mean", "50"}, {"Sd", "10"}, {"Score", "35"}},
        {{"Mean", "50"}, {"Sd", "10"}, {"Score", "38"}},
        {{"Mean", "50"}, {"Sd", "10"}, {"Score", "60"}}};
    const std::vector<std::map<std::string, std::string>> scores = {
        {{"Value", "-2"}}, {{"Value", "-1.8"}}, {{"Value", "0"}}, {{"Value", "1"}}};
    const std::vector<std::pair<std::string, std::string>> dissociation = {
        {"ControlMeanX", "100"}, {"ControlSdX", "15"}, {"ControlMeanY", "50"},
        {"ControlSdY", "10"},    {"ControlCorrelation", "0.6"}, {"ControlN", "20"},
        {"PatientX", "70"},      {"PatientY", "48"}};
    const TOutcomeStatus bad = TOutcomeStatus::BadInput;
    const TOutcomeStatus error = TOutcomeStatus::AnalysisError;
    return {
        {"regression", regression, {}, {visit1}, Visits, TOutcomeStatus::Done, ""},
        {"regression", regression, {{"alternative", "two-sided"}}, {}, "", TOutcomeStatus::Done,
         ""},
        {"regression", regression, {}, {visit1}, "", bad, "needs the correlation matrix"},
        {"regression", regression, {}, {visit1}, R3, bad, "the matrix has 3 variables"},
        {"regression", with(regression, "ControlN", "3"), {}, {visit1, visit1},
         Equal3, error, "needs at least 4 controls"},
        {"regression", regression, {}, {{{"Mean", "50"}, {"Sd", "-"}, {"Value", "55"}}}, Visits,
         bad, "Predictor 1, standard deviation"},
        {"regression-equation", equation, {}, {sloped}, "1\n", TOutcomeStatus::Done, ""},
        {"regression-equation", with(equation, "Syx", "0"), {}, {sloped}, "1\n", bad,
         "standard error of estimate must be above 0"},
        {"profile", {{"ControlN", "20"}}, {{"estimator", "median"}}, tasks, Equal3,
         TOutcomeStatus::Done, ""},
        {"profile", {{"ControlN", "3"}}, {}, tasks, Equal3, error, "controls"},
        {"profile", {{"ControlN", "20"}}, {{"estimator", "mean"}}, tasks, Equal3, bad,
         "bias-corrected"},
        {"profile-distance", {{"SquaredDistance", "7.935"}, {"Tasks", "3"}, {"ControlN", "20"}},
         {}, {}, "", TOutcomeStatus::Done, ""},
        {"profile-distance", {{"SquaredDistance", "7.935"}, {"Tasks", "2.5"}, {"ControlN", "20"}},
         {}, {}, "", bad, "whole number from 1 to 20"},
        {"battery", {{"Cut", "5"}}, {{"draws", "20000"}}, scores, Battery4, TOutcomeStatus::Done,
         ""},
        {"battery", {{"Cut", "4"}}, {{"cut-as", "score"}, {"draws", "20000"}, {"seed", "7"}}, {},
         Battery4, TOutcomeStatus::Done, ""},
        {"battery", {{"Cut", "5"}}, {}, {}, "", bad, "needs the correlation matrix"},
        {"battery", {{"Cut", "100"}}, {}, {}, Battery4, bad, "percentile must lie between"},
        {"battery", {{"Cut", "5"}}, {{"scale-sd", "2"}}, {}, Battery4, bad, "applies only when"},
        {"battery", {{"Cut", "5"}}, {}, {{{"Value", "-2"}}}, Battery4, bad,
         "one score per test of the battery"},
        {"battery", {{"Cut", "5"}}, {}, {}, NotDefinite, error, "smallest eigenvalue -0.376715"},
        {"battery", {{"Cut", "5"}}, {{"repair", "true"}, {"draws", "10000"}}, {}, NotDefinite,
         TOutcomeStatus::Done, ""},
        {"dissociation", dissociation, {}, {}, "", TOutcomeStatus::Done, ""},
        {"dissociation", dissociation, {{"combined", "true"}}, {}, "", TOutcomeStatus::Done, ""},
        {"dissociation", with(dissociation, "ControlCorrelation", "-"), {}, {}, "", bad,
         "Enter numeric data only."},
        {"dissociation", with(dissociation, "PatientY", "5 5"), {}, {}, "", bad,
         "Enter numeric data only."},
        {"dissociation", with(dissociation, "ControlSdY", "0"), {}, {}, "", bad,
         "Standard deviations must have a positive value."},
        {"deficit", deficit, {}, {}, "", TOutcomeStatus::Done, ""},
        {"deficit", deficit, {{"bayesian", "true"}, {"iterations", "2000"}}, {}, "",
         TOutcomeStatus::Done, ""},
        {"deficit", with(deficit, "ControlN", "2"), {}, {}, "", bad, "sample size"},
        {"deficit", deficit, {{"iterations", "2000"}}, {}, "", bad, "applies only when"},
        {"difference", difference, {{"prior", "standard"}, {"iterations", "2000"}}, {}, "",
         TOutcomeStatus::Done, ""},
        {"difference", with(difference, "ControlCorrelation", "1.5"), {}, {}, "", bad,
         "Correlation"},
        {"deficit-covariates", deficit, {{"iterations", "2000"}}, {education}, R2,
         TOutcomeStatus::Done, ""},
        {"deficit-covariates", with(deficit, "ControlN", "2"), {}, {education}, R2, bad,
         "sample size"},
        {"deficit-covariates", deficit, {}, {}, "", bad, "at least 1 covariate"},
        {"deficit-covariates", deficit, {}, {education}, "", bad, "needs the correlation matrix"},
        {"deficit-covariates", deficit, {}, {{{"Mean", "12"}, {"Sd", "0"}, {"Value", "10"}}}, R2,
         bad, "Covariate 1, standard deviation"},
        {"difference-covariates", difference, {{"prior", "standard"}, {"iterations", "2000"}},
         {age}, R3, TOutcomeStatus::Done, ""},
        {"difference-covariates", with(difference, "ControlCorrelation", "0.5"), {}, {age}, R3,
         bad, "R is 0.5 but the correlation of the tasks in r.csv is 0.6."},
        {"power-deficit", power_deficit, {{"n", "16"}}, {}, "", TOutcomeStatus::Done, ""},
        {"power-deficit", power_deficit, {{"n", "2"}}, {}, "", bad,
         "The deficit test needs at least 3 controls; n is 2."},
        {"power-deficit", power_deficit,
         {{"test", "deficit-cov"}, {"n", "30"}, {"runs", "20"}, {"iterations", "200"}},
         {education}, R2, TOutcomeStatus::Done, ""},
        {"power-deficit", power_deficit, {{"test", "deficit-cov"}, {"n", "30"}}, {}, "", bad,
         "needs at least one covariate"},
        {"power-deficit", power_deficit, {{"runs", "100"}}, {}, "", bad, "applies only when"},
        {"power-difference", power_difference, {{"test", "udt"}, {"n", "20"}}, {}, "",
         TOutcomeStatus::Done, ""},
        {"power-difference", power_difference,
         {{"test", "bsdt"}, {"prior", "standard"}, {"n", "12"}, {"runs", "20"},
          {"iterations", "200"}},
         {}, "", TOutcomeStatus::Done, ""},
        {"power-difference", power_difference, {{"test", "rsdt"}, {"prior", "standard"}}, {}, "",
         bad, "applies only when"},
        {"power-difference", power_difference,
         {{"test", "bsdt-cov"}, {"n", "30"}, {"runs", "20"}, {"iterations", "200"}}, {age}, R3,
         TOutcomeStatus::Done, ""},
    };
}

std::string Describe(const TDoorCase& c) {
    std::string text = c.Entry;
    for (const auto& [key, value] : c.Fields) {
        text += " " + key + "=" + value;
    }
    for (const auto& [key, value] : c.Options) {
        text += " --" + key + "=" + value;
    }
    return text + " (" + std::to_string(c.Covariates.size()) + " covariates)";
}

TEST(EntryDoors, EveryDoorGivesTheCataloguesNumbersAndRefusals) {
    for (const TDoorCase& c : Cases()) {
        ASSERT_NE(FindAnalysis(c.Entry), nullptr) << c.Entry;
        const TDoorResult reference = CatalogueDoor(c);
        EXPECT_EQ(reference.Status, c.Status) << Describe(c) << "\n" << reference.Message;
        if (c.Status == TOutcomeStatus::Done) {
            EXPECT_FALSE(reference.Report.empty()) << Describe(c);
        } else {
            EXPECT_NE(reference.Message.find(c.Refusal), std::string::npos)
                << Describe(c) << "\n" << reference.Message;
        }
        for (const auto& [name, door] : Doors()) {
            const TDoorResult result = door(c);
            if (!result.Offered) {
                continue;
            }
            EXPECT_EQ(result.Status, reference.Status) << name << ": " << Describe(c);
            if (c.Status == TOutcomeStatus::Done) {
                EXPECT_EQ(result.Report, reference.Report) << name << ": " << Describe(c);
            } else {
                // Each door shows the catalogue's message in its own way
                // (the command line after its prefix, with line breaks).
                const auto lines = [](std::string text) {
                    for (char& ch : text) {
                        ch = ch == '\r' ? '\n' : ch;
                    }
                    return text;
                };
                const std::string message = lines(reference.Message);
                EXPECT_NE(lines(result.Message).find(message), std::string::npos)
                    << name << ": " << Describe(c) << "\n"
                    << result.Message << "\nexpected\n"
                    << message;
            }
        }
    }
}

// Every entry's options and groups have a command-line word, and each
// entry's example runs.
TEST(EntryDoors, EveryEntryIsReachedFromTheCommandLine) {
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        const std::string command =
            "'" + std::string(TARVELIN_CLI_PATH) + "' " + entry.Name + " --help";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string help;
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            help.append(buffer, n);
        }
        EXPECT_EQ(pclose(pipe), 0) << entry.Name;
        for (const TCatalogueOption& option : entry.Options) {
            EXPECT_NE(help.find("--" + option.Key), std::string::npos) << entry.Name << option.Key;
        }
        for (const TCatalogueGroup& group : entry.Groups) {
            EXPECT_NE(help.find("--" + group.Key), std::string::npos) << entry.Name << group.Key;
        }
        for (const TCatalogueMatrix& matrix : entry.Matrices) {
            EXPECT_NE(help.find("--" + matrix.Key), std::string::npos) << entry.Name << matrix.Key;
        }
    }
}

} // namespace

// The same request through every door: each case names an entry, its field
// texts, option texts, groups and matrix, and what must come back (done, or
// refused with a message). Each door turns the case into its own input, runs
// it and reports the status, the message and the report; every door must
// agree with the catalogue's RunAnalysis, the door every other is built on.
//
// The cases live in door_cases.json, which every door reads:
//   - here: the catalogue, the command line (tarvelin-cli) and batch rows;
//   - the desktop program: tests/ui/analysis_form_doors_test.cpp types each
//     case into the entry's form (the worksheet for the dissociation) and
//     presses Compute;
//   - the web page: web/test/core_compare.mjs sends each case to the
//     WebAssembly core's tarvelin_run and compares it with tarvelin-cli
//     (scripts/web-check.sh).
// A new case is one more object in door_cases.json. A new door here is one
// more function of type TDoor in Doors(); a door that offers only some
// entries answers the others with Offered false.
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

#include <nlohmann/json.hpp>

#include "batch/batch_case.h"
#include "batch/batch_csv.h"
#include "catalogue/analysis_catalogue.h"

namespace {

struct TDoorCase {
    std::string Entry;
    std::vector<std::pair<std::string, std::string>> Fields;  // in the entry's order
    std::vector<std::pair<std::string, std::string>> Options; // key, text ("true" for a flag)
    // Each group's instances by the group's key.
    std::map<std::string, std::vector<std::map<std::string, std::string>>> Groups;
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
    request.GroupTexts = c.Groups;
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
    for (const TCatalogueGroup& group : entry.Groups) {
        const auto instances = c.Groups.find(group.Key);
        if (instances == c.Groups.end()) {
            continue;
        }
        for (const auto& instance : instances->second) {
            args += " --" + group.Key;
            for (const TCatalogueField& field : group.Fields) {
                const auto found = instance.find(field.Key);
                args += " '" + (found == instance.end() ? std::string() : found->second) + "'";
            }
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

// The cases, from door_cases.json: a list of objects with "entry", "fields"
// ({key: text} in the entry's order), "options" ({key: text}, "true" for a
// flag), "groups" ({group key: [{field key: text}, ...]}), "matrix" (the
// correlations' CSV text, given as the file r.csv), "status" ("done",
// "bad-input" or "analysis-error") and "refusal" (a part of the message).
// Only "entry", "fields" and "status" are required.
std::vector<TDoorCase> Cases() {
    std::ifstream file(TARVELIN_DOOR_CASES_PATH);
    if (!file) {
        ADD_FAILURE() << "cannot read " << TARVELIN_DOOR_CASES_PATH;
        return {};
    }
    const nlohmann::ordered_json table = nlohmann::ordered_json::parse(file);
    const std::map<std::string, TOutcomeStatus> statuses = {
        {"done", TOutcomeStatus::Done},
        {"bad-input", TOutcomeStatus::BadInput},
        {"analysis-error", TOutcomeStatus::AnalysisError}};
    const auto texts = [](const nlohmann::ordered_json& object) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& [key, text] : object.items()) {
            pairs.emplace_back(key, text.get<std::string>());
        }
        return pairs;
    };
    const nlohmann::ordered_json none = nlohmann::ordered_json::object();
    std::vector<TDoorCase> cases;
    for (const nlohmann::ordered_json& row : table) {
        TDoorCase c;
        c.Entry = row.at("entry").get<std::string>();
        c.Fields = texts(row.at("fields"));
        c.Options = texts(row.value("options", none));
        const nlohmann::ordered_json groups = row.value("groups", none);
        for (const auto& [key, instances] : groups.items()) {
            for (const nlohmann::ordered_json& instance : instances) {
                std::map<std::string, std::string> fields;
                for (const auto& [field, text] : texts(instance)) {
                    fields[field] = text;
                }
                c.Groups[key].push_back(fields);
            }
        }
        c.Correlations = row.value("matrix", "");
        const std::string status = row.at("status").get<std::string>();
        if (statuses.count(status) == 0) {
            ADD_FAILURE() << "unknown status " << status;
            continue;
        }
        c.Status = statuses.at(status);
        c.Refusal = row.value("refusal", "");
        cases.push_back(std::move(c));
    }
    return cases;
}

std::string Describe(const TDoorCase& c) {
    std::string text = c.Entry;
    for (const auto& [key, value] : c.Fields) {
        text += " " + key + "=" + value;
    }
    for (const auto& [key, value] : c.Options) {
        text += " --" + key + "=" + value;
    }
    for (const auto& [key, instances] : c.Groups) {
        text += " (" + std::to_string(instances.size()) + " " + key + ")";
    }
    return text + (c.Correlations.empty() ? "" : " --correlations r.csv");
}

// Every case names its entry's own fields, options and groups, so that a
// misspelt key in the table cannot pass as a refusal of a missing value.
TEST(EntryDoors, EveryCaseUsesItsEntrysKeys) {
    const std::vector<TDoorCase> cases = Cases();
    ASSERT_FALSE(cases.empty());
    for (const TDoorCase& c : cases) {
        const TAnalysisEntry* entry = FindAnalysis(c.Entry);
        ASSERT_NE(entry, nullptr) << c.Entry;
        std::vector<std::string> fields;
        for (const TCatalogueField& field : entry->Fields) {
            fields.push_back(field.Key);
        }
        std::vector<std::string> typed;
        for (const auto& [key, text] : c.Fields) {
            typed.push_back(key);
        }
        EXPECT_EQ(typed, fields) << Describe(c);
        for (const auto& [key, text] : c.Options) {
            bool known = false;
            for (const TCatalogueOption& option : entry->Options) {
                known = known || option.Key == key;
            }
            EXPECT_TRUE(known) << Describe(c) << ": " << key;
        }
        for (const auto& [key, instances] : c.Groups) {
            const TCatalogueGroup* group = nullptr;
            for (const TCatalogueGroup& candidate : entry->Groups) {
                group = candidate.Key == key ? &candidate : group;
            }
            ASSERT_NE(group, nullptr) << Describe(c) << ": " << key;
            for (const auto& instance : instances) {
                for (const auto& [field, text] : instance) {
                    bool known = false;
                    for (const TCatalogueField& described : group->Fields) {
                        known = known || described.Key == field;
                    }
                    EXPECT_TRUE(known) << Describe(c) << ": " << key << "." << field;
                }
            }
        }
        EXPECT_TRUE(c.Correlations.empty() || !entry->Matrices.empty()) << Describe(c);
    }
}

TEST(EntryDoors, EveryDoorGivesTheCataloguesNumbersAndRefusals) {
    const std::vector<TDoorCase> cases = Cases();
    ASSERT_FALSE(cases.empty());
    for (const TDoorCase& c : cases) {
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

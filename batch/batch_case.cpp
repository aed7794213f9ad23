/*
 * Turns the header of a batch file into a layout, a row into an analysis request, and that request
 * into a report or an error text. ReadBatchLayout comes first, CheckBatchRow then fills a row from
 * the layout, and AnalyseBatchRow runs it. Two routes share these functions: the dissociation
 * entry with its eight fixed columns and an option, and another entry whose plan maps column names
 * to targets; a non-null Plan in the layout marks the second. Header errors are thrown as
 * EBatchFileError, while a row's own errors go to its Error, which makes AnalyseBatchRow leave the
 * row alone.
 */
#include "batch/batch_case.h"

#include <algorithm>
#include <exception>

#include "catalogue/group_checks.h"

namespace {

// Changes the letters A to Z alone, whatever the locale; other bytes, such as those of UTF-8 text,
// pass unchanged.
std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

const TAnalysisEntry& BatchEntry() {
    // Looked up once and kept. ReadBatchLayout compares a plan's entry with this one by address,
    // so both must come from the same catalogue object.
    static const TAnalysisEntry* const entry = FindAnalysis(BatchAnalysis);
    return *entry;
}

// The first field of the request that the entry's checks refuse, in field
// order; an empty refusal when every field is accepted.
TRefusal FirstRefusedField(const TAnalysisRequest& request) {
    for (const TCatalogueField& field : BatchEntry().Fields) {
        const auto found = request.FieldTexts.find(field.Key);
        double value = 0;
        // A field absent from the request is checked as empty text. The number the check reads
        // into value is not used; the refusal alone matters here.
        TRefusal refusal =
            CheckCatalogueField(field, found == request.FieldTexts.end() ? "" : found->second, value);
        if (refusal.Refused())
            return refusal;
    }
    return {};
}

// The header of a batch of the plan's entry: each column's target, every
// value either a column or given once.
// The refusal of a header that lacks the columns missing (names separated by
// ", "): with the hint of --value where the batch takes one, and of
// --delimiter when the header looks separated by semicolons.
[[noreturn]] void ThrowMissingColumns(const TCsvRecord& header, const TBatchLayout& layout,
                                      const std::string& missing, char delimiter,
                                      bool takes_values) {
    std::string message = "the header lacks the column(s) " + missing;
    if (takes_values)
        message += " (a value the same for every row may be given once with --value "
                   "NAME=TEXT instead)";
    // One name with a semicolon is enough: a header "Id;PatientX" read with ',' arrives as a
    // single name, so its columns would otherwise just be reported as missing.
    const bool semicolons =
        std::any_of(layout.Names.begin(), layout.Names.end(), [](const std::string& name) {
            return name.find(';') != std::string::npos;
        });
    if (delimiter != ';' && semicolons)
        message += "; the header holds ';': for a file separated by semicolons, use "
                   "--delimiter ';'";
    throw EBatchFileError(header.Line, message);
}

// Resolves each column name to a target through the plan, then sizes the groups and looks for
// missing names. Both steps work on the columns and the given values together, since either may
// supply a value.
TBatchLayout ReadEntryLayout(const TCsvRecord& header, char delimiter,
                             std::shared_ptr<const TBatchPlan> plan, bool check) {
    TBatchLayout layout;
    layout.Names = header.Fields;
    layout.Delimiter = delimiter;
    layout.Plan = plan;
    // A target left at its default has an empty Key, by which FillEntryRequest skips the column.
    // The Id column and names unknown to the plan stay that way.
    layout.Targets.resize(layout.Names.size());
    std::map<std::string, int> columns; // by name
    std::vector<std::string> names;     // every column with a target, and every given value
    for (int column = 0; column < static_cast<int>(layout.Names.size()); ++column) {
        const std::string name = TrimmedField(layout.Names[column]);
        if (name == BatchIdColumn) {
            if (layout.IdColumn >= 0)
                throw EBatchFileError(header.Line, "the column " + name + " appears more than once");
            layout.IdColumn = column;
            continue;
        }
        TBatchTarget target;
        if (check && GivenByControls(*plan, name))
            throw EBatchFileError(header.Line, "the column " + name +
                                                   " is a value that the summaries of --controls "
                                                   "give; leave it out or leave out --controls");
        if (!BatchTargetOf(*plan, name, target))
            continue;
        // The key is the trimmed name, so two headers that differ just in surrounding spaces count
        // as the same column.
        if (!columns.emplace(name, column).second)
            throw EBatchFileError(header.Line, "the column " + name + " appears more than once");
        if (check && plan->Values.count(name) > 0)
            throw EBatchFileError(header.Line, name + " is both a column of the file and given "
                                                      "with --value; give it one way");
        layout.Targets[column] = target;
        names.push_back(name);
    }
    for (const auto& given : plan->Values)
        names.push_back(given.first);
    for (const std::string& name : names) {
        TBatchTarget target;
        BatchTargetOf(*plan, name, target);
        if (!target.Group.empty()) {
            std::size_t& count = layout.GroupCounts[target.Group];
            // The highest index plus one, not the number of names seen: a lone column with Index 2
            // gives a count of 3, so that instances 0 to 2 exist when the row's texts are stored.
            count = std::max(count, target.Index + 1);
        }
    }
    // This return has to follow the group counts, which FillEntryRequest needs even when the
    // header is not checked.
    if (!check)
        return layout;
    std::string missing;
    for (const std::string& name : RequiredBatchNames(*plan, names))
        if (columns.count(name) == 0 && plan->Values.count(name) == 0)
            missing += (missing.empty() ? "" : ", ") + name;
    if (!missing.empty())
        ThrowMissingColumns(header, layout, missing, delimiter, true);
    return layout;
}

// The request of a row of the plan's entry.
void FillEntryRequest(const TBatchLayout& layout, TBatchCase& row) {
    const TBatchPlan& plan = *layout.Plan;
    TAnalysisRequest& request = row.Request;
    // Each row starts from its own copy of the plan's shared request, so texts stored for one row
    // cannot reach another.
    request = plan.Given;
    request.ControlsCsv.clear(); // see AnalyseBatchRow
    row.Plan = layout.Plan;
    // The groups get their full size before any text is stored, because put indexes the instances
    // without a range check.
    for (const auto& [group, count] : layout.GroupCounts)
        request.GroupTexts[group].resize(count);
    auto put = [&request](const TBatchTarget& target, std::string text) {
        if (target.Group.empty())
            request.FieldTexts[target.Key] = std::move(text);
        else
            request.GroupTexts[target.Group][target.Index][target.Key] = std::move(text);
    };
    // Given values go in before the columns, so a column's text replaces a given one at the same
    // target. They are stored as they stand, without the decimal comma conversion below.
    for (const auto& [name, text] : plan.Values) {
        TBatchTarget target;
        if (BatchTargetOf(plan, name, target))
            put(target, text);
    }
    for (std::size_t column = 0; column < layout.Targets.size(); ++column) {
        if (layout.Targets[column].Key.empty())
            continue;
        // The spaces around a cell are the file's layout, not the number's.
        std::string text = TrimmedField(row.Fields[column]);
        const TBatchTarget& target = layout.Targets[column];
        // Text for GroupColumnKey is exempt, so its commas survive. For a field outside the
        // groups, "0,5" goes into the request as "0.5" while TypedTexts keeps the cell as typed
        // for the report.
        if (layout.Decimal == ',' && target.Key != GroupColumnKey &&
            text.find(',') != std::string::npos) {
            if (target.Group.empty())
                row.TypedTexts.emplace_back(target.Key, row.Fields[column]);
            std::replace(text.begin(), text.end(), ',', '.');
        }
        put(target, std::move(text));
    }
}

// The report's input line of a field: " " + its caption before the last
// colon + "= " + the text.
std::string InputLine(const std::string& caption, const std::string& text) {
    // Cuts at the last colon, so earlier ones stay: the caption "Task X: mean:" with the text
    // "0.5" gives " Task X: mean= 0.5". QuoteTypedTexts finds lines by exact equality, so this
    // must match the report's own format to the character.
    std::string name = TrimmedField(caption);
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos)
        name = TrimmedField(name.substr(0, colon));
    return " " + name + "= " + text;
}

// The input lines of the row's report with the values read with a decimal
// comma shown as typed ("= 0,5" where the analysis read 0.5), as the
// dissociation's batch shows them.
void QuoteTypedTexts(TBatchCase& row) {
    for (const auto& [key, typed] : row.TypedTexts) {
        for (const TCatalogueField& field : row.Entry->Fields) {
            if (field.Key != key)
                continue;
            const std::string read = InputLine(field.Caption, row.Request.FieldTexts[key]);
            for (std::string& line : row.Outcome.ReportLines) {
                // Stops where the results begin, so an output line that happens to read the same
                // is not altered.
                if (line == " OUTPUTS:")
                    break;
                // One line is replaced per typed text. If two fields share a caption and both were
                // typed "0,5", the first pass changes the first line, which then no longer
                // matches, and the second pass reaches the other.
                if (line == read) {
                    line = InputLine(field.Caption, typed);
                    break;
                }
            }
        }
    }
}

} // namespace

TBatchLayout ReadBatchLayout(const TCsvRecord& header, char delimiter,
                             std::shared_ptr<const TBatchPlan> plan, bool check) {
    // A plan for the dissociation entry goes on below, with just its Values copied and layout.Plan
    // left null. CheckBatchRow relies on that null to choose the eight-column route.
    if (plan != nullptr && plan->Entry != &BatchEntry())
        return ReadEntryLayout(header, delimiter, std::move(plan), check);
    TBatchLayout layout;
    layout.Names = header.Fields;
    layout.Delimiter = delimiter;
    if (plan != nullptr)
        layout.Given = plan->Values;
    // The array starts as zeros, and 0 is a valid column, so "not found" has to be set explicitly.
    for (int& column : layout.ValueColumn)
        column = -1;
    // Records a column in a slot that is still -1; a slot already holding one means the name
    // occurred before.
    auto claim = [&](int& slot, int column) {
        if (slot >= 0)
            throw EBatchFileError(header.Line,
                                  "the column " + layout.Names[column] + " appears more than once");
        slot = column;
    };
    for (int column = 0; column < static_cast<int>(layout.Names.size()); ++column) {
        const std::string name = TrimmedField(layout.Names[column]);
        for (int field = 0; field < 8; ++field)
            if (name == BatchValueColumns[field])
                claim(layout.ValueColumn[field], column);
        if (name == BatchOptionColumn)
            claim(layout.OptionColumn, column);
        if (name == BatchIdColumn)
            claim(layout.IdColumn, column);
    }
    std::string missing;
    // Going by field rather than by column lists the missing names in worksheet order. Without
    // check, a value may stay neither a column nor given, and CheckBatchRow then reads it as empty
    // text.
    for (int field = 0; field < 8; ++field) {
        const bool given = layout.Given.count(BatchValueColumns[field]) > 0;
        if (check && given && layout.ValueColumn[field] >= 0)
            throw EBatchFileError(header.Line, std::string(BatchValueColumns[field]) +
                                                   " is both a column of the file and given "
                                                   "with --value; give it one way");
        if (check && !given && layout.ValueColumn[field] < 0)
            missing += (missing.empty() ? "" : ", ") + std::string(BatchValueColumns[field]);
    }
    if (!missing.empty())
        ThrowMissingColumns(header, layout, missing, delimiter, plan != nullptr);
    return layout;
}

void CheckBatchRow(const TBatchLayout& layout, TCsvRecord&& record, bool combined_by_default,
                   TBatchCase& row) {
    row.Line = record.Line;
    row.EndOffset = record.EndOffset;
    row.Fields = std::move(record.Fields);
    row.Entry = layout.Plan != nullptr ? layout.Plan->Entry : &BatchEntry();
    const std::size_t width = layout.Names.size();
    // A width mismatch ends the row here, before any cell is read by its column index.
    if (row.Fields.size() != width) {
        row.Error = "The row has " + std::to_string(row.Fields.size()) +
                    " fields where the header has " + std::to_string(width) + ".";
        if (row.Fields.size() > width) {
            // The outputs hold the header's columns; the rest is kept here.
            const std::vector<std::string> beyond(row.Fields.begin() + static_cast<long>(width),
                                                  row.Fields.end());
            // The surplus is copied out before the resize below drops it: with 8 header columns
            // and 10 fields, the last 2 are quoted in the error.
            std::string extra = CsvLine(beyond, layout.Delimiter);
            extra.pop_back();
            row.Error += " Beyond the header: " + extra;
        }
        row.Fields.resize(width);
        return;
    }
    if (layout.Plan != nullptr) {
        FillEntryRequest(layout, row);
        return;
    }
    TAnalysisRequest& request = row.Request;
    for (int field = 0; field < 8; ++field) {
        if (layout.ValueColumn[field] < 0) {
            // Given once on the command line, where a number has a decimal point.
            const auto given = layout.Given.find(BatchValueColumns[field]);
            row.FieldTexts[field] = given == layout.Given.end() ? "" : given->second;
            request.FieldTexts[BatchValueColumns[field]] = row.FieldTexts[field];
            continue;
        }
        row.FieldTexts[field] = row.Fields[layout.ValueColumn[field]];
        // The spaces around a cell are the file's layout, not the number's.
        std::string text = TrimmedField(row.FieldTexts[field]);
        // Works on the trimmed copy, so FieldTexts keeps the cell with its comma and spaces.
        if (layout.Decimal == ',')
            std::replace(text.begin(), text.end(), ',', '.');
        request.FieldTexts[BatchValueColumns[field]] = std::move(text);
    }
    // An empty option cell, or a file without the column, leaves this default standing. Case and
    // surrounding spaces do not matter: " Bayesian " selects false.
    bool combined = combined_by_default;
    if (layout.OptionColumn >= 0) {
        const std::string option = Lowered(TrimmedField(row.Fields[layout.OptionColumn]));
        if (option == "bayesian") {
            combined = false;
        } else if (option == "combined") {
            combined = true;
        } else if (!option.empty()) {
            // The values are checked first, as Compute reads the worksheet.
            const TRefusal refused = FirstRefusedField(request);
            row.Error = refused.Refused() ? refused.Message
                                          : "The option must be \"bayesian\" or \"combined\", "
                                            "not \"" +
                                                row.Fields[layout.OptionColumn] + "\".";
            return;
        }
    }
    request.OptionTexts["combined"] = combined ? "true" : "false";
}

void AnalyseBatchRow(TBatchCase& row) {
    if (!row.Error.empty())
        return;
    std::vector<std::string>& warnings = row.Warnings;
    // The warning callback writes straight into the row through a reference, so the row must stay
    // in place until the run returns.
    const TRunContext context(
        {}, [&warnings](const std::string& text) { warnings.push_back(text); }, nullptr);
    // The raw controls text joins the request just for the run, which limits the copies held to
    // the rows being analysed.
    if (row.Plan != nullptr && row.Plan->Given.UseControls)
        row.Request.ControlsCsv = row.Plan->Given.ControlsCsv;
    // Exceptions stop here and become the row's Error, so one failing row does not end the
    // caller's loop.
    try {
        row.Outcome =
            RunAnalysis(row.Entry != nullptr ? *row.Entry : BatchEntry(), row.Request, context);
    } catch (const std::exception& e) {
        row.Error = e.what();
    } catch (...) {
        row.Error = "The analysis failed.";
    }
    // Swapping with a temporary releases the memory, which clear() need not do. It comes after the
    // catch blocks so that a failed run gives up its copy too.
    std::string().swap(row.Request.ControlsCsv);
    if (!row.Error.empty())
        return;
    if (row.Outcome.Status == TOutcomeStatus::Done) {
        row.Analysed = true;
        QuoteTypedTexts(row);
    } else {
        // A refusal arrives as an outcome that is not Done rather than as an exception; the
        // fallback text keeps Error from being empty when the outcome has no message.
        row.Error = row.Outcome.Message.empty() ? "The analysis failed." : row.Outcome.Message;
    }
}

// Breaks at the start are dropped and a run of them adds at most one space: "A.\r\rB \n" becomes
// "A. B". Double spaces already inside the text are kept.
std::string OneLineMessage(const std::string& message) {
    std::string line;
    for (char c : message) {
        if (c == '\r' || c == '\n') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

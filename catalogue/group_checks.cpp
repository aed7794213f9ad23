// The checks of an entry's groups and matrices.
#include "group_checks.h"

#include <cmath>

#include "analysis/shared/control_data.h"
#include "correlation_matrix_text.h"
#include "plain_number.h"

namespace {

using TInstanceTexts = std::map<std::string, std::string>;

// Checks the repeated groups and the matrices of a request against what the entry declares, and
// fills the checked request with their numbers, texts and names. Keys are checked first, then the
// rule on naming columns, then the groups, and last the matrices, whose expected size depends on
// the group instances already stored. Values come either from typed texts or, when a control
// summary is given, from its columns, with the entry's own tasks first and the group instances
// after them. The first refusal ends the check and may leave the checked request partly filled, so
// it should be used only when nothing was refused.
const std::vector<TInstanceTexts>& Instances(const TAnalysisRequest& request,
                                             const std::string& key) {
    // Static so that a reference can be returned for a key the request lacks; callers can then
    // loop over the result without testing for absence.
    static const std::vector<TInstanceTexts> none;
    const auto found = request.GroupTexts.find(key);
    return found == request.GroupTexts.end() ? none : found->second;
}

// The entry's tasks: the standard deviations among its own fields.
int TaskCount(const TAnalysisEntry& entry) {
    // The count serves as an offset: columns and matrix rows below it belong to the entry's own
    // tasks. An entry with one SD field, such as the deficit's, counts 1.
    int tasks = 0;
    for (const TCatalogueField& field : entry.Fields) {
        if (field.Check == TFieldCheck::PositiveSd) {
            ++tasks;
        }
    }
    return tasks;
}

std::string Lower(const std::string& caption) {
    std::string word = caption;
    for (char& c : word) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold for letters outside ASCII.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word;
}

std::string Counted(std::size_t count, const std::string& caption) {
    // The plural is a bare "s", so a caption has to form its plural that way. With the caption
    // "Task", 1 gives "1 task", and 0 or 3 give "0 tasks" or "3 tasks".
    return std::to_string(count) + " " + Lower(caption) + (count == 1 ? "" : "s");
}

// Checks the number of instances, then reads their fields one instance at a time into
// checked.Groups, adding a name to checked.GroupNames at the same index. Fields that come from
// controls are taken from the summary and skip the text check.
TRefusal CheckGroup(const TAnalysisEntry& entry, const TCatalogueGroup& group,
                    const TAnalysisRequest& request, const TControlSummary* summary,
                    TCheckedRequest& checked) {
    const std::vector<TInstanceTexts>& instances = Instances(request, group.Key);
    const std::size_t count = instances.size();
    if (count < static_cast<std::size_t>(group.MinimumCount)) {
        return {group.Key, "The " + entry.Name + " analysis needs at least " +
                               Counted(static_cast<std::size_t>(group.MinimumCount), group.Caption) +
                               "."};
    }
    // A maximum of 0 means no upper limit.
    if (group.MaximumCount > 0 && count > static_cast<std::size_t>(group.MaximumCount)) {
        return {group.Key, "At most " +
                               Counted(static_cast<std::size_t>(group.MaximumCount), group.Caption) +
                               " are accepted; " + std::to_string(count) + " were given."};
    }
    const std::size_t tasks = static_cast<std::size_t>(TaskCount(entry));
    // Indexing creates the group's entry even when there are no instances, so a checked group is
    // present with an empty list instead of missing.
    std::vector<std::map<std::string, double>>& values = checked.Groups[group.Key];
    std::vector<std::string>& names = checked.GroupNames[group.Key];
    for (std::size_t i = 0; i < count; ++i) {
        std::map<std::string, double> instance;
        for (const TCatalogueField& field : group.Fields) {
            if (summary != nullptr && field.FromControls) {
                // Instances follow the entry's own tasks in the summary: with two tasks, the third
                // instance (i = 2) reads column 4. The calls to at() throw if the summary has
                // fewer columns than that.
                const std::size_t column = tasks + i;
                if (field.Check == TFieldCheck::PositiveSd) {
                    instance[field.Key] = summary->Sds.at(column);
                } else {
                    instance[field.Key] = summary->Means.at(column);
                }
                continue;
            }
            const auto found = instances[i].find(field.Key);
            // A missing field is checked as an empty text, which leaves the decision and the
            // message to the ordinary field check.
            const std::string text = found == instances[i].end() ? "" : found->second;
            double value = 0;
            const TRefusal refusal = CheckCatalogueField(InstanceField(group, i, field), text, value);
            if (refusal.Refused()) {
                return refusal;
            }
            instance[field.Key] = value;
        }
        values.push_back(std::move(instance));
        if (summary != nullptr) {
            names.push_back(summary->Columns.at(tasks + i));
        } else {
            std::string name = group.Caption + " " + std::to_string(i + 1);
            // Lowers the first letter alone, so the caption "Task" names its second instance "task
            // 2". The space and number are already appended, so name[0] exists even for an empty
            // caption.
            name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
            names.push_back(name);
        }
    }
    return {};
}

// The first group's instances in checked (the matrix's order follows them).
std::size_t GroupInstances(const TAnalysisEntry& entry, const TCheckedRequest& checked) {
    // Without groups the matrix covers the entry's own tasks and nothing else.
    if (entry.Groups.empty()) {
        return 0;
    }
    const auto found = checked.Groups.find(entry.Groups.front().Key);
    return found == checked.Groups.end() ? 0 : found->second.size();
}

// Handles a matrix in one of three ways: a table is kept as text, raw control data supplies the
// correlations itself, and otherwise the given text is parsed and compared with the rest of the
// request. It needs the groups and the entry's fields to be in checked already.
TRefusal CheckMatrix(const TAnalysisEntry& entry, const TCatalogueMatrix& matrix,
                     const TAnalysisRequest& request, const TControlSummary* summary,
                     TCheckedRequest& checked) {
    const std::size_t instances = GroupInstances(entry, checked);
    const std::size_t size = static_cast<std::size_t>(TaskCount(entry)) + instances;
    // A text of nothing but blanks is no matrix: a form's empty box, like a
    // command line without the option, gives none.
    const auto text = request.MatrixTexts.find(matrix.Key);
    const bool given = text != request.MatrixTexts.end() &&
                       text->second.find_first_not_of(" \t\r\n") != std::string::npos;
    const auto named = request.MatrixNames.find(matrix.Key);
    // Used to open the messages: the name given with the text if there is one, else the matrix's
    // caption.
    const std::string source = named == request.MatrixNames.end() ? matrix.Caption : named->second;
    std::vector<std::vector<double>> rows;
    if (matrix.Table) {
        // A named but blank table is refused even when the table is optional, because naming it
        // shows that one was meant. Blank text with no name counts as not given.
        if (!given && named != request.MatrixNames.end() && !named->second.empty()) {
            return {matrix.Key, named->second + " is empty: the " + matrix.Caption +
                                    " holds " + matrix.Help + "."};
        }
        if (!given) {
            return matrix.Required
                       ? TRefusal{matrix.Key, "The " + entry.Name + " analysis needs the " +
                                                  matrix.Caption + " (" + matrix.Help + ")."}
                       : TRefusal{};
        }
        // The text is stored unparsed; its contents are not examined here.
        checked.TableTexts[matrix.Key] = text->second;
        checked.MatrixNames[matrix.Key] = named == request.MatrixNames.end() ? "" : named->second;
        return {};
    }
    if (summary != nullptr) {
        if (given) {
            return {matrix.Key, "With raw control data the " + matrix.Caption +
                                    " comes from the controls file; give no other."};
        }
        // An optional matrix matters only together with group instances, so without them the
        // summary's correlations are not passed on.
        if (instances == 0 && !matrix.Required) {
            return {};
        }
        for (std::size_t a = 0; a < size; ++a) {
            // The correlations lie row after row in one flat list: with size 3, row a = 1 covers
            // elements 3 to 5. The summary must hold the same variables in the same order as size
            // counts them.
            rows.emplace_back(summary->Correlations.begin() + static_cast<std::ptrdiff_t>(a * size),
                              summary->Correlations.begin() +
                                  static_cast<std::ptrdiff_t>((a + 1) * size));
        }
        checked.Matrices[matrix.Key] = std::move(rows);
        checked.MatrixNames[matrix.Key] = "";
        return {};
    }
    if (!given) {
        // Group instances make even an optional matrix necessary, since their correlations have no
        // other source without raw control data.
        if (matrix.Required || instances > 0) {
            return {matrix.Key, "The " + entry.Name + " analysis needs the " + matrix.Caption +
                                    " (" + matrix.Help + ")."};
        }
        return {};
    }
    if (instances == 0 && !matrix.Required) {
        return {matrix.Key, "The " + matrix.Caption + " goes with the " +
                                (entry.Groups.empty() ? std::string("group")
                                                      : Lower(entry.Groups.front().Caption)) +
                                "s; none were given."};
    }
    TCorrelationMatrixText read;
    std::string error;
    if (!ReadCorrelationMatrix(text->second, 0, read, error, request.TableFormat)) {
        return {matrix.Key, source + ": " + error + "."};
    }
    // A matrix of the wrong order is told which variables it must hold.
    if (!matrix.OrderFromText && read.Size != static_cast<int>(size)) {
        return {matrix.Key, source + ": the matrix has " + std::to_string(read.Size) +
                                " variables where " + std::to_string(size) + " are expected (" +
                                matrix.Help + ")."};
    }
    // Here the text sets the order itself, so rows are cut by read.Size. The names go under the
    // matrix's own key, not a group's, and the comparison with a typed correlation is not reached.
    if (matrix.OrderFromText) {
        checked.Matrices[matrix.Key].clear();
        for (int a = 0; a < read.Size; ++a) {
            checked.Matrices[matrix.Key].emplace_back(
                read.Values.begin() + static_cast<std::ptrdiff_t>(a * read.Size),
                read.Values.begin() + static_cast<std::ptrdiff_t>((a + 1) * read.Size));
        }
        checked.MatrixNames[matrix.Key] = source;
        if (!read.Names.empty()) {
            checked.GroupNames[matrix.Key] = read.Names;
        }
        return {};
    }
    for (std::size_t a = 0; a < size; ++a) {
        rows.emplace_back(read.Values.begin() + static_cast<std::ptrdiff_t>(a * size),
                          read.Values.begin() + static_cast<std::ptrdiff_t>((a + 1) * size));
    }
    // A correlation typed among the fields is the matrix's first off-diagonal
    // entry: the two must agree.
    for (const TCatalogueField& field : entry.Fields) {
        // The size test comes first because rows[0][1] does not exist for a single variable. The
        // comparison is exact, without tolerance: a typed 0.6 against 0.61 in the matrix is
        // refused.
        if (field.Check == TFieldCheck::Correlation && size >= 2 &&
            rows[0][1] != checked.Values.at(field.Key)) {
            return {matrix.Key, field.Usage + " is " + checked.Texts.at(field.Key) +
                                    " but the correlation of the tasks in " + source + " is " +
                                    PlainNumber(rows[0][1]) + "."};
        }
    }
    // Names in the matrix replace the numbered ones CheckGroup made up. The leading names belong
    // to the entry's tasks and are skipped: with two tasks, the first instance takes
    // read.Names[2].
    if (!read.Names.empty() && !entry.Groups.empty()) {
        std::vector<std::string>& names = checked.GroupNames[entry.Groups.front().Key];
        const std::size_t tasks = static_cast<std::size_t>(TaskCount(entry));
        for (std::size_t c = 0; c < names.size(); ++c) {
            names[c] = read.Names[tasks + c];
        }
    }
    checked.Matrices[matrix.Key] = std::move(rows);
    checked.MatrixNames[matrix.Key] = source;
    return {};
}

} // namespace

// Makes a copy of a group's field whose refusals point to the right instance. With the group
// caption "Task", index 0 and the field caption "Mean:", the caption becomes "Task 1, mean:". The
// key becomes the group's, so a refusal is attached to the group as a whole.
TCatalogueField InstanceField(const TCatalogueGroup& group, std::size_t index,
                              const TCatalogueField& field) {
    TCatalogueField captioned = field;
    std::string caption = field.Caption;
    if (!caption.empty()) {
        caption[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(caption[0])));
    }
    captioned.Caption = group.Caption + " " + std::to_string(index + 1) + ", " + caption;
    captioned.Key = group.Key;
    return captioned;
}

// Lists the named columns group by group, in the order of the instances, which is the order
// CheckGroup later counts on. An instance without a column is passed over here and refused in
// CheckGroupsAndMatrices.
std::vector<std::string> GroupControlColumns(const TAnalysisEntry& entry,
                                             const TAnalysisRequest& request) {
    std::vector<std::string> columns;
    if (!request.UseControls) {
        return columns;
    }
    for (const TCatalogueGroup& group : entry.Groups) {
        for (const TInstanceTexts& instance : Instances(request, group.Key)) {
            const auto found = instance.find(GroupColumnKey);
            if (found != instance.end()) {
                columns.push_back(found->second);
            }
        }
    }
    return columns;
}

std::size_t MinimumControlRows(const TAnalysisEntry& entry, const TAnalysisRequest& request) {
    // Only covariates add to the reader's minimum (its refusal counts them
    // as covariates); a profile's tasks and a regression's predictors are
    // counted by the analysis itself, which refuses too few controls in its
    // own terms (more controls than tasks; k + 2 for k predictors).
    std::size_t covariates = 0;
    for (const TCatalogueGroup& group : entry.Groups) {
        if (group.Key != "covariate") {
            continue;
        }
        for (const TInstanceTexts& instance : Instances(request, group.Key)) {
            // The map's count is 0 or 1, so a covariate adds to the total when it names a column:
            // two such covariates raise the minimum from 3 to 5.
            covariates += instance.count(GroupColumnKey);
        }
    }
    return 3 + covariates;
}

TRefusal CheckGroupsAndMatrices(const TAnalysisEntry& entry, const TAnalysisRequest& request,
                                const TControlSummary* summary, TCheckedRequest& checked) {
    for (const auto& [key, instances] : request.GroupTexts) {
        bool known = false;
        for (const TCatalogueGroup& group : entry.Groups) {
            known = known || group.Key == key;
        }
        // An unknown group with no instances is let through, since it asks for nothing.
        if (!known && !instances.empty()) {
            return {key, "The " + entry.Name + " analysis takes no " + key + "s."};
        }
    }
    for (const auto& [key, text] : request.MatrixTexts) {
        bool known = false;
        for (const TCatalogueMatrix& matrix : entry.Matrices) {
            known = known || matrix.Key == key;
        }
        // Stricter than for groups: an unknown matrix key is refused even if its text is blank.
        if (!known) {
            return {key, "The " + entry.Name + " analysis takes no " + key + "."};
        }
    }
    // The two branches keep one rule from both sides: an instance names a column exactly when raw
    // control data is in use. CheckGroup and MinimumControlRows do not test this themselves.
    if (summary != nullptr) {
        for (const TCatalogueGroup& group : entry.Groups) {
            for (const TInstanceTexts& instance : Instances(request, group.Key)) {
                if (instance.find(GroupColumnKey) == instance.end()) {
                    return {group.Key, "With raw control data each " + Lower(group.Caption) +
                                           " is a column of the controls file: name its column."};
                }
            }
        }
    } else {
        for (const TCatalogueGroup& group : entry.Groups) {
            for (const TInstanceTexts& instance : Instances(request, group.Key)) {
                if (instance.find(GroupColumnKey) != instance.end()) {
                    return {group.Key, "A " + Lower(group.Caption) +
                                           "'s column needs raw control data (a controls file)."};
                }
            }
        }
    }
    for (const TCatalogueGroup& group : entry.Groups) {
        const TRefusal refusal = CheckGroup(entry, group, request, summary, checked);
        if (refusal.Refused()) {
            return refusal;
        }
    }
    // Must follow the loop over the groups: CheckMatrix counts the stored instances, and before
    // that loop it would find none and expect too small a matrix.
    for (const TCatalogueMatrix& matrix : entry.Matrices) {
        const TRefusal refusal = CheckMatrix(entry, matrix, request, summary, checked);
        if (refusal.Refused()) {
            return refusal;
        }
    }
    return {};
}

/*
 * Maps column names to places in a catalogue entry's request and back. TargetOf does the lookup,
 * first among the entry's plain fields and then among its groups, whose column names are made of
 * the capitalized group key, an instance number from 1 and a field key. When the plan uses raw
 * control data, fields marked FromControls are no longer accepted, and a group that has such
 * fields takes a GroupColumnKey column instead. The required names and the check of given values
 * rest on the same rules.
 */
#include "batch/batch_plan.h"

#include <algorithm>

#include "catalogue/group_checks.h"

namespace {

bool Controlled(const TBatchPlan& plan) {
    return plan.Given.UseControls;
}

// The keys of a group instance typed per row or given once: with raw control
// data those the summaries do not give, and the instance's column when some
// are given so.
std::vector<std::string> InstanceKeys(bool controlled, const TCatalogueGroup& group) {
    // For a group with fields A and B where B is FromControls, the keys are A and B without
    // controls, and A and GroupColumnKey with them.
    std::vector<std::string> keys;
    bool summarized = false;
    for (const TCatalogueField& field : group.Fields) {
        if (controlled && field.FromControls)
            summarized = true;
        else
            keys.push_back(field.Key);
    }
    if (summarized)
        keys.push_back(GroupColumnKey);
    return keys;
}

// The instance number that leads rest ("2Value" gives 2 and "Value"); false
// when rest does not begin with a number from 1.
bool LeadingNumber(const std::string& rest, std::size_t& number, std::string& key) {
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    // Six digits at most keep stoul in range, and refusing a leading 0 leaves each instance one
    // spelling.
    if (digits == 0 || digits > 6 || rest[0] == '0')
        return false;
    number = static_cast<std::size_t>(std::stoul(rest.substr(0, digits)));
    key = rest.substr(digits);
    return true;
}

std::string Capitalized(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The target of name in entry, with raw control data or without.
bool TargetOf(const TAnalysisEntry& entry, bool controlled, const std::string& name,
              TBatchTarget& target) {
    for (const TCatalogueField& field : entry.Fields) {
        if (field.Key == name && !(controlled && field.FromControls)) {
            target = {"", 0, field.Key};
            return true;
        }
    }
    for (const TCatalogueGroup& group : entry.Groups) {
        const std::string prefix = Capitalized(group.Key);
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::size_t number = 0;
        std::string key;
        if (!LeadingNumber(name.substr(prefix.size()), number, key))
            continue;
        const std::vector<std::string> keys = InstanceKeys(controlled, group);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            // Column numbers start at 1 and indexes at 0: with group key task, Task2Mean becomes
            // task, 1, Mean.
            target = {group.Key, number - 1, key};
            return true;
        }
    }
    return false;
}

} // namespace

std::string GroupColumnName(const TCatalogueGroup& group, std::size_t index,
                            const std::string& key) {
    // The inverse of the group lookup in TargetOf: index 1 gives the number 2.
    return Capitalized(group.Key) + std::to_string(index + 1) + key;
}

bool BatchTargetOf(const TBatchPlan& plan, const std::string& name, TBatchTarget& target) {
    return TargetOf(*plan.Entry, Controlled(plan), name, target);
}

bool GivenByControls(const TBatchPlan& plan, const std::string& name) {
    TBatchTarget target;
    // True when the name is refused with controls but accepted without them, which tells a value
    // the controls supply from an unknown name.
    return Controlled(plan) && !TargetOf(*plan.Entry, true, name, target) &&
           TargetOf(*plan.Entry, false, name, target);
}

std::vector<std::string> RequiredBatchNames(const TBatchPlan& plan,
                                            const std::vector<std::string>& names) {
    std::vector<std::string> required;
    for (const TCatalogueField& field : plan.Entry->Fields)
        if (!(Controlled(plan) && field.FromControls))
            required.push_back(field.Key);
    for (const TCatalogueGroup& group : plan.Entry->Groups) {
        // The count is the larger of the entry's minimum and the highest instance named, so gaps
        // must be filled: with a minimum of 2 and a name for instance 4, instances 1 to 4 are all
        // required. A negative minimum counts as 0.
        std::size_t count = static_cast<std::size_t>(std::max(0, group.MinimumCount));
        for (const std::string& name : names) {
            TBatchTarget target;
            if (BatchTargetOf(plan, name, target) && target.Group == group.Key)
                count = std::max(count, target.Index + 1);
        }
        for (std::size_t index = 0; index < count; ++index)
            for (const std::string& key : InstanceKeys(Controlled(plan), group))
                required.push_back(GroupColumnName(group, index, key));
    }
    return required;
}

bool ReadGivenValue(const TBatchPlan& plan, const std::string& text, std::string& name,
                    std::string& value, std::string& error) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        error = "--value takes NAME=TEXT (e.g. " +
                (plan.Entry->Fields.empty() ? std::string("Task1Mean")
                                            : plan.Entry->Fields.front().Key) +
                "=100); it was given \"" + text + "\"";
        return false;
    }
    // Splits at the first equals sign, so the text may hold others: A=b=c gives A and b=c. Both
    // are set even when the name is then refused.
    name = text.substr(0, equals);
    value = text.substr(equals + 1);
    TBatchTarget target;
    if (!BatchTargetOf(plan, name, target)) {
        error = "--value " + text + ": " + plan.Entry->Name + " takes no value named \"" + name +
                "\"" +
                (Controlled(plan) ? " (with --controls the controls' summaries give some)" : "") +
                "; see --help for the names";
        return false;
    }
    return true;
}

bool BatchRunsEntry(const TAnalysisEntry& entry) {
    // Compares the first five characters, so the answer is false for each entry whose name starts
    // with power.
    return entry.Name.compare(0, 5, "power") != 0;
}

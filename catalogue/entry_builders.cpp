/*
 * Fills the catalogue's plain structures from arguments, so that an entry can state a field,
 * option or matrix in one call. The builders keep no state and check nothing: a wrong default or
 * range goes into the entry as it is given. TwoTaskFields builds on MakeField, and MatrixValue
 * works at the other end, turning a finished matrix into nested result groups.
 */
#include "entry_builders.h"

#include "input_checks/worksheet_texts.h"

TCatalogueField MakeField(const char* key, const char* caption, const char* accepts,
                          TFieldCheck check, const char* usage, bool from_controls) {
    TCatalogueField field;
    field.Key = key;
    field.Caption = caption;
    field.Accepts = accepts;
    field.Check = check;
    field.Usage = usage;
    field.FromControls = from_controls;
    return field;
}

// The keys, the usage words, FieldCaptions and the tests on the index below all depend on one
// order. A field that moves must move in all four, and in RunDissociation's positional reading as
// well.
std::vector<TCatalogueField> TwoTaskFields() {
    static const char* const keys[InputsShown] = {
        "ControlMeanX",       "ControlSdX", "ControlMeanY", "ControlSdY",
        "ControlCorrelation", "ControlN",   "PatientX",     "PatientY",
    };
    static const char* const usage[InputsShown] = {"MEAN_X", "SD_X", "MEAN_Y",  "SD_Y",
                                                   "R",      "N",    "SCORE_X", "SCORE_Y"};
    std::vector<TCatalogueField> fields;
    for (int field = 0; field < InputsShown; ++field) {
        TFieldCheck check = TFieldCheck::AnyNumber;
        const char* accepts = "a number";
        // Indices 1 and 3 are the SDs, 4 the correlation and 5 the sample size; the means and the
        // patient's scores (0, 2, 6 and 7) keep AnyNumber. The two PositiveSd checks are also what
        // TaskCount counts to find that the entry has two tasks.
        if (field == 1 || field == 3) {
            check = TFieldCheck::PositiveSd;
            accepts = "a number greater than 0";
        } else if (field == 4) {
            check = TFieldCheck::Correlation;
            accepts = "a number between -1 and 1";
        } else if (field == 5) {
            check = TFieldCheck::SampleSize;
            accepts = "a whole number greater than 2";
        }
        fields.push_back(
            MakeField(keys[field], FieldCaptions[field], accepts, check, usage[field], field < 6));
    }
    return fields;
}

TAnalysisOutcome BadInput(const std::string& key, const std::string& message) {
    TAnalysisOutcome outcome;
    outcome.Status = TOutcomeStatus::BadInput;
    outcome.BadKey = key;
    outcome.Message = message;
    return outcome;
}

TCatalogueOption MakeChoice(const char* key, const char* caption, const char* help,
                            std::vector<TOptionChoice> choices, const char* default_value,
                            const char* value_name) {
    TCatalogueOption option;
    option.Key = key;
    option.Caption = caption;
    option.Help = help;
    option.Kind = TOptionKind::Choice;
    option.Choices = std::move(choices);
    option.Default = default_value;
    option.ValueName = value_name;
    return option;
}

// The default is a text, like one a user would type, while the limits are numbers; nothing here
// compares them, so the caller must keep the default within the range.
TCatalogueOption MakeNumeric(const char* key, const char* caption, const char* help,
                             TOptionKind kind, const char* default_value, double minimum,
                             double maximum, const char* value_name,
                             std::vector<TOptionCondition> only_when) {
    TCatalogueOption option;
    option.Key = key;
    option.Caption = caption;
    option.Help = help;
    option.Kind = kind;
    option.Default = default_value;
    option.Minimum = minimum;
    option.Maximum = maximum;
    option.ValueName = value_name;
    option.OnlyWhen = std::move(only_when);
    return option;
}

TCatalogueMatrix CorrelationsMatrix(const std::string& contents, const std::string& example_text) {
    TCatalogueMatrix matrix;
    matrix.Key = "correlations";
    matrix.Caption = "correlation matrix";
    // CheckMatrix puts this help in brackets inside its messages, so contents should be a phrase
    // without a final full stop.
    matrix.Help = contents + "; an optional first line of names";
    matrix.ExampleText = example_text;
    return matrix;
}

TResultValue MatrixValue(const std::string& key, const std::vector<double>& values,
                         const std::vector<std::string>& names) {
    const std::size_t size = names.size();
    std::vector<TResultValue> rows;
    // A row is written when all its values are there. With 3 names and 7 values, rows 0 and 1 need
    // 3 and 6 and are kept, while row 2 needs 9 and is left out, so nothing is read past the end.
    for (std::size_t a = 0; a < size && (a + 1) * size <= values.size(); ++a) {
        std::vector<TResultValue> row;
        for (std::size_t b = 0; b < size; ++b) {
            row.push_back(NumberValue(names[b], values[a * size + b]));
        }
        rows.push_back(GroupValue(names[a], std::move(row)));
    }
    return GroupValue(key, std::move(rows));
}

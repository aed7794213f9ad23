/*
 * Turns a patient case into the JSON text of a case file and back. Writing builds one document
 * from nested helpers, and reading takes it apart with helpers that mirror them, so the member
 * names and the kind names are literals that must agree on both sides. ReadCaseFile tests the
 * encoding, then the JSON syntax, the format name and the version before it reads any content. The
 * reading helpers throw ECaseFileFault at the first fault, with a text built up from the place
 * passed down in "where", and ReadCaseFile turns it into an error message and false.
 */
#include "case/case_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "file_io/text_encoding.h"

using nlohmann::json;

namespace {

// Written into each file and compared on reading: with another text here, files written before the
// change would be refused.
constexpr const char* FormatName = "tarvelin-case";

// A fault of the file, described by where it is and what is wrong.
struct ECaseFileFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// JSON has no way to write NaN or an infinity, so both become null. ReadNumber turns null into
// NaN, so 1.5 comes back as 1.5 but an infinity comes back as NaN.
json NumberJson(double value) {
    return std::isfinite(value) ? json(value) : json(nullptr);
}

// Calls itself for the members of a group. A new kind needs a case here and a branch with the same
// kind name in ReadResult, which refuses names it does not know.
json ResultJson(const TResultValue& value) {
    // The double braces make an object with one member; with single braces the library would build
    // a two-element list.
    json out = {{"key", value.Key}};
    switch (value.Kind) {
    case TResultKind::Number:
        out["kind"] = "number";
        out["value"] = NumberJson(value.Number);
        break;
    case TResultKind::Integer:
        out["kind"] = "integer";
        out["value"] = value.Integer;
        break;
    case TResultKind::Text:
        out["kind"] = "text";
        out["value"] = value.Text;
        break;
    case TResultKind::Flag:
        out["kind"] = "flag";
        out["value"] = value.Flag;
        break;
    case TResultKind::Interval:
        out["kind"] = "interval";
        // An interval keeps its lower bound in Number, the field a plain number uses, and either
        // bound may be null on its own.
        out["lower"] = NumberJson(value.Number);
        out["upper"] = NumberJson(value.Upper);
        break;
    case TResultKind::Group: {
        out["kind"] = "group";
        json members = json::array();
        for (const TResultValue& member : value.Members) {
            members.push_back(ResultJson(member));
        }
        out["members"] = members;
        break;
    }
    }
    return out;
}

json InputsJson(const TAnalysisRequest& request) {
    json groups = json::object();
    for (const auto& [key, instances] : request.GroupTexts) {
        json list = json::array();
        for (const auto& instance : instances) {
            list.push_back(instance);
        }
        groups[key] = list;
    }
    // The separator is a single char, which the library would store as a number (44 for a comma),
    // so it is made a one-character string first.
    return {{"fields", request.FieldTexts},
            {"options", request.OptionTexts},
            {"groups", groups},
            {"matrices", request.MatrixTexts},
            {"matrix_files", request.MatrixNames},
            {"decimal_separator", std::string(1, request.DecimalSeparator)}};
}

// Reading: every member is looked up and type-checked, and a fault names
// where it is.

const json& Member(const json& object, const char* key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) {
        throw ECaseFileFault(where + " has no \"" + key + "\"");
    }
    // The reference points into the parsed document and holds only as long as that does;
    // ReadCaseFile keeps the document until all the reading is done.
    return *found;
}

// The type is tested before get, whose own exception would reach ReadCaseFile without the place
// and be reported there as a value out of range. Object and Array follow the same pattern.
std::string Text(const json& object, const char* key, const std::string& where) {
    const json& value = Member(object, key, where);
    if (!value.is_string()) {
        throw ECaseFileFault("\"" + std::string(key) + "\" of " + where + " is not a text");
    }
    return value.get<std::string>();
}

const json& Object(const json& object, const char* key, const std::string& where) {
    const json& value = Member(object, key, where);
    if (!value.is_object()) {
        throw ECaseFileFault("\"" + std::string(key) + "\" of " + where + " is not an object");
    }
    return value;
}

const json& Array(const json& object, const char* key, const std::string& where) {
    const json& value = Member(object, key, where);
    if (!value.is_array()) {
        throw ECaseFileFault("\"" + std::string(key) + "\" of " + where + " is not a list");
    }
    return value;
}

std::map<std::string, std::string> TextMap(const json& object, const std::string& where) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : object.items()) {
        if (!value.is_string()) {
            throw ECaseFileFault("\"" + key + "\" of " + where + " is not a text");
        }
        out[key] = value.get<std::string>();
    }
    return out;
}

std::vector<std::string> TextList(const json& list, const std::string& where) {
    std::vector<std::string> out;
    for (const json& item : list) {
        if (!item.is_string()) {
            throw ECaseFileFault(where + " holds something other than text");
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

// Accepts whole numbers as well as fractions, so 5 reads as 5.0; null is the one non-number
// allowed, being what NumberJson writes for a value that is not finite.
double ReadNumber(const json& value, const std::string& where) {
    if (value.is_null()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (!value.is_number()) {
        throw ECaseFileFault(where + " is not a number");
    }
    return value.get<double>();
}

// Results nest as groups of groups a few levels deep at most; a file that
// nests them deeper is not one the program wrote (and reading it would only
// recurse further).
constexpr int DeepestGroup = 16;

// A result listed directly in an analysis has depth 0 and each group adds one, so members at depth
// 16 are still read and one at depth 17 is a fault.
TResultValue ReadResult(const json& item, const std::string& where, int depth = 0) {
    if (depth > DeepestGroup) {
        throw ECaseFileFault(where + " nests its groups too deep");
    }
    if (!item.is_object()) {
        throw ECaseFileFault(where + " is not an object");
    }
    TResultValue out;
    out.Key = Text(item, "key", where);
    const std::string kind = Text(item, "kind", where);
    // Until the key is read a fault can give only the position; from here on it gives both, as in:
    // result 2 of analysis 1 ("P").
    const std::string named = where + " (\"" + out.Key + "\")";
    if (kind == "number") {
        out.Kind = TResultKind::Number;
        out.Number = ReadNumber(Member(item, "value", named), named);
    } else if (kind == "integer") {
        const json& value = Member(item, "value", named);
        // True for signed and unsigned whole numbers but not for 3.0. A number too large even for
        // 64 unsigned bits, such as 18446744073709551616, is parsed as floating point and so is
        // refused here as well.
        if (!value.is_number_integer()) {
            throw ECaseFileFault(named + " is not a whole number");
        }
        // A whole number beyond the signed 64-bit range (an unsigned
        // 18446744073709551615) would wrap around to a negative count.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw ECaseFileFault(named + " is a whole number out of range");
        }
        out.Kind = TResultKind::Integer;
        out.Integer = value.get<std::int64_t>();
    } else if (kind == "text") {
        out.Kind = TResultKind::Text;
        out.Text = Text(item, "value", named);
    } else if (kind == "flag") {
        const json& value = Member(item, "value", named);
        if (!value.is_boolean()) {
            throw ECaseFileFault(named + " is not true or false");
        }
        out.Kind = TResultKind::Flag;
        out.Flag = value.get<bool>();
    } else if (kind == "interval") {
        out.Kind = TResultKind::Interval;
        out.Number = ReadNumber(Member(item, "lower", named), named);
        out.Upper = ReadNumber(Member(item, "upper", named), named);
    } else if (kind == "group") {
        out.Kind = TResultKind::Group;
        const json& members = Array(item, "members", named);
        for (std::size_t k = 0; k < members.size(); ++k) {
            // The place grows with each level and counts members from 1, so a fault deep inside
            // names the whole chain of groups that leads to it.
            out.Members.push_back(
                ReadResult(members[k], named + " member " + std::to_string(k + 1), depth + 1));
        }
    } else {
        throw ECaseFileFault(named + " is of an unknown kind \"" + kind + "\"");
    }
    return out;
}

// The counterpart of InputsJson. All six members must be present even when they are empty; an
// absent one is a fault, not an empty default.
TAnalysisRequest ReadInputs(const json& inputs, const std::string& where) {
    TAnalysisRequest request;
    request.FieldTexts = TextMap(Object(inputs, "fields", where), where + "'s fields");
    request.OptionTexts = TextMap(Object(inputs, "options", where), where + "'s options");
    for (const auto& [key, list] : Object(inputs, "groups", where).items()) {
        if (!list.is_array()) {
            throw ECaseFileFault("group \"" + key + "\" of " + where + " is not a list");
        }
        // Looking the key up creates its entry before the loop, so a group with an empty list is
        // kept as a group with no instances.
        auto& instances = request.GroupTexts[key];
        for (const json& instance : list) {
            if (!instance.is_object()) {
                throw ECaseFileFault("group \"" + key + "\" of " + where + " holds a non-object");
            }
            instances.push_back(TextMap(instance, "group \"" + key + "\" of " + where));
        }
    }
    request.MatrixTexts = TextMap(Object(inputs, "matrices", where), where + "'s matrices");
    request.MatrixNames = TextMap(Object(inputs, "matrix_files", where), where + "'s matrix files");
    const std::string separator = Text(inputs, "decimal_separator", where);
    // The size counts bytes: a comma passes, while an empty text or a character of several UTF-8
    // bytes is refused. The test must come before separator[0] is taken.
    if (separator.size() != 1) {
        throw ECaseFileFault("the decimal separator of " + where + " is not one character");
    }
    request.DecimalSeparator = separator[0];
    return request;
}

// The header and the report are taken as the stored text and are not rebuilt from the inputs or
// the results, so nothing here checks that they agree.
TCaseAnalysis ReadAnalysis(const json& item, const std::string& where) {
    if (!item.is_object()) {
        throw ECaseFileFault(where + " is not an object");
    }
    TCaseAnalysis out;
    out.Entry = Text(item, "analysis", where);
    out.Source = Text(item, "source", where);
    out.Description = Text(item, "description", where);
    out.Time = Text(item, "time", where);
    out.ProgramVersion = Text(item, "program_version", where);
    out.Header = Text(item, "header", where);
    out.Inputs = ReadInputs(Object(item, "inputs", where), where);
    out.Notes = TextList(Array(item, "notes", where), "the notes of " + where);
    const json& results = Array(item, "results", where);
    for (std::size_t k = 0; k < results.size(); ++k) {
        out.Results.push_back(ReadResult(results[k], "result " + std::to_string(k + 1) + " of " + where));
    }
    out.Report = TextList(Array(item, "report", where), "the report of " + where);
    return out;
}

} // namespace

std::string CaseFileText(const TPatientCase& patient_case) {
    json analyses = json::array();
    for (const TCaseAnalysis& analysis : patient_case.Analyses) {
        json results = json::array();
        for (const TResultValue& value : analysis.Results) {
            results.push_back(ResultJson(value));
        }
        // A braced list whose items are all pairs starting with a text becomes an object, so each
        // item here must stay a name and a value.
        analyses.push_back({{"analysis", analysis.Entry},
                            {"source", analysis.Source},
                            {"description", analysis.Description},
                            {"time", analysis.Time},
                            {"program_version", analysis.ProgramVersion},
                            {"header", analysis.Header},
                            {"inputs", InputsJson(analysis.Inputs)},
                            {"notes", analysis.Notes},
                            {"results", results},
                            {"report", analysis.Report}});
    }
    // The library's default object sorts its members by name, so the file does not follow the
    // order written here; the reader finds members by name and does not depend on it.
    const json document = {{"format", FormatName},
                           {"version", CaseFileVersion},
                           {"identifier", patient_case.Identifier},
                           {"session_date", patient_case.SessionDate},
                           {"notes", patient_case.Notes},
                           {"analyses", analyses}};
    // Text that is not valid UTF-8 (a report in a regional 8-bit encoding)
    // is kept with its bytes replaced rather than refused.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// On false, error holds a full sentence for the user and patient_case is as it was before the
// call; on true, error is left untouched.
bool ReadCaseFile(const std::string& text, TPatientCase& patient_case, std::string& error) {
    // The program writes its case files in UTF-8; a file in another encoding
    // (one re-saved by an editor in a regional 8-bit encoding) is not damaged
    // but unreadable as it stands, and says so.
    if (const std::size_t bad = FirstInvalidUtf8(text); bad != std::string::npos) {
        // The position found counts from 0 and the message from 1, so a bad first byte is reported
        // as byte 1.
        error = "The file is not a case file in UTF-8: byte " + std::to_string(bad + 1) +
                " is not UTF-8 text (was the file saved again in another encoding?).";
        return false;
    }
    // The last argument turns the parser's exceptions off: bad syntax gives a discarded value,
    // tested next, which is why this call can stand outside the try block.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "It is not a complete JSON document (damaged or cut short).";
        return false;
    }
    try {
        // The order matters: the lookup with [] on a constant document is undefined when the
        // member is missing, so contains has to be tested first.
        if (!document.is_object() || !document.contains("format") ||
            document["format"] != FormatName) {
            throw ECaseFileFault("it is not a Tarvelin case file");
        }
        const json& version = Member(document, "version", "the file");
        // Refuses 2.0, 0 and -1, and also a whole number above 1000000, which therefore counts as
        // damage and not as a newer version.
        if (!version.is_number_integer() ||
            (version.is_number_unsigned() && version.get<std::uint64_t>() > 1000000u) ||
            version.get<long long>() < 1) {
            throw ECaseFileFault("its version number is not a whole number from 1");
        }
        // Tested before any content is read, since a newer layout could otherwise look like
        // damage. The error is set directly because a thrown fault would get the "damaged"
        // wording.
        if (version.get<long long>() > CaseFileVersion) {
            error = "It was written by a newer version of Tarvelin (case file version " +
                    std::to_string(version.get<long long>()) + "); this version reads up to " +
                    std::to_string(CaseFileVersion) + ".";
            return false;
        }
        // Filled apart from the caller's case and moved into it only after the last analysis has
        // been read, so a fault in analysis 3 does not leave the caller with the first two.
        TPatientCase read;
        read.Identifier = Text(document, "identifier", "the file");
        read.SessionDate = Text(document, "session_date", "the file");
        read.Notes = Text(document, "notes", "the file");
        const json& analyses = Array(document, "analyses", "the file");
        for (std::size_t k = 0; k < analyses.size(); ++k) {
            read.Analyses.push_back(ReadAnalysis(analyses[k], "analysis " + std::to_string(k + 1)));
        }
        patient_case = std::move(read);
        return true;
    } catch (const ECaseFileFault& fault) {
        // The fault texts carry no closing period because they are set into this sentence, for
        // example: The case file is damaged: analysis 2 has no "time".
        error = "The case file is damaged: " + std::string(fault.what()) + ".";
        return false;
    } catch (const json::exception&) {
        // Takes what the JSON library itself throws past the type checks above; without this
        // branch such an exception would leave the function instead of becoming false.
        error = "The case file is damaged: a value is out of range.";
        return false;
    }
}

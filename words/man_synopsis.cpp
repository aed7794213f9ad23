/*
 * Builds roff text from the catalogue in memory and splices it into a page at its first marker;
 * catalogue names and usages are escaped, the macros around them are not.
 */
#include "man_synopsis.h"

#include "catalogue/analysis_catalogue.h"

namespace {

// A word in roff: a minus sign as "\-" (a hyphen would not paste).
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '-') {
            out += "\\-";
        } else if (c == '\\') {
            // A bare backslash would start a roff escape; "\e" prints one.
            out += "\\e";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string CatalogueSynopsis() {
    std::string out;
    for (const TAnalysisEntry& entry : AnalysisCatalogue()) {
        std::string values;
        for (const TCatalogueField& field : entry.Fields) {
            values += (values.empty() ? "" : " ") + Roff(field.Usage);
        }
        out += ".B tarvelin\\-cli " + Roff(entry.Name) + "\n.RI [ options ]\n";
        // Without arguments, .I would apply to the input line after it.
        if (!values.empty()) {
            out += ".I " + values + "\n";
        }
        out += ".br\n";
    }
    return out;
}

bool ManPageWithSynopsis(const std::string& page, std::string& out) {
    // The newline belongs to the match, so a marker ending the page without one is not found.
    const std::string marker = std::string(SynopsisMarker) + "\n";
    const std::size_t at = page.find(marker);
    if (at == std::string::npos) {
        return false;
    }
    out = page.substr(0, at) + CatalogueSynopsis() + page.substr(at + marker.size());
    return true;
}

// The alternative hypothesis of a single-case test: which side of the
// controls the patient is expected on.
#pragma once

#include <string>

enum class TAlternative {
    Less,     // the patient below the controls (or X below Y for a difference)
    Greater,  // the patient above the controls
    TwoSided, // either side: twice the smaller tail
};

// "less", "greater", "two-sided".
inline const char* AlternativeName(TAlternative alternative) {
    switch (alternative) {
    case TAlternative::Less:
        return "less";
    case TAlternative::Greater:
        return "greater";
    case TAlternative::TwoSided:
        return "two-sided";
    }
    return "";
}

// The alternative named by text; false when text names none.
inline bool AlternativeFromName(const std::string& text, TAlternative& alternative) {
    for (TAlternative a : {TAlternative::Less, TAlternative::Greater, TAlternative::TwoSided}) {
        if (text == AlternativeName(a)) {
            alternative = a;
            return true;
        }
    }
    return false;
}

// The p value's label in a report: "p (one-tailed, less)", "p (one-tailed,
// greater)" or "p (two-tailed)".
inline std::string PLabel(TAlternative alternative) {
    switch (alternative) {
    case TAlternative::Less:
        return "p (one-tailed, less)";
    case TAlternative::Greater:
        return "p (one-tailed, greater)";
    case TAlternative::TwoSided:
        return "p (two-tailed)";
    }
    return "p";
}

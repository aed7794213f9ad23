// Reading a run's named results back as numbers and texts, for the
// entries' pictures: a result that is missing or of another kind reads as
// the fallback (a number) or an empty text.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "result_value.h"

// A number, a whole number, or an interval's lower limit.
inline double ResultNumber(const std::vector<TResultValue>& values, const std::string& key,
                           double fallback = NAN) {
    const TResultValue* v = FindResult(values, key);
    if (v == nullptr) {
        return fallback;
    }
    switch (v->Kind) {
    case TResultKind::Number:
    case TResultKind::Interval:
        return v->Number;
    case TResultKind::Integer:
        return static_cast<double>(v->Integer);
    default:
        return fallback;
    }
}

// An interval's upper limit.
inline double ResultUpper(const std::vector<TResultValue>& values, const std::string& key) {
    const TResultValue* v = FindResult(values, key);
    return v != nullptr && v->Kind == TResultKind::Interval ? v->Upper : NAN;
}

inline std::string ResultText(const std::vector<TResultValue>& values, const std::string& key) {
    const TResultValue* v = FindResult(values, key);
    return v != nullptr && v->Kind == TResultKind::Text ? v->Text : std::string();
}

// The members of the group key; nullptr when there is no such group.
inline const std::vector<TResultValue>* ResultGroup(const std::vector<TResultValue>& values,
                                                    const std::string& key) {
    const TResultValue* v = FindResult(values, key);
    return v != nullptr && v->Kind == TResultKind::Group ? &v->Members : nullptr;
}

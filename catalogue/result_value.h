// A named result of an analysis in a form every front-end can show or
// serialize without knowing the analysis: a number, a whole number, a text, a
// yes/no, an interval [lo, hi], or a group of named values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/negative_zero.h"

enum class TResultKind { Number, Integer, Text, Flag, Interval, Group };

struct TResultValue {
    std::string Key; // PascalCase, e.g. "PValue", "ZInterval", "Inputs"
    TResultKind Kind = TResultKind::Number;
    double Number = 0;                 // Number; Interval: the lower limit
    double Upper = 0;                  // Interval: the upper limit
    std::int64_t Integer = 0;          // Integer
    std::string Text;                  // Text
    bool Flag = false;                 // Flag
    std::vector<TResultValue> Members; // Group, in order
};

inline TResultValue NumberValue(std::string key, double value) {
    TResultValue v;
    v.Key = std::move(key);
    v.Kind = TResultKind::Number;
    v.Number = WithoutNegativeZero(value);
    return v;
}

inline TResultValue IntegerValue(std::string key, std::int64_t value) {
    TResultValue v;
    v.Key = std::move(key);
    v.Kind = TResultKind::Integer;
    v.Integer = value;
    return v;
}

inline TResultValue TextValue(std::string key, std::string text) {
    TResultValue v;
    v.Key = std::move(key);
    v.Kind = TResultKind::Text;
    v.Text = std::move(text);
    return v;
}

inline TResultValue FlagValue(std::string key, bool flag) {
    TResultValue v;
    v.Key = std::move(key);
    v.Kind = TResultKind::Flag;
    v.Flag = flag;
    return v;
}

inline TResultValue IntervalValue(std::string key, double lower, double upper) {
    TResultValue v;
    v.Key = std::move(key);
    v.Kind = TResultKind::Interval;
    v.Number = WithoutNegativeZero(lower);
    v.Upper = WithoutNegativeZero(upper);
    return v;
}

inline TResultValue GroupValue(std::string key, std::vector<TResultValue> members) {
    TResultValue v;
    v.Key = std::move(key);
    v.Kind = TResultKind::Group;
    v.Members = std::move(members);
    return v;
}

// The member of group (or of a list) named key; nullptr when there is none.
inline const TResultValue* FindResult(const std::vector<TResultValue>& values,
                                      const std::string& key) {
    for (const TResultValue& v : values) {
        if (v.Key == key) {
            return &v;
        }
    }
    return nullptr;
}

// The alternative hypothesis of a single-case test.
#pragma once

enum class TAlternative {
    Less,     // the patient lies below the controls (or X below Y)
    Greater,  // above
    TwoSided, // either way: twice the smaller tail, at most 1
};

// "less", "greater", "two-sided".
const char* AlternativeName(TAlternative alternative);

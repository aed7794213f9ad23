/*
 * Turns an alternative into its word; a value outside the enum also gives "two-sided".
 */
#include "test_alternative.h"

const char* AlternativeName(TAlternative alternative) {
    switch (alternative) {
    case TAlternative::Less:
        return "less";
    case TAlternative::Greater:
        return "greater";
    case TAlternative::TwoSided:
        break;
    }
    return "two-sided";
}

// Argument checks of the distribution library and the texts of their messages.
#include "argument_checks.h"

#include "number_format.h"

// A text that ends in a blank is the first half of a message and expects Check_bound to append the
// bound; the others are complete and suit Fail_if. A new bound id therefore needs its text here
// and its comparison in Check_bound.
std::string Message_text(int id) {
    switch (id) {
    case Id_lower_limit_1:
        return "The first parameter must be greater than ";
    case Id_inclusive_lower_limit_1:
        return "The first argument must not be less than ";
    case Id_upper_limit_1:
        return "The first parameter must be less than ";
    case Id_whole_number_1:
        return "The first parameter must be a whole number";
    case Id_lower_limit_2:
        return "The second parameter must be greater than ";
    case Id_inclusive_lower_limit_2:
        return "The second parameter must not be less than ";
    case Id_upper_limit_2:
        return "The second parameter must be less than ";
    case Id_whole_number_2:
        return "The second parameter must be a whole number";
    case Id_lower_limit_3:
        return "The third parameter must be greater than ";
    case Id_inclusive_lower_limit_3:
        return "The third parameter must not be less than ";
    case Id_upper_limit_3:
        return "The third parameter must be less than ";
    case Id_whole_number_3:
        return "The third parameter must be a whole number";
    case Id_inclusive_upper_limit:
        return "The probability must not be greater than ";
    case Id_argument_too_large:
        return "An argument of the incomplete gamma function is greater than 2147483647";
    case Id_mean_undefined:
        return "The mean of this distribution does not exist";
    case Id_variance_undefined:
        return "The variance of this distribution does not exist";
    default:
        return "";
    }
}

// condition describes the failure, the reverse of the requirements in Check_bound. The result is
// true whenever there is one, so a call can also stand inside an expression.
bool Fail_if(bool condition, int id) {
    if (condition) {
        throw EDomainError(Message_text(id));
    }
    return true;
}

// Each requirement is written positively so that a NaN value, which compares
// false with everything, fails it.
bool Check_bound(int id, long double value, long double bound) {
    // An id without a comparison below keeps this true and passes for every value;
    // Id_whole_number_1, for example, checks nothing here and belongs with Fail_if.
    bool satisfied = true;
    switch (id) {
    case Id_lower_limit_1:
    case Id_lower_limit_2:
    case Id_lower_limit_3:
        // The bound itself is refused here: 0 against a lower limit of 0 throws, while the
        // inclusive ids below accept it.
        satisfied = value > bound;
        break;
    case Id_inclusive_lower_limit_1:
    case Id_inclusive_lower_limit_2:
    case Id_inclusive_lower_limit_3:
        satisfied = value >= bound;
        break;
    case Id_upper_limit_1:
    case Id_upper_limit_2:
    case Id_upper_limit_3:
        satisfied = value < bound;
        break;
    case Id_inclusive_upper_limit:
        satisfied = value <= bound;
        break;
    default:
        break;
    }
    if (!satisfied) {
        throw EDomainError(Message_text(id) + Number_text(bound));
    }
    return true;
}

// Argument checks of the distribution library and the error they raise.
//
// Every domain failure of the library is an EArgumentError whose message is
// the text of a numeric message id, followed, for Check_bound, by the bound
// that was violated (never the offending value).
#pragma once

#include <stdexcept>
#include <string>

// An argument refused: by the library's own checks (EDomainError below), or
// by an analysis that says in the user's terms which value it cannot take.
class EArgumentError : public std::runtime_error {
public:
    explicit EArgumentError(const std::string& message) : std::runtime_error(message) {}
};

// A domain failure inside the library (raised by Fail_if, Check_bound and the
// distributions' own checks). Its message speaks of the function's arguments,
// not of the user's values, so a front-end puts a line in the user's terms
// before it.
class EDomainError : public EArgumentError {
public:
    using EArgumentError::EArgumentError;
};

// Message ids and the conditions they report.
enum : int {
    Id_lower_limit_1 = 1301,           // value <= bound (also: shape of Gamma_p)
    Id_inclusive_lower_limit_1 = 1302, // value < bound (x of Gamma_p, quantile p)
    Id_upper_limit_1 = 1303,           // value >= bound
    Id_whole_number_1 = 1304,          // not a whole number
    Id_lower_limit_2 = 1305,
    Id_inclusive_lower_limit_2 = 1306,
    Id_upper_limit_2 = 1307,
    Id_whole_number_2 = 1308,
    Id_lower_limit_3 = 1309,
    Id_inclusive_lower_limit_3 = 1310,
    Id_upper_limit_3 = 1311,
    Id_whole_number_3 = 1312,
    Id_inclusive_upper_limit = 1315,   // value > bound (quantile p)
    Id_argument_too_large = 1361,      // an argument of Gamma_p exceeds 2147483647
    Id_mean_undefined = 1362,
    Id_variance_undefined = 1363,
};

// The program's table of message texts; an id the table does not hold yields "".
std::string Message_text(int id);

// Raises EArgumentError(Message_text(id)) when condition holds; otherwise true.
bool Fail_if(bool condition, int id);

// Compares value with bound as the id requires (see the enum above); on failure
// raises EArgumentError(Message_text(id) + Number_text(bound)). A NaN value
// never satisfies a requirement. Returns true when it did not raise.
bool Check_bound(int id, long double value, long double bound);

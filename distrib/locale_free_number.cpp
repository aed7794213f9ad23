/*
 * Converts floating-point numbers to text and back with a decimal point, whatever the C library's
 * locale. For output, a printf format is split into a TConversion, which Format renders with its
 * sign, padding and surrounding text. For input, a grammar check comes first and the library
 * parser runs only on text that passes it. The shortest form joins the two directions, printing
 * with more and more digits until the text reads back equal. One compile-time switch selects
 * std::to_chars and std::from_chars, or snprintf and a stream in the classic locale.
 */
#include "locale_free_number.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <version>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#include <charconv>
#define TARVELIN_CHARCONV 1
#else
#define TARVELIN_CHARCONV 0
#endif

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether text fits the grammar of ReadCNumber.
bool FitsGrammar(std::string_view text) {
    // This gate is narrower than the parsers behind it: from_chars would also take "inf" and
    // "nan", and a stream would skip leading blanks and take a '+'.
    std::size_t i = 0;
    const std::size_t size = text.size();
    if (i < size && text[i] == '-')
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < size; ++i) {
        // ".5" and "5." both pass; a second point ends the loop and is then refused as not being
        // an exponent letter.
        if (IsDigit(text[i]))
            digit = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digit)
        return false;
    if (i == size)
        return true;
    if (text[i] != 'e' && text[i] != 'E')
        return false;
    ++i;
    if (i < size && (text[i] == '+' || text[i] == '-'))
        ++i;
    // An exponent needs a digit, so "1e" and "1e+" fail here.
    if (i == size)
        return false;
    for (; i < size; ++i) {
        if (!IsDigit(text[i]))
            return false;
    }
    return true;
}

// One printf conversion and the text around it.
struct TConversion {
    std::string Before, After;
    bool Left = false, Plus = false, Space = false, Zero = false;
    int Width = 0;
    // printf's default when the format gives no precision.
    int Precision = 6;
    bool StarPrecision = false;
    bool LongDouble = false;
    char Kind = 'f';
};

// Needs a format with one '%'. "p = %+8.3Lf;" gives Before "p = ", Plus, Width 8, Precision 3,
// LongDouble, Kind 'f' and After ";".
TConversion ParseFormat(const char* format) {
    TConversion c;
    const std::string text(format);
    const std::size_t percent = text.find('%');
    c.Before = text.substr(0, percent);
    std::size_t i = percent + 1;
    // Flags are read before the width, so the 0 of "%08f" is a flag while the 0 of "%10f" belongs
    // to the width.
    for (; i < text.size(); ++i) {
        const char f = text[i];
        if (f == '-')
            c.Left = true;
        else if (f == '+')
            c.Plus = true;
        else if (f == ' ')
            c.Space = true;
        else if (f == '0')
            c.Zero = true;
        else
            break;
    }
    for (; i < text.size() && IsDigit(text[i]); ++i)
        c.Width = c.Width * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        ++i;
        // A point without digits means precision 0, not the default 6.
        c.Precision = 0;
        if (i < text.size() && text[i] == '*') {
            c.StarPrecision = true;
            ++i;
        }
        for (; i < text.size() && IsDigit(text[i]); ++i)
            c.Precision = c.Precision * 10 + (text[i] - '0');
    }
    if (i < text.size() && (text[i] == 'L' || text[i] == 'l')) {
        c.LongDouble = text[i] == 'L';
        ++i;
    }
    c.Kind = i < text.size() ? text[i] : 'f';
    c.After = i < text.size() ? text.substr(i + 1) : std::string();
    return c;
}

std::string Format(const TConversion& c, long double value) {
#if TARVELIN_CHARCONV
    // Setting bit 0x20 turns an ASCII capital into its small letter, 'E' into 'e'.
    const char lower = static_cast<char>(c.Kind | 0x20);
    const std::chars_format kind = lower == 'e'   ? std::chars_format::scientific
                                   : lower == 'g' ? std::chars_format::general
                                                  : std::chars_format::fixed;
    const int precision = lower == 'g' && c.Precision == 0 ? 1 : c.Precision;
    char small[512];
    std::string digits;
    // A text longer than the buffer comes back as an error in done.ec, and the larger buffer below
    // takes over.
    std::to_chars_result done = std::to_chars(small, small + sizeof small, value, kind, precision);
    if (done.ec == std::errc{}) {
        digits.assign(small, done.ptr);
    } else {
        // The digits of %f grow with the magnitude: up to 4933 before the
        // point in the extended type.
        digits.assign(static_cast<std::size_t>(precision) + 5000, '\0');
        done = std::to_chars(digits.data(), digits.data() + digits.size(), value, kind, precision);
        digits.resize(static_cast<std::size_t>(done.ptr - digits.data()));
    }
    // to_chars writes small letters only, so %E and %G need "1e+05" raised to "1E+05".
    if (c.Kind != lower) {
        for (char& d : digits)
            if (d >= 'a' && d <= 'z')
                d = static_cast<char>(d - 'a' + 'A');
    }
    std::string sign;
    // The sign is split off so that zeros can go between it and the digits. to_chars writes only a
    // minus, so '+' and ' ' are added here, '+' winning when both are set.
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    } else if (c.Plus) {
        sign = "+";
    } else if (c.Space) {
        sign = " ";
    }
    std::string number = sign + digits;
    if (static_cast<int>(number.size()) < c.Width) {
        const std::size_t pad = static_cast<std::size_t>(c.Width) - number.size();
        // As in printf, '-' overrides '0', and infinities and NaNs are padded with blanks.
        // "%08.2f" of -3.14159 has 5 characters, so 3 zeros go in after the sign: "-0003.14".
        if (c.Left)
            number.append(pad, ' ');
        else if (c.Zero && std::isfinite(value))
            number = sign + std::string(pad, '0') + digits;
        else
            number.insert(0, pad, ' ');
    }
    return c.Before + number + c.After;
#else
    // The conversion is rebuilt with its precision written out, so a '*' needs no argument of its
    // own.
    std::string spec = "%";
    if (c.Left)
        spec += '-';
    if (c.Plus)
        spec += '+';
    if (c.Space)
        spec += ' ';
    if (c.Zero)
        spec += '0';
    if (c.Width > 0)
        spec += std::to_string(c.Width);
    // A double's conversion is given a double, as the format says.
    spec += "." + std::to_string(c.Precision) + (c.LongDouble ? "L" : "") + std::string(1, c.Kind);
    const auto print = [&](char* out, std::size_t size) {
        return c.LongDouble ? std::snprintf(out, size, spec.c_str(), value)
                            : std::snprintf(out, size, spec.c_str(), static_cast<double>(value));
    };
    // The first call only measures; the buffer then has one more character for the terminating
    // null, which the last resize drops.
    const int length = print(nullptr, 0);
    std::string number(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    print(number.data(), number.size());
    number.resize(number.size() - 1);
    // printf writes the C library locale's decimal mark: the point instead.
    const char* const mark = std::localeconv()->decimal_point;
    if (mark != nullptr && mark[0] != '\0' && mark[0] != '.') {
        // The mark can be several bytes long, so its whole length is replaced.
        const std::size_t at = number.find(mark);
        if (at != std::string::npos)
            number.replace(at, std::strlen(mark), ".");
    }
    return c.Before + number + c.After;
#endif
}

} // namespace

std::string FormatCNumber(const char* format, long double value) {
    return Format(ParseFormat(format), value);
}

std::string FormatCNumber(const char* format, int precision, long double value) {
    TConversion c = ParseFormat(format);
    // printf treats a negative '*' precision as if none had been given.
    c.Precision = precision < 0 ? 6 : precision;
    return Format(c, value);
}

std::string ShortestCNumber(double value) {
    std::string text;
    // 17 significant digits identify every finite double, so the loop finds a match: 0.1 stops at
    // one digit, 0.1 + 0.2 needs all 17, and 100000 gives "1e+05". Infinities and NaNs never match
    // and return the last text tried.
    for (int digits = 1; digits <= 17; ++digits) {
        text = FormatCNumber("%.*g", digits, value);
        double back = 0;
        if (ReadCNumber(text, back) && back == value)
            break;
    }
    return text;
}

bool ReadCNumber(std::string_view text, double& value) {
    // The early false returns leave value as it was.
    if (!FitsGrammar(text))
        return false;
#if TARVELIN_CHARCONV
    double read = 0;
    const std::from_chars_result done =
        std::from_chars(text.data(), text.data() + text.size(), read);
    if (done.ptr != text.data() + text.size())
        return false;
    // from_chars reports overflow and underflow by the same error and leaves read unchanged.
    if (done.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the extended type tells which.
        long double wide = 0;
        const std::from_chars_result again =
            std::from_chars(text.data(), text.data() + text.size(), wide);
        // "1e-400" is below 1 in the extended type and becomes zero; "1e400" is not and is
        // refused.
        if (again.ec != std::errc{} || !(std::fabs(wide) < 1))
            return false;
        // The sign comes from the text, so "-1e-400" gives -0.0.
        read = text[0] == '-' ? -0.0 : 0.0;
    } else if (done.ec != std::errc{}) {
        return false;
    }
    value = read;
    return std::isfinite(value);
#else
    // Without from_chars for double: a stream in the classic locale, which
    // reads the point whatever the C library's locale says.
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double read = 0;
    in >> read;
    // The peek makes sure that the number used up the whole text.
    if (in.fail() || in.peek() != std::char_traits<char>::eof())
        return false;
    value = read;
    return std::isfinite(value);
#endif
}

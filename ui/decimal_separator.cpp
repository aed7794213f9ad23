/*
 * Fixes the C library's number format to the point and writes the regional separator into the
 * texts of a picture. WithDecimalSeparator works on its own copy of the list, so the caller's
 * picture keeps its points.
 */
#include "decimal_separator.h"

#include <QLocale>
#include <QString>
#include <cctype>
#include <clocale>

namespace {

bool Digit(char c) {
    // isdigit is undefined for a negative char, hence the cast for bytes above 127.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

void KeepNumbersLocaleFree() {
    std::setlocale(LC_NUMERIC, "C");
}

char RegionalDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 128 ? point.at(0).toLatin1() : '.';
}

TDisplayList WithDecimalSeparator(TDisplayList picture, char separator) {
    if (separator == '.') {
        return picture;
    }
    for (TPictureItem& item : picture.Items) {
        if (item.Kind != pkText) {
            continue;
        }
        std::string& text = item.Text;
        if (separator == ',') {
            // "1.5, -2" -> "1.5; -2", before the points become commas: a
            // decimal number, a comma and a space, then a number.
            for (std::size_t k = 1; k + 2 < text.size(); ++k) {
                const std::size_t next = text[k + 2] == '-' ? k + 3 : k + 2;
                if (text[k] != ',' || text[k + 1] != ' ' || next >= text.size() ||
                    !Digit(text[next])) {
                    continue;
                }
                // Walks back over the decimals: in "1.5, -2" k is 3, start stops at 2, and the
                // point at 1 after the digit at 0 makes it ";". In "3, 4" start reaches 0 and the
                // comma stays.
                std::size_t start = k;
                while (start > 0 && Digit(text[start - 1])) {
                    --start;
                }
                if (start < k && start >= 2 && text[start - 1] == '.' && Digit(text[start - 2])) {
                    text[k] = ';';
                }
            }
        }
        for (std::size_t k = 1; k + 1 < text.size(); ++k) {
            if (text[k] == '.' && Digit(text[k - 1]) && Digit(text[k + 1])) {
                text[k] = separator;
            }
        }
    }
    return picture;
}

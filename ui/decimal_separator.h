// The decimal separator of the desktop's reports and of the pictures that go
// with them: the regional one, as the worksheet's report has always used.
// Files for other programs (the case file, JSON, CSV) keep the point.
#pragma once

#include "picture/display_list.h"

// Sets the C library's numeric locale to "C" (call it right after the
// QApplication is created, which takes the environment's locale for every
// category): numbers that the program reads and writes follow no regional
// setting, while QLocale, which reads the environment itself, still gives
// RegionalDecimalSeparator.
void KeepNumbersLocaleFree();

// The decimal separator of the program's locale (the system's unless the
// program set another): '.' or ','; '.' for a separator outside ASCII.
char RegionalDecimalSeparator();

// picture with each decimal point of its texts (a point between two digits)
// written as separator; with the comma, a comma and space after a decimal
// number and before a number ("(-2.20, -0.17)") becomes a semicolon and
// space, so that the pair still reads as two numbers. Unchanged for the
// point.
TDisplayList WithDecimalSeparator(TDisplayList picture, char separator);

// Printing a plain text line by line, as a text stream goes to a printer.
#pragma once

#include <QFont>
#include <QString>

class QPrinter;

// The fixed-pitch font of the results and notes fields: "Courier New" where
// installed, otherwise the system's fixed font.
QFont FixedPitchFont();

// Prints text on printer in font from the top left corner of the printable
// area, with no margins, no header, footer or page number: each line below the
// previous one at the font's line spacing, a line wider than the page
// continued on the next printed line, a tab expanded to the next multiple of
// eight character widths, and a new page when the next line would not fit.
// False when the print job could not be started.
bool PrintTextLines(QPrinter& printer, const QString& text, const QFont& font);

// Printing a plain text line by line, as a text stream goes to a printer.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QFontMetricsF;
class QPrinter;

// The fixed-pitch font of the results and notes fields at the desktop's font
// size: "Courier New" where installed, otherwise Liberation Mono (the same
// character widths), otherwise the system's fixed font.
QFont FixedPitchFont();

// The printed lines of one line of text in a fixed-pitch font: each tab
// expanded to the next multiple of eight character widths, then the line
// broken after the last space that fits width, so that no word is split (a
// word wider than the whole width alone is broken inside). An empty line is
// one empty piece.
QStringList PrintedPieces(const QString& line, const QFontMetricsF& metrics, qreal width);

// Widens printer's page margins to at least 15 mm on every side, keeping wider
// ones that the print dialog chose, so that a printer's unprintable edge never
// clips the text.
void SetLeastPageMargins(QPrinter& printer);

// Prints text on printer in font from the top left corner of the printable
// area, within page margins of at least 15 mm (wider when the print dialog
// chose so), with no header, footer or page number: each line below the
// previous one at the font's line spacing, a line wider than the page
// continued on the next printed line after its last word that fits, a tab expanded to the next multiple of
// eight character widths, and a new page when the next line would not fit.
// False when the print job could not be started.
bool PrintTextLines(QPrinter& printer, const QString& text, const QFont& font);

// The content of the saved control data file: one line holding the texts of
// the worksheet's eight fields, each followed by one space, of which the
// first six values are read back at the next start.
#pragma once

#include <QByteArray>
#include <QStringList>

// The file's content for the given field texts: each text without its spaces
// (a pasted "1 2" reads as 12 anyway, and a space inside would split it into
// two values when read back) followed by one space; no line break.
QByteArray FormatControlData(const QStringList& fieldTexts);

struct TControlDataRead {
    // The values read, in order, each formatted with "%1.6g".
    QStringList Texts;
    // True when reading stopped at a text that is not a number; BadText holds it.
    bool Invalid = false;
    QString BadText;
};

// Reads count numbers from content. Each read skips white space (spaces, tabs,
// line breaks and other control characters) and takes the characters up to
// the next one: an optional sign, digits, an optional point with more digits
// and an optional exponent. A read at the end of the content gives 0.
TControlDataRead ReadControlData(const QByteArray& content, int count);

// The content of the saved control data file: one line holding the texts of
// the worksheet's eight fields, each followed by one space, of which the
// first six values are read back at the next start.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file's content for the given field texts: each text without its spaces
// (a pasted "1 2" reads as 12 anyway, and a space inside would split it into
// two values when read back) followed by one space; no line break.
QByteArray FormatControlData(const QStringList& fieldTexts);

// The most characters of the file's content that a message quotes.
inline constexpr int QuotedLength = 40;

struct TControlDataRead {
    // The texts for the fields, in order: each the saved text as it stands
    // when it is a number that the field could hold as typed (it passes the
    // keystroke filter and the length limit, and the field reads it as a
    // number: not a lone "-" or "."), otherwise empty. A value
    // missing at the end of the file gives an empty text too.
    QStringList Texts;
    // True when reading stopped at a text that is not a number; BadText holds
    // it, cut to QuotedLength characters and an ellipsis.
    bool Invalid = false;
    QString BadText;
};

// Reads count values from content. A UTF-8 byte-order mark at its start (a
// Windows editor writes one) is skipped. Each read skips white space (spaces, tabs,
// line breaks and other control characters) and takes the characters up to
// the next one, which must form a number (an optional sign, digits, an
// optional point with more digits and an optional exponent) or a text that a
// field could hold as typed ("-", "-.": its field stays empty).
TControlDataRead ReadControlData(const QByteArray& content, int count);

// The most bytes of the file that are read: eight saved values take well
// under a hundred, so a large file costs no time or memory at the start.
inline constexpr qint64 MaxControlDataBytes = 4096;

// The saved file at path, read for count values. Only a regular file is
// opened (a FIFO or a device under that name would keep the program from
// starting); Error then says why it was not read. A missing file is no error.
struct TControlDataFileRead {
    bool Found = false; // the file exists
    QString Error;      // why it could not be read; empty when it was
    TControlDataRead Read;
};
TControlDataFileRead ReadControlDataFile(const QString& path, int count);

// Writes the file at path for the given field texts, in full or not at all
// (a temporary file in its folder, renamed over it once written; the folder
// is made when missing). A new file is readable and writable by its owner
// alone, as it holds the last patient's scores; an existing file keeps its
// mode (the safe writer). The message saying why it could not be written,
// naming the file, or empty when it was.
QString WriteControlDataFile(const QString& path, const QStringList& fieldTexts);

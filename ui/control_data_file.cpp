#include "control_data_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

#include "input_checks/input_checks.h"
#include "safe_file_write.h"

QByteArray FormatControlData(const QStringList& fieldTexts) {
    QByteArray content;
    for (const QString& text : fieldTexts) {
        QString compact = text;
        compact.remove(QLatin1Char(' '));
        content += compact.toLocal8Bit();
        content += ' ';
    }
    return content;
}

namespace {

bool IsSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// The number syntax of the saved file: [sign] digits [. digits] [exponent],
// where the digits on either side of the point may be missing ("." and "5."
// are numbers) but a lone sign is not.
bool ReadNumber(const QByteArray& token, double& value) {
    static const QRegularExpression syntax(
        QStringLiteral("^([+-]?)(\\d*)(\\.\\d*)?([eE][+-]?\\d+)?$"));
    const QRegularExpressionMatch match = syntax.match(QString::fromLatin1(token));
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty())) {
        return false;
    }
    if (match.captured(2).isEmpty() && match.captured(3).size() == 1) {
        value = 0; // "." or "-." alone
        return true;
    }
    // from_chars takes no leading "+".
    const char* first = token.constData() + (token.startsWith('+') ? 1 : 0);
    const char* last = token.constData() + token.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && std::isfinite(value);
}

// True when every character of text would pass the fields' keystroke filter
// and the text fits a field: a text the user could have typed.
bool TypableInAField(const QByteArray& token) {
    if (token.size() > MaxInputLength) {
        return false;
    }
    for (const char c : token) {
        // Control characters pass the filter (backspace, tab, return) but
        // never reach a field as text; the tokenizer already split on them.
        if (static_cast<unsigned char>(c) < ' ' || FilterNumericKey(c).Key == '\0') {
            return false;
        }
    }
    return true;
}

// True when the text could have been typed in a field and the field would
// read it as a number (not a lone "-" or ".").
bool FitsAField(const QByteArray& token) {
    return TypableInAField(token) && ReadNumberText(token.toStdString(), {}).Ok;
}

// At most QuotedLength characters of a quoted text, with an ellipsis when
// cut, so that a message quoting a huge token stays short.
QString Quoted(const QByteArray& token) {
    if (token.size() <= QuotedLength) {
        return QString::fromLocal8Bit(token);
    }
    return QString::fromLocal8Bit(token.left(QuotedLength)) + QChar(0x2026);
}

} // namespace

TControlDataRead ReadControlData(const QByteArray& content, int count) {
    TControlDataRead read;
    qsizetype pos = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (int k = 0; k < count; ++k) {
        while (pos < content.size() && IsSeparator(content[pos])) {
            ++pos;
        }
        const qsizetype start = pos;
        while (pos < content.size() && !IsSeparator(content[pos])) {
            ++pos;
        }
        const QByteArray token = content.mid(start, pos - start);
        double value = 0;
        // A text a field could hold but would not read ("-", "-.") loads
        // that field empty, like a number no field holds.
        if (!token.isEmpty() && !TypableInAField(token) && !ReadNumber(token, value)) {
            read.Invalid = true;
            read.BadText = Quoted(token);
            break;
        }
        read.Texts << (FitsAField(token) ? QString::fromLatin1(token) : QString());
    }
    return read;
}

TControlDataFileRead ReadControlDataFile(const QString& path, int count) {
    TControlDataFileRead result;
    const QFileInfo info(path);
    if (!info.exists()) {
        return result;
    }
    result.Found = true;
    // Checked before opening: opening a FIFO for reading waits for a writer.
    if (!info.isFile() || info.isDir()) {
        result.Error = QStringLiteral("File %1 is not a regular file; it was not read.")
                           .arg(QDir::toNativeSeparators(path));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Error = QStringLiteral("Cannot read file %1:\n%2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    result.Read = ReadControlData(file.read(MaxControlDataBytes), count);
    return result;
}

QString WriteControlDataFile(const QString& path, const QStringList& fieldTexts) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return QStringLiteral("Cannot write file %1:\nCannot create the folder.")
            .arg(QDir::toNativeSeparators(path));
    }
    QString error;
    WriteFileSafely(path, FormatControlData(fieldTexts), error);
    return error;
}

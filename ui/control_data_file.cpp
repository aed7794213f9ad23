#include "control_data_file.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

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

} // namespace

TControlDataRead ReadControlData(const QByteArray& content, int count) {
    TControlDataRead read;
    qsizetype pos = 0;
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
        if (!token.isEmpty() && !ReadNumber(token, value)) {
            read.Invalid = true;
            read.BadText = QString::fromLocal8Bit(token);
            break;
        }
        read.Texts << QString::asprintf("%1.6g", value);
    }
    return read;
}

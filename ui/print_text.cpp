#include "print_text.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

QFont FixedPitchFont() {
    const QString courier = QStringLiteral("Courier New");
    if (QFontDatabase::families().contains(courier)) {
        QFont font(courier);
        font.setStyleHint(QFont::TypeWriter);
        return font;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

namespace {

constexpr int TabColumns = 8;

// Replaces each tab by spaces up to the next multiple of eight columns; in a
// fixed-pitch font a column is one character width.
QString ExpandTabs(const QString& line) {
    QString expanded;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t')) {
            expanded += QString(TabColumns - expanded.size() % TabColumns, QLatin1Char(' '));
        } else {
            expanded += c;
        }
    }
    return expanded;
}

// The pieces of line that fit width one after the other; an empty line is one
// empty piece. Every piece holds at least one character.
QStringList WrapLine(const QString& line, const QFontMetricsF& metrics, qreal width) {
    QStringList pieces;
    QString piece;
    qreal pieceWidth = 0;
    for (const QChar c : line) {
        const qreal advance = metrics.horizontalAdvance(c);
        if (!piece.isEmpty() && pieceWidth + advance > width) {
            pieces << piece;
            piece.clear();
            pieceWidth = 0;
        }
        piece += c;
        pieceWidth += advance;
    }
    pieces << piece;
    return pieces;
}

} // namespace

bool PrintTextLines(QPrinter& printer, const QString& text, const QFont& font) {
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const qreal pageWidth = printer.width();
    const qreal pageHeight = printer.height();
    const qreal lineHeight = metrics.lineSpacing();

    qreal top = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        for (const QString& piece : WrapLine(ExpandTabs(line), metrics, pageWidth)) {
            if (top > 0 && top + lineHeight > pageHeight) {
                printer.newPage();
                top = 0;
            }
            painter.drawText(QPointF(0, top + metrics.ascent()), piece);
            top += lineHeight;
        }
    }
    return painter.end();
}

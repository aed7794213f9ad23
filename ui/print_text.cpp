#include "print_text.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <algorithm>


QFont FixedPitchFont() {
    // Liberation Mono has the widths of Courier New, so the report's columns
    // come out as laid out; at the desktop's own size.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const QString& family :
         {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}) {
        if (QFontDatabase::families().contains(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF()
                                                             : font.pointSizeF());
    return font;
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
// empty piece. A line is broken after the last space that fits, so that no
// word is split; only a word wider than the whole width is broken inside.
// Every piece holds at least one character.
QStringList WrapLine(const QString& line, const QFontMetricsF& metrics, qreal width) {
    QStringList pieces;
    QString piece;
    for (const QChar c : line) {
        if (!piece.isEmpty() && metrics.horizontalAdvance(piece + c) > width) {
            const qsizetype space = piece.lastIndexOf(QLatin1Char(' '));
            if (c == QLatin1Char(' ')) {
                // The break falls on a space: it goes with the break.
                pieces << piece;
                piece.clear();
                continue;
            }
            if (space > 0) {
                pieces << piece.left(space + 1);
                piece = piece.mid(space + 1);
            } else {
                pieces << piece;
                piece.clear();
            }
        }
        piece += c;
    }
    pieces << piece;
    return pieces;
}

// The smallest page margin on every side.
constexpr qreal LeastMarginMillimetres = 15;

} // namespace

QStringList PrintedPieces(const QString& line, const QFontMetricsF& metrics, qreal width) {
    return WrapLine(ExpandTabs(line), metrics, width);
}

void SetLeastPageMargins(QPrinter& printer) {
    printer.setFullPage(false);
    const QMarginsF chosen = printer.pageLayout().margins(QPageLayout::Millimeter);
    printer.setPageMargins(QMarginsF(std::max(chosen.left(), LeastMarginMillimetres),
                                     std::max(chosen.top(), LeastMarginMillimetres),
                                     std::max(chosen.right(), LeastMarginMillimetres),
                                     std::max(chosen.bottom(), LeastMarginMillimetres)),
                           QPageLayout::Millimeter);
}

bool PrintTextLines(QPrinter& printer, const QString& text, const QFont& font) {
    SetLeastPageMargins(printer);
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
        for (const QString& piece : PrintedPieces(line, metrics, pageWidth)) {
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

#include "print_text.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <algorithm>

#include "display_list_painter.h"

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

bool PrintTextLines(QPrinter& printer, const QString& text, const QFont& font,
                    const TDisplayList* picture) {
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
    if (picture != nullptr && picture->Width > 0 && picture->Height > 0) {
        // Under the report, at most two thirds of the page wide and one page
        // high; on a new page when it does not fit below the text.
        const qreal width =
            std::min(pageWidth * 2 / 3, pageHeight * picture->Width / picture->Height);
        const qreal height = width * picture->Height / picture->Width;
        top += lineHeight;
        if (top > lineHeight && top + height > pageHeight) {
            printer.newPage();
            top = 0;
        }
        PaintDisplayList(painter, *picture, QRectF(0, top, width, height));
    }
    return painter.end();
}

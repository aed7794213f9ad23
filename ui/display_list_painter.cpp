/*
 * Turns a display list, whose coordinates are in picture units, into QPainter calls. FittedRect
 * works out where the picture lies in the target, and PaintDisplayList maps picture units onto
 * that rectangle, then draws the items in list order, so later ones cover earlier ones. The small
 * helpers build the pen and polygon for each item from its own fields, still in picture units, and
 * leave the scaling to the painter.
 */
#include "display_list_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

QColor Colour(const std::string& text) {
    return QColor(QString::fromStdString(text));
}

QPen Pen(const TPictureItem& item) {
    if (item.Stroke.empty()) {
        // An empty Stroke means no outline, so a shape can be fill alone.
        return Qt::NoPen;
    }
    QPen pen(Colour(item.Stroke), item.StrokeWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPolygonF Polygon(const TPictureItem& item) {
    QPolygonF polygon;
    for (const TPicturePoint& p : item.Points) {
        polygon << QPointF(p.X, p.Y);
    }
    return polygon;
}

} // namespace

QRectF FittedRect(const TDisplayList& list, const QRectF& target) {
    if (list.Width <= 0 || list.Height <= 0) {
        return QRectF(target.topLeft(), QSizeF(0, 0));
    }
    // The smaller ratio keeps the whole picture inside: a 400 by 300 list in an 800 by 900 target
    // at the origin gets min(2, 3) = 2, so 800 by 600 with its top at 150.
    const qreal scale = std::min(target.width() / list.Width, target.height() / list.Height);
    const QSizeF size(list.Width * scale, list.Height * scale);
    return QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void PaintDisplayList(QPainter& painter, const TDisplayList& list, const QRectF& target) {
    const QRectF fitted = FittedRect(list, target);
    // Must come before the scaling below, which divides by list.Width and list.Height; FittedRect
    // returns an empty rectangle when either is zero or less.
    if (fitted.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(fitted, Qt::white);
    painter.translate(fitted.topLeft());
    painter.scale(fitted.width() / list.Width, fitted.height() / list.Height);
    for (const TPictureItem& item : list.Items) {
        // The circle and text cases read Points[0] unchecked and rely on this skip.
        if (item.Points.empty()) {
            continue;
        }
        switch (item.Kind) {
        case pkPolyline:
            painter.setPen(Pen(item));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(Polygon(item));
            break;
        case pkPolygon:
            painter.setPen(Pen(item));
            painter.setBrush(item.Fill.empty() ? QBrush(Qt::NoBrush) : QBrush(Colour(item.Fill)));
            painter.drawPolygon(Polygon(item));
            break;
        case pkCircle:
            painter.setPen(Pen(item));
            painter.setBrush(item.Fill.empty() ? QBrush(Qt::NoBrush) : QBrush(Colour(item.Fill)));
            painter.drawEllipse(QPointF(item.Points[0].X, item.Points[0].Y), item.Radius,
                                item.Radius);
            break;
        case pkText: {
            // Sizes in picture units: a pixel size on a painter scaled to them.
            QFont font(QStringLiteral("Liberation Sans"));
            font.setStyleHint(QFont::SansSerif);
            // Pixel sizes are whole numbers, so working at four times the unit rounds to quarter
            // units: 10.3 becomes 41, drawn as 10.25. The floor of 1 keeps the size valid for Qt.
            font.setPixelSize(std::max(1, qRound(item.FontSize * 4)));
            font.setBold(item.Bold);
            painter.save();
            painter.scale(0.25, 0.25); // whole pixel sizes at four times the unit
            painter.setFont(font);
            painter.setPen(item.Fill.empty() ? QColor(Qt::black) : Colour(item.Fill));
            const QString text = QString::fromStdString(item.Text);
            const qreal width = QFontMetricsF(font).horizontalAdvance(text);
            // Measured in the same fourfold units as the font, so the anchor shift below needs no
            // conversion.
            qreal x = item.Points[0].X * 4;
            if (item.Anchor == taMiddle) {
                x -= width / 2;
            } else if (item.Anchor == taEnd) {
                x -= width;
            }
            painter.drawText(QPointF(x, item.Points[0].Y * 4), text);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

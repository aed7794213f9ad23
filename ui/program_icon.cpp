#include "program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The picture on a 64 x 64 grid: a rounded blue tile with the control
// sample's two bars (tasks X and Y) and the patient's score, a dot standing
// apart on Y.
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x79));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    painter.setBrush(QColor(0xdd, 0xe8, 0xf3));
    painter.drawRect(QRectF(14, 20, 12, 32));
    painter.drawRect(QRectF(38, 20, 12, 32));
    painter.setBrush(QColor(0xf2, 0xa1, 0x2c));
    painter.drawEllipse(QPointF(20, 28), 5, 5);
    painter.drawEllipse(QPointF(44, 46), 5, 5);
    return pixmap;
}

} // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        icon.addPixmap(DrawIcon(size));
    }
    return icon;
}

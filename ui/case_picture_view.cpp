#include "case_picture_view.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include "display_list_painter.h"
#include "picture/svg_writer.h"

TCasePictureView::TCasePictureView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Picture of the case"));
    setAccessibleDescription(
        QStringLiteral("The controls' distribution on each task with the patient's score marked, "
                       "and the controls' 95% ellipse with the patient's point."));
    setMinimumWidth(fontMetrics().averageCharWidth() * 12);
    Clear();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void TCasePictureView::SetPicture(const TDisplayList& picture) {
    Picture = picture;
    update();
}

void TCasePictureView::Clear() {
    Picture = TDisplayList();
    Placeholder = QStringLiteral("The picture of the case appears here after Compute.");
    update();
}

void TCasePictureView::ClearForAnalysisWithoutPicture() {
    Picture = TDisplayList();
    Placeholder = QStringLiteral("This analysis draws no picture.");
    update();
}

QSize TCasePictureView::sizeHint() const {
    // About 48 average characters wide: the picture's texts at the desktop's size.
    return QSize(fontMetrics().averageCharWidth() * 48, fontMetrics().height() * 30);
}

void TCasePictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!HasPicture()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, Placeholder);
        return;
    }
    PaintDisplayList(painter, Picture, QRectF(rect()).adjusted(4, 4, -4, -4));
}

QImage TCasePictureView::Image(int width) const {
    if (!HasPicture()) {
        return QImage();
    }
    const int height = qRound(width * Picture.Height / Picture.Width);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintDisplayList(painter, Picture, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

bool TCasePictureView::Save(const QString& fileName) const {
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        const std::string svg = PictureSvg(Picture);
        if (file.write(svg.data(), static_cast<qint64>(svg.size())) < 0) {
            return false;
        }
    } else if (!Image(qRound(2 * Picture.Width)).save(&file, "PNG")) {
        return false;
    }
    return file.commit();
}

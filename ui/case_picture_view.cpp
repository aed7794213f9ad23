/*
 * Shows a display list scaled to its surroundings and exports the same list as PNG or SVG. Scale()
 * is the centre of it: heightForWidth and paintEvent both take their size from it, so the height
 * the layout grants matches what is drawn. LeastWidth() sets the floor under that scale and also
 * the widget's minimum width, which is why changing the picture must refresh the minimum and the
 * geometry. Export ignores the view's size and works from the picture's own units.
 */
#include "case_picture_view.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "display_list_painter.h"
#include "picture/case_picture.h"
#include "picture/svg_writer.h"
#include "safe_file_write.h"

TCasePictureView::TCasePictureView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Picture of the case"));
    setAccessibleDescription(
        QStringLiteral("The controls' distribution on each task with the patient's score marked, "
                       "and the controls' 95% ellipse with the patient's point."));
    setMinimumWidth(fontMetrics().averageCharWidth() * 12);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Clear();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

namespace {

// The margin around the picture in the view.
constexpr int Margin = 4;

} // namespace

void TCasePictureView::SetPicture(const TDisplayList& picture) {
    Picture = picture;
    // Must follow the assignment above, since LeastWidth measures the stored picture.
    setMinimumWidth(LeastWidth());
    updateGeometry();
    update();
}

qreal TCasePictureView::SmallTextPixels() {
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont)).pixelSize();
}

double TCasePictureView::SmallestFontSize() const {
    double smallest = 0;
    for (const TPictureItem& item : Picture.Items) {
        // Zero stands for "none found yet", so texts without a positive size are skipped rather
        // than taken as the smallest.
        if (item.Kind == pkText && item.FontSize > 0 && (smallest == 0 || item.FontSize < smallest)) {
            smallest = item.FontSize;
        }
    }
    return smallest;
}

int TCasePictureView::LeastWidth() const {
    const double smallest = SmallestFontSize();
    if (!HasPicture() || Picture.Width <= 0 || smallest <= 0) {
        return fontMetrics().averageCharWidth() * 12;
    }
    // For a picture 400 units wide whose smallest text is 9 units, with a small font of 12 pixels:
    // 400 * 12 / 9 = 533.3, rounded up to 534, plus 8 for the margins gives 542.
    return static_cast<int>(std::ceil(Picture.Width * SmallTextPixels() / smallest)) + 2 * Margin;
}

qreal TCasePictureView::Scale(int width) const {
    if (!HasPicture() || Picture.Width <= 0) {
        return 0;
    }
    // Across the width, but no taller than the pane that shows it (the
    // scroll area's viewport) where the smallest text stays readable so.
    const int shown = width < 0 ? this->width() : width;
    qreal scale = (shown - 2 * Margin) / Picture.Width;
    if (parentWidget() != nullptr && Picture.Height > 0) {
        scale = std::min(scale, (parentWidget()->height() - 2 * Margin) / Picture.Height);
    }
    // The readable floor is applied last, so it wins over the pane's height. A 400 by 300 picture
    // in a view 808 wide gives 800 / 400 = 2; a pane 308 high lowers that to 1; a least width of
    // 542 raises it to 534 / 400 = 1.335, and the picture is then taller than the pane.
    return std::max(scale, (LeastWidth() - 2 * Margin) / Picture.Width);
}

int TCasePictureView::heightForWidth(int width) const {
    if (!HasPicture()) {
        return fontMetrics().height() * 4;
    }
    return static_cast<int>(std::ceil(Picture.Height * Scale(width))) + 2 * Margin;
}

qreal TCasePictureView::SmallestTextPixels() const {
    return SmallestFontSize() * Scale();
}

void TCasePictureView::Clear() {
    // An empty list makes HasPicture false, so LeastWidth falls back to the placeholder's width
    // and painting shows the text.
    Picture = TDisplayList();
    setMinimumWidth(LeastWidth());
    updateGeometry();
    Placeholder = QStringLiteral("The picture of the case appears here after Compute.");
    update();
}

void TCasePictureView::ClearForAnalysisWithoutPicture() {
    Picture = TDisplayList();
    setMinimumWidth(LeastWidth());
    updateGeometry();
    Placeholder = QStringLiteral("This analysis draws no picture.");
    update();
}

QSize TCasePictureView::sizeHint() const {
    // About 48 average characters wide, and at least as wide as the case's
    // picture needs for its smallest texts (9 units) at the small font size.
    const int least = HasPicture() ? LeastWidth()
                                   : static_cast<int>(std::ceil(PictureWidth * SmallTextPixels() / 9)) +
                                         2 * Margin;
    return QSize(std::max(fontMetrics().averageCharWidth() * 48, least),
                 fontMetrics().height() * 30);
}

void TCasePictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!HasPicture()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, Placeholder);
        return;
    }
    // Across the width at Scale(), centred when the view is wider.
    const qreal scale = Scale();
    const QSizeF size(Picture.Width * scale, Picture.Height * scale);
    // A picture drawn 534 wide in a view of 808 starts at 137; the left margin is the least it can
    // get.
    const qreal left = std::max<qreal>(Margin, (width() - size.width()) / 2);
    PaintDisplayList(painter, Picture, QRectF(QPointF(left, Margin), size));
}

QImage TCasePictureView::Image(int width) const {
    if (!HasPicture()) {
        return QImage();
    }
    const int height = qRound(width * Picture.Height / Picture.Width);
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the background has to be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintDisplayList(painter, Picture, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

bool TCasePictureView::Save(const QString& fileName, QString& error) const {
    // The whole file is built in memory first, so a PNG that cannot be encoded returns before the
    // target file is touched.
    QByteArray bytes;
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        bytes = QByteArray::fromStdString(PictureSvg(Picture));
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A picture 400 units wide is saved 800 pixels wide. Without a picture, Image returns a
        // null image, whose save fails and gives the error below. Names not ending in ".svg" get
        // PNG data, whatever their suffix.
        if (!Image(qRound(2 * Picture.Width)).save(&buffer, "PNG")) {
            error = QStringLiteral("The picture could not be drawn as PNG: %1 was not written.")
                        .arg(QFileInfo(fileName).fileName());
            return false;
        }
    }
    return WriteFileSafely(fileName, bytes, error);
}

// The picture of the newest case beside the report in the results viewer.
// It is drawn as large as the view's width and its pane's height allow, never
// so small that its smallest text is under the desktop's small font size: a
// view too small for that keeps the readable size, and the scroll area
// around it scrolls; its height follows its width.
#pragma once

#include <QWidget>

#include "picture/display_list.h"

class TCasePictureView : public QWidget {
    Q_OBJECT

public:
    explicit TCasePictureView(QWidget* parent = nullptr);

    void SetPicture(const TDisplayList& picture);
    // No picture: the text that says when one will come.
    void Clear();
    // No picture, as the newest report's analysis draws none: says so.
    void ClearForAnalysisWithoutPicture();
    // The text shown in place of a picture.
    const QString& PlaceholderText() const { return Placeholder; }
    bool HasPicture() const { return !Picture.Items.empty(); }
    const TDisplayList& DisplayList() const { return Picture; }

    // The picture alone, width pixels wide (height in proportion).
    QImage Image(int width) const;
    // Writes the picture as PNG (at twice its units) or, for a name ending
    // in ".svg", as SVG, through the safe writer. False when the file could
    // not be written, with the message in error.
    bool Save(const QString& fileName, QString& error) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The desktop's small font size in pixels (its smallest readable font).
    static qreal SmallTextPixels();
    // The least width that draws the picture's smallest text at the small
    // font size, with the view's margins; the placeholder's width without a
    // picture.
    int LeastWidth() const;
    // Pixels per picture unit at width (the view's own when -1).
    qreal Scale(int width = -1) const;
    // The height in pixels of the picture's smallest text as drawn now; 0
    // without a picture or text.
    qreal SmallestTextPixels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The smallest font size of the picture's texts in picture units; 0 when
    // it has none.
    double SmallestFontSize() const;

    QString Placeholder;
    TDisplayList Picture;
};

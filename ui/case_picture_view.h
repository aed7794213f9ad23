// The picture of the newest case beside the report in the results viewer.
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
    // in ".svg", as SVG. False when the file could not be written.
    bool Save(const QString& fileName) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString Placeholder;
    TDisplayList Picture;
};

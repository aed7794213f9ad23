// A square matrix of an analysis (the controls' correlations) as CSV text:
// typed or pasted in a text box, or read from a file with "Load file...".
#pragma once

#include <QGroupBox>
#include <string>

#include "catalogue/analysis_catalogue.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TCatalogueMatrixEditor : public QGroupBox {
    Q_OBJECT

public:
    TCatalogueMatrixEditor(const TCatalogueMatrix& matrix, QWidget* parent);

    const TCatalogueMatrix& Matrix() const { return matrix; }
    QPlainTextEdit* TextBox() const { return Box; }
    // The CSV text as typed or loaded: the request's MatrixTexts.
    std::string Text() const;
    // The file the text was loaded from; empty when it was typed (or edited
    // since): the request's MatrixNames.
    std::string FileName() const;

    // Reads the file at path into the box; on failure shows the error and
    // keeps the box as it was. False on failure.
    bool LoadFile(const QString& path);

    // Puts text in the box, as loaded from the file name (a case's earlier
    // analysis read it so), or as typed when name is empty.
    void SetText(const std::string& text, const std::string& name);

private:
    void ChooseFile();

    const TCatalogueMatrix& matrix;
    QPlainTextEdit* Box = nullptr;
    QPushButton* LoadButton = nullptr;
    QLabel* Source = nullptr;
    QString LoadedName;
    QString LoadedText;
};

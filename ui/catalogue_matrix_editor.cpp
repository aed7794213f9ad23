/*
 * Holds the matrix as plain text and keeps track of whether that text is still the one a file
 * gave. LoadFile and SetText record the text and its name before filling the box. The box's
 * textChanged handler then compares the two and drops the name at the first difference. Nothing
 * here parses the matrix; Text() hands it on as it stands.
 */
#include "catalogue_matrix_editor.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform_services.h"

namespace {

// A correlation matrix is a few lines; a larger file is not one.
constexpr qint64 LargestMatrixFile = 1 << 20;

} // namespace

// The member is a reference to the caller's matrix, which must outlive this editor: ChooseFile
// reads its caption long after construction.
TCatalogueMatrixEditor::TCatalogueMatrixEditor(const TCatalogueMatrix& matrix, QWidget* parent)
    : QGroupBox(parent), matrix(matrix) {
    // The caption names the matrix within a sentence ("Load correlation
    // matrix"); as the box's title it starts with a capital.
    QString title = QString::fromStdString(matrix.Caption);
    // An empty caption has no first character to index.
    if (!title.isEmpty()) {
        title[0] = title[0].toUpper();
    }
    setTitle(title);
    setObjectName(QString::fromStdString(matrix.Key));
    setToolTip(QString::fromStdString(matrix.Help));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    Box = new QPlainTextEdit(this);
    Box->setObjectName(QString::fromStdString(matrix.Key + "-text"));
    Box->setAccessibleName(QString::fromStdString(matrix.Caption));
    Box->setPlaceholderText(QStringLiteral("One row per line, values separated by commas"));
    Box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Box->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next control instead of putting a tab character into the matrix.
    Box->setTabChangesFocus(true);
    // Room for five lines plus 12 pixels: a line spacing of 16 gives a height of 92.
    Box->setFixedHeight(Box->fontMetrics().lineSpacing() * 5 + 12);
    layout->addWidget(Box);
    auto* row = new QHBoxLayout;
    LoadButton = new QPushButton(QStringLiteral("Load file..."), this);
    LoadButton->setObjectName(QString::fromStdString("load-" + matrix.Key));
    LoadButton->setAccessibleName(QStringLiteral("Load ") +
                                  QString::fromStdString(matrix.Caption).toLower() +
                                  QStringLiteral(" from a file"));
    Source = new QLabel(this);
    Source->setObjectName(QString::fromStdString(matrix.Key + "-file"));
    row->addWidget(LoadButton);
    row->addWidget(Source, 1);
    layout->addLayout(row);
    connect(LoadButton, &QPushButton::clicked, this, &TCatalogueMatrixEditor::ChooseFile);
    connect(Box, &QPlainTextEdit::textChanged, this, [this] {
        // The text is compared because filling the box from a file emits textChanged too. Once an
        // edit has dropped the name, typing the old text back does not restore it.
        if (!LoadedName.isEmpty() && Box->toPlainText() != LoadedText) {
            LoadedName.clear();
            Source->clear();
        }
    });
}

std::string TCatalogueMatrixEditor::Text() const {
    return Box->toPlainText().toStdString();
}

std::string TCatalogueMatrixEditor::FileName() const {
    return LoadedName.toStdString();
}

void TCatalogueMatrixEditor::ChooseFile() {
    const QString path = Platform().OpenFileName(
        this, QStringLiteral("Load ") + QString::fromStdString(matrix.Caption).toLower(),
        QStringLiteral("CSV files (*.csv);;Text files (*.txt);;All files (*)"));
    // An empty path means that no file was chosen. LoadFile's result needs no check, as it shows
    // its own message.
    if (!path.isEmpty()) {
        LoadFile(path);
    }
}

bool TCatalogueMatrixEditor::LoadFile(const QString& path) {
    QFile file(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Platform().Error(this,
                         QStringLiteral("Cannot read file %1:\n%2").arg(shown, file.errorString()));
        return false;
    }
    if (file.size() > LargestMatrixFile) {
        Platform().Error(this, QStringLiteral("The file %1 is too large for a matrix.").arg(shown));
        return false;
    }
    const QByteArray content = file.readAll();
    // Text saved as UTF-16 is refused here as well, since its ASCII digits and commas each carry a
    // zero byte.
    if (content.contains('\0')) {
        Platform().Error(this, QStringLiteral("The file %1 is not a text file.").arg(shown));
        return false;
    }
    LoadedText = QString::fromUtf8(content);
    // The box gives its line ends back as "\n". With "\r\n" left in LoadedText, the comparison in
    // the handler would fail and the file's name would be lost.
    LoadedText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The name first, so that the text's change does not forget it.
    LoadedName = QFileInfo(path).fileName();
    Box->setPlainText(LoadedText);
    Source->setText(QStringLiteral("From ") + LoadedName);
    return true;
}

void TCatalogueMatrixEditor::SetText(const std::string& text, const std::string& name) {
    LoadedText = QString::fromStdString(text);
    // The name first, so that the text's change does not forget it.
    LoadedName = QString::fromStdString(name);
    Box->setPlainText(LoadedText);
    // An empty name clears the label, so no earlier file's name stays beside text that did not
    // come from it.
    Source->setText(LoadedName.isEmpty() ? QString() : QStringLiteral("From ") + LoadedName);
}

// The few services of the desktop that the forms use: message boxes, the save
// dialog, the beep, the default printer and the end of the program. The forms
// reach them only through Platform(), so tests replace them with recorders and
// run every handler without a person at the screen.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QWidget;

// The answer to the question about unsaved work.
enum class TUnsavedChoice { Save, Discard, Cancel };

struct TPlatformServices {
    // Modal warning box: caption "Warning", warning icon, one OK button.
    std::function<void(QWidget* parent, const QString& text)> Warning;
    // Modal error box for failed file operations and analysis errors.
    std::function<void(QWidget* parent, const QString& text)> Error;
    // Confirmation box: caption "Confirm", Yes and No, Yes the default and
    // Escape answering No. True for Yes.
    std::function<bool(QWidget* parent, const QString& text)> Confirm;
    // The question a text editor asks before unsaved work would be lost:
    // caption "Unsaved case", the buttons Save, Discard and Cancel, Save the
    // default and Escape answering Cancel.
    std::function<TUnsavedChoice(QWidget* parent, const QString& text)> AskUnsaved;
    // A question with a caption and the choices as its buttons (the first
    // the default, Escape cancelling): the index of the choice, -1 when
    // cancelled.
    std::function<int(QWidget* parent, const QString& caption, const QString& text,
                      const QStringList& choices)>
        Choose;
    // A question answered in one line of text (a caption, the question,
    // the text proposed): false when cancelled, otherwise true with the
    // answer in text.
    std::function<bool(QWidget* parent, const QString& caption, const QString& question,
                       QString& text)>
        AskLine;
    // File-save dialog proposing a name; the empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& proposed)> SaveFileName;
    // File-save dialog with a caption and a filter ("PDF files (*.pdf)"); the
    // empty text when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& proposed,
                          const QString& filter)>
        ChooseSaveFile;
    // The platform's print dialog for printer (printers, and print to a PDF
    // file even when no printer is installed). True when the user chose to
    // print.
    std::function<bool(QWidget* parent, QPrinter& printer)> PrintDialog;
    // File-open dialog with a caption and a filter; the empty text when
    // cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>
        OpenFileName;
    // A window of help text (plain text, with a caption).
    std::function<void(QWidget* parent, const QString& caption, const QString& text)> Information;
    std::function<void()> Beep;
    // A print job on the default printer with its current settings, or null
    // when no printer is installed.
    std::function<std::unique_ptr<QPrinter>()> DefaultPrinter;
    // Ends the program.
    std::function<void()> Quit;
};

// The desktop's own services.
TPlatformServices DefaultPlatformServices();

// The services in use (the desktop's own unless replaced).
const TPlatformServices& Platform();

// Installs services and returns the previous ones.
TPlatformServices SetPlatformServices(TPlatformServices services);

// A message of the core as the message box shows it: each carriage return
// becomes a line break, so that two in a row leave an empty line.
QString MessageText(const std::string& message);

// Centres a window on the screen it is shown on.
void CentreOnScreen(QWidget* window);

// Gives window its default size, made smaller where the screen's available
// area (less room for a title bar) is smaller, and centres it.
void PlaceOnScreen(QWidget* window, QSize size);

// Restores window's size and place from the settings under key, or places it
// at size when none are saved; the restored place is kept on a screen with
// its title bar visible.
void RestoreWindow(QWidget* window, const QString& key, QSize size);

// Saves window's size and place under key.
void SaveWindow(const QWidget* window, const QString& key);

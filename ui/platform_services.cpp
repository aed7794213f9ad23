// The desktop's message boxes, save dialog, beep, printer and program end.
#include "platform_services.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

#include "dialog_folder.h"

namespace {

// Keeps the desktop's services as one table of functions, built from the Qt versions below when it
// is first asked for and kept for the rest of the run. Callers go through Platform(), which gives
// them a read-only view of that table, and SetPlatformServices exchanges the whole table at once.
// The dialog functions are modal: each returns after the user has answered, with a cancel turned
// into a plain value such as false, -1 or an empty text. The window functions at the end work on
// the widget directly and do not pass through the table.
TPlatformServices& Installed() {
    static TPlatformServices services = DefaultPlatformServices();
    return services;
}

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    // Without this Qt guesses the format, and a message containing something like a tag would be
    // shown as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

TUnsavedChoice AskSaveDiscardCancel(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved case"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return TUnsavedChoice::Save;
    case QMessageBox::Discard:
        return TUnsavedChoice::Discard;
    default:
        return TUnsavedChoice::Cancel;
    }
}

// The choices all have the same role, so the answer is found by which button was clicked. With two
// choices the second gives 1.
int AskChoice(QWidget* parent, const QString& caption, const QString& text,
              const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices) {
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    }
    // Cancel is left out of buttons, so indexOf does not find it and returns -1.
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    if (!buttons.isEmpty()) {
        // The cast holds because addButton with a text creates a QPushButton; the list keeps the
        // base type that clickedButton returns.
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    }
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

QString AskSaveFileName(QWidget* parent, const QString& proposed) {
    // The dialog asks before it overwrites an existing file; the name is used
    // as typed, with no extension added.
    const QString chosen = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Save Output"), DialogStartPath(proposed),
        QStringLiteral("Text files (*.txt);;All files (*)"));
    RememberDialogFolder(chosen);
    return chosen;
}

std::unique_ptr<QPrinter> OpenDefaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return nullptr;
    }
    // At this mode a page is many more dots wide than a screen, so drawing must be scaled by the
    // printer's resolution.
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace

TPlatformServices DefaultPlatformServices() {
    TPlatformServices services;
    services.Warning = [](QWidget* parent, const QString& text) {
        ShowBox(parent, QMessageBox::Warning, QStringLiteral("Warning"), text);
    };
    services.Error = [](QWidget* parent, const QString& text) {
        ShowBox(parent, QMessageBox::Critical, QStringLiteral("Error"), text);
    };
    services.Confirm = AskYesNo;
    services.AskUnsaved = AskSaveDiscardCancel;
    services.Choose = AskChoice;
    services.AskLine = [](QWidget* parent, const QString& caption, const QString& question,
                          QString& text) {
        // The flag tells a cancel from an empty line that was accepted. On a cancel the caller's
        // text stays as it was proposed.
        bool accepted = false;
        const QString answer =
            QInputDialog::getText(parent, caption, question, QLineEdit::Normal, text, &accepted);
        if (accepted) {
            text = answer;
        }
        return accepted;
    };
    services.SaveFileName = AskSaveFileName;
    services.ChooseSaveFile = [](QWidget* parent, const QString& caption, const QString& proposed,
                                 const QString& filter) {
        const QString chosen =
            QFileDialog::getSaveFileName(parent, caption, DialogStartPath(proposed), filter);
        RememberDialogFolder(chosen);
        return chosen;
    };
    services.OpenFileName = [](QWidget* parent, const QString& caption, const QString& filter) {
        const QString chosen =
            QFileDialog::getOpenFileName(parent, caption, DialogStartPath(QString()), filter);
        RememberDialogFolder(chosen);
        return chosen;
    };
    // The dialog writes the user's settings into the caller's printer, so the same object must
    // then do the printing.
    services.PrintDialog = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    services.Information = [](QWidget* parent, const QString& caption, const QString& text) {
        ShowBox(parent, QMessageBox::Information, caption, text);
    };
    services.Beep = [] { QApplication::beep(); };
    services.DefaultPrinter = OpenDefaultPrinter;
    // exit, not quit: quit would first ask every window to close, and the
    // results window answers a close request by returning to the worksheet.
    services.Quit = [] { QCoreApplication::exit(0); };
    return services;
}

const TPlatformServices& Platform() {
    return Installed();
}

// The swap leaves the former table in services, so passing the returned value back in restores it.
// References already taken from Platform() see the new functions.
TPlatformServices SetPlatformServices(TPlatformServices services) {
    std::swap(Installed(), services);
    return services;
}

QString MessageText(const std::string& message) {
    QString text = QString::fromStdString(message);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Uses the window's present size, so it must be resized first. An 800 by 600 window on a 1920 by
// 1040 area goes to 560, 220.
void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
}

namespace {

// Room kept above a window for the title bar that the window manager adds.
int TitleBarRoom(const QWidget* window) {
    return 2 * window->fontMetrics().height() + 8;
}

} // namespace

void PlaceOnScreen(QWidget* window, QSize size) {
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        // The minimum size is applied after the screen's limit and so wins over it. With a font
        // height of 16 the title bar room is 40, and 1400 by 900 on a 1366 by 728 area becomes
        // 1350 by 688.
        size = size.boundedTo(QSize(area.width() - 16, area.height() - TitleBarRoom(window)));
        size = size.expandedTo(window->minimumSizeHint());
        window->resize(size);
        // Must follow the resize, since rect() gives the new size. In that example the centred top
        // is 20, which the next line lowers to 40.
        QPoint place = area.center() - window->rect().center();
        place.setY(std::max(place.y(), area.top() + TitleBarRoom(window)));
        // A window nearly as high as the screen keeps its foot on it; the
        // title bar then takes what room is left above.
        if (place.y() + window->height() > area.bottom() + 1) {
            // QRect's bottom() is the last row inside, hence the 1. A minimum height of 720 on
            // that area would end at 760, so the top moves up to 8.
            place.setY(std::max(area.top(), area.bottom() + 1 - window->height()));
        }
        window->move(place);
    } else {
        window->resize(size);
    }
}

void RestoreWindow(QWidget* window, const QString& key, QSize size) {
    // QSettings finds its store by the application's name and organization, which must be set
    // before this runs.
    QSettings settings;
    const QByteArray saved = settings.value(key + QStringLiteral("/geometry")).toByteArray();
    // restoreGeometry keeps the window within the available screen area.
    if (saved.isEmpty() || !window->restoreGeometry(saved)) {
        PlaceOnScreen(window, size);
    }
}

void SaveWindow(const QWidget* window, const QString& key) {
    QSettings settings;
    settings.setValue(key + QStringLiteral("/geometry"), window->saveGeometry());
}

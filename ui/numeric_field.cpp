#include "numeric_field.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <memory>
#include <optional>

#include "input_checks/input_checks.h"
#include "platform_services.h"

namespace {

// A refusal of the keystroke filter or the length limit: a beep, then the
// modal warning box.
void ShowRefusal(const std::string& message) {
    Platform().Beep();
    Platform().Warning(QApplication::activeWindow(), MessageText(message));
}

// True when the filter refuses key, after showing its refusal.
bool RefuseKey(char key) {
    const TFilteredKey filtered = FilterNumericKey(key);
    if (filtered.Key == '\0') {
        ShowRefusal(filtered.Message);
        return true;
    }
    return false;
}

// The first six characters of text, after showing the length limit's message.
QString LimitedText(const QString& text) {
    const TLimitedText limited = LimitInputLength(text.toStdString());
    ShowRefusal(limited.Message);
    return QString::fromStdString(limited.Text);
}

// True for the platform's editing commands, which are commands and not
// typed characters.
bool IsEditingCommand(const QKeyEvent& event) {
    for (const auto command : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                               QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(command)) {
            return true;
        }
    }
    return false;
}

// The character that a key press types, as the keystroke filter judges it;
// none for keys that type nothing (arrows, Delete, Home, modifiers). Ctrl
// with a letter that is no editing command types its control code, as on a
// terminal, and is refused.
std::optional<char> TypedCharacter(const QKeyEvent& event) {
    const int key = event.key();
    if ((event.modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<char>(key - Qt::Key_A + 1);
    }
    if (key == Qt::Key_Delete || event.text().isEmpty()) {
        return std::nullopt;
    }
    const char16_t code = event.text().at(0).unicode();
    return code < 128 ? static_cast<char>(code) : '?';
}

// The key of event as a shortcut is written (the keypad's mark dropped).
QKeySequence Sequence(const QKeyEvent& event) {
    return QKeySequence(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier,
                                        static_cast<Qt::Key>(event.key())));
}

// True when event is the key of an action (a menu's command) or a shortcut of
// field's window, or of an action of any window that answers its key in
// every window, enabled or not: a command's key is no typed character.
bool IsWindowShortcut(const QLineEdit* field, const QKeyEvent& event) {
    if (event.key() == 0 || event.key() == Qt::Key_unknown) {
        return false;
    }
    const QKeySequence typed = Sequence(event);
    const QWidget* window = field->window();
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (action->shortcuts().contains(typed)) {
            return true;
        }
    }
    // A command of another window that answers its key in every window.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        for (const QAction* action : other->findChildren<QAction*>()) {
            if (action->shortcutContext() == Qt::ApplicationShortcut &&
                action->shortcuts().contains(typed)) {
                return true;
            }
        }
    }
    for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->keys().contains(typed)) {
            return true;
        }
    }
    return false;
}

// True for a key that types no part of a number on an analysis form: Escape,
// and a key with Ctrl, Alt or Meta held.
bool IsControlKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Escape ||
           (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// True for Alt (or Meta) with a key that would type a character, without
// Ctrl (Ctrl+Alt is AltGr on some platforms, which types characters of its
// own): the key of a mnemonic, which reaches its button, label or menu as a
// shortcut before the field sees it. One that reaches the field is the
// mnemonic of nothing in the window and does nothing, as a menu's letter
// that is not there does; a line edit would type its letter unchecked.
bool IsUnboundAltKey(const QKeyEvent& event) {
    return (event.modifiers() & (Qt::AltModifier | Qt::MetaModifier)) &&
           !(event.modifiers() & Qt::ControlModifier) && !event.text().isEmpty() &&
           event.text().at(0).isPrint();
}

void ShowContextMenu(QLineEdit* field, const QPoint& place) {
    std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    // The menu's Paste goes through the same checks as typed text. It is the
    // action with the Paste shortcut in its text (Qt 6.4 gives the actions
    // no object names).
    const QString paste = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") ||
            (!paste.isEmpty() && action->text().endsWith(QLatin1Char('\t') + paste))) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, field, [field] {
                PasteNumericText(field, QApplication::clipboard()->text());
            });
        }
    }
    menu->exec(field->mapToGlobal(place));
}

} // namespace

TNumericFieldGuard::TNumericFieldGuard(QObject* parent, TControlKeys controlKeys)
    : QObject(parent), ControlKeys(controlKeys) {}

void TNumericFieldGuard::Attach(QLineEdit* field) {
    field->installEventFilter(this);
    // Dropped text would bypass the checks of typed and pasted text.
    field->setAcceptDrops(false);
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QLineEdit::customContextMenuRequested, this,
            [field](const QPoint& place) { ShowContextMenu(field, place); });
}

bool TNumericFieldGuard::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key.matches(QKeySequence::Paste)) {
            // Paste goes through the checks of typed text.
            if (event->type() == QEvent::KeyPress) {
                PasteNumericText(field, QApplication::clipboard()->text());
            }
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
        if (IsEditingCommand(key)) {
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            // The window's shortcut goes first: the field does not take the
            // key (a line edit takes Ctrl+E and Ctrl+K for its own editing
            // under some keyboard schemes), so the shortcut runs.
            if (IsWindowShortcut(field, key)) {
                event->ignore();
                return true;
            }
            return false;
        }
        if (IsWindowShortcut(field, key)) {
            // The key of a command that is disabled now does nothing, as in
            // its menu.
            return true;
        }
        if (IsUnboundAltKey(key)) {
            return true;
        }
        if (ControlKeys == TControlKeys::Passed && IsControlKey(key)) {
            return false;
        }
        TextBeforeKey = field->text();
        CaretBeforeKey = field->cursorPosition();
        // The keypad's decimal key types a point under every keyboard layout
        // (a German layout gives it a comma), so that a decimal can be typed
        // from the keypad; the fields read the point alone.
        if ((key.modifiers() & Qt::KeypadModifier) &&
            (key.key() == Qt::Key_Comma || key.key() == Qt::Key_Period)) {
            if (!RefuseKey('.')) {
                field->insert(QStringLiteral("."));
            }
            return true;
        }
        const std::optional<char> typed = TypedCharacter(key);
        return typed && RefuseKey(*typed);
    }
    case QEvent::KeyRelease: {
        // A seventh character: the message comes while the field shows it,
        // then the field goes back to the text and the caret it had before
        // that keystroke (the first six characters when it was typed at the
        // end), with nothing selected.
        const QString text = field->text();
        if (text.size() > MaxInputLength) {
            const QString cut = LimitedText(text);
            const bool restore =
                TextBeforeKey.size() <= MaxInputLength && TextBeforeKey.size() < text.size();
            field->setText(restore ? TextBeforeKey : cut);
            field->setCursorPosition(restore ? CaretBeforeKey : static_cast<int>(cut.size()));
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection on X11: checked like Paste.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QApplication::clipboard()->supportsSelection()) {
            PasteNumericText(field, QApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        return false;
    case QEvent::FocusIn: {
        // The whole text is selected when the focus comes by Tab, Backtab, a
        // mnemonic or a click (after the click has placed the cursor); not
        // when it comes back from a message box, so that a refused keystroke
        // leaves the text and the caret as they were.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason || reason == Qt::MouseFocusReason) {
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
        }
        return false;
    }
    default:
        return false;
    }
}

void PasteNumericText(QLineEdit* field, const QString& text) {
    QString clean = text;
    while (clean.endsWith(QLatin1Char('\n')) || clean.endsWith(QLatin1Char('\r'))) {
        clean.chop(1);
    }
    if (clean.isEmpty()) {
        return;
    }
    for (const QChar c : clean) {
        // Control characters pass the filter as editing keys but are no part
        // of a number: they go to the filter as '?', which it refuses.
        const char16_t code = c.unicode();
        const char typed = code >= ' ' && code < 128 ? static_cast<char>(code) : '?';
        if (RefuseKey(typed)) {
            return;
        }
    }
    field->insert(clean);
    if (field->text().size() > MaxInputLength) {
        const int caret = std::min(field->cursorPosition(), static_cast<int>(MaxInputLength));
        field->setText(LimitedText(field->text()));
        field->setCursorPosition(caret);
    }
}

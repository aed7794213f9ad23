#include "refused_input_message.h"

#include <QAbstractSpinBox>
#include <QLineEdit>

#include "platform_services.h"

void SayWhenInputRefused(QLineEdit* edit, const std::string& message) {
    QObject::connect(edit, &QLineEdit::inputRejected, edit,
                     [edit, message] { Platform().Warning(edit->window(), MessageText(message)); });
}

void SayWhenInputRefused(QAbstractSpinBox* spin, const std::string& message) {
    // The spin box edits its value in a line edit of its own, whose
    // validator is the spin box's.
    if (auto* edit = spin->findChild<QLineEdit*>()) {
        SayWhenInputRefused(edit, message);
    }
}

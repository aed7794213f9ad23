/*
 * Edits a group of input fields that can occur several times, as a column of boxes with an Add
 * button below and a Remove button in each. The Instances list holds the widgets of each box in
 * the order shown; adding and removing change list and layout together and then call Renumber,
 * which brings titles, names and button states back in line. Texts() reads the boxes back as one
 * map for each, from field key to the text typed, with no checking of its own.
 */
#include "catalogue_group_editor.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "numeric_field.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

TCatalogueGroupEditor::TCatalogueGroupEditor(const TCatalogueGroup& group,
                                             TNumericFieldGuard* guard, QWidget* parent)
    : QGroupBox(Text(group.Caption) + QStringLiteral("s"), parent), group(group), guard(guard) {
    setObjectName(Text(group.Key));
    setToolTip(Text(group.Help));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The boxes get a layout of their own, so that one added later still lands above the Add
    // button.
    InstanceLayout = new QVBoxLayout;
    layout->addLayout(InstanceLayout);
    AddButton = new QPushButton(QStringLiteral("Add ") + Text(group.Caption).toLower(), this);
    AddButton->setObjectName(Text("add-" + group.Key));
    AddButton->setAccessibleName(AddButton->text());
    connect(AddButton, &QPushButton::clicked, this, &TCatalogueGroupEditor::AddInstance);
    layout->addWidget(AddButton, 0, Qt::AlignLeft);
    // The required boxes go through the same path as a click on Add. The editor is not visible
    // yet, so none of them takes the focus. AddInstance uses the guard for each field, so it must
    // not be null.
    for (int k = 0; k < group.MinimumCount; ++k) {
        AddInstance();
    }
    // Needed when MinimumCount is 0: no box was added then, and nothing else has set the Add
    // button's state.
    Renumber();
}

QLineEdit* TCatalogueGroupEditor::Field(int instance, std::size_t k) const {
    // The sign is tested before the casts to an unsigned type, where a negative number would turn
    // into a huge index. Out of range gives nullptr, which the caller must expect.
    if (instance < 0 || instance >= Count() ||
        k >= Instances[static_cast<std::size_t>(instance)].Fields.size()) {
        return nullptr;
    }
    return Instances[static_cast<std::size_t>(instance)].Fields[k];
}

std::vector<std::map<std::string, std::string>> TCatalogueGroupEditor::Texts() const {
    std::vector<std::map<std::string, std::string>> texts;
    for (const TInstance& instance : Instances) {
        std::map<std::string, std::string> values;
        for (std::size_t k = 0; k < group.Fields.size(); ++k) {
            // The same k serves both lists because AddInstance creates one field for each
            // described field, in that order.
            values[group.Fields[k].Key] = instance.Fields[k]->text().toStdString();
        }
        texts.push_back(values);
    }
    return texts;
}

void TCatalogueGroupEditor::AddInstance() {
    // A MaximumCount of 0 or less means no limit.
    if (group.MaximumCount > 0 && Count() >= group.MaximumCount) {
        return;
    }
    TInstance instance;
    instance.Box = new QGroupBox(this);
    auto* form = new QFormLayout(instance.Box);
    form->setContentsMargins(6, 6, 6, 6);
    for (const TCatalogueField& described : group.Fields) {
        auto* label = new QLabel(Text(described.Caption), instance.Box);
        auto* field = new QLineEdit(instance.Box);
        field->setObjectName(Text(described.Key));
        field->setToolTip(Text(described.Accepts));
        label->setBuddy(field);
        guard->Attach(field);
        connect(field, &QLineEdit::returnPressed, this, &TCatalogueGroupEditor::ComputeRequested);
        form->addRow(label, field);
        instance.Fields.push_back(field);
    }
    instance.Remove = new QPushButton(QStringLiteral("Remove"), instance.Box);
    form->addRow(instance.Remove);
    QGroupBox* box = instance.Box;
    // The handler holds the box and not its position, since positions shift. With three boxes,
    // removing the first moves the third from index 2 to index 1, and the search still finds it.
    connect(instance.Remove, &QPushButton::clicked, this, [this, box] {
        for (std::size_t k = 0; k < Instances.size(); ++k) {
            if (Instances[k].Box == box) {
                RemoveInstance(static_cast<int>(k));
                return;
            }
        }
    });
    InstanceLayout->addWidget(instance.Box);
    // The box must be in the list before Renumber(), which titles only listed boxes and takes the
    // count from the list. The local copy holds the same pointers and stays usable below.
    Instances.push_back(instance);
    Renumber();
    // The cursor goes to the new box only when the user can see it.
    if (!instance.Fields.empty() && isVisible()) {
        instance.Fields.front()->setFocus();
    }
}

void TCatalogueGroupEditor::RemoveInstance(int instance) {
    // The count is tested here as well as through the disabled button, so a direct call cannot go
    // below the minimum either.
    if (instance < 0 || instance >= Count() || Count() <= group.MinimumCount) {
        return;
    }
    const auto at = Instances.begin() + instance;
    // The click comes from a button inside this box, so deleting it at once would destroy the
    // sender during its own signal. It is hidden now and deleted when control returns to the event
    // loop. Both calls come before erase(), which invalidates the iterator.
    at->Box->deleteLater();
    at->Box->hide();
    Instances.erase(at);
    Renumber();
}

// Each box's title, names and Remove follow its place; Add and Remove are
// enabled only within the counts.
void TCatalogueGroupEditor::Renumber() {
    for (std::size_t k = 0; k < Instances.size(); ++k) {
        const QString title = Text(group.Caption) + QLatin1Char(' ') + QString::number(k + 1);
        TInstance& instance = Instances[k];
        instance.Box->setTitle(title);
        instance.Box->setObjectName(Text(group.Key) + QLatin1Char('-') + QString::number(k + 1));
        for (std::size_t f = 0; f < instance.Fields.size(); ++f) {
            // In the second box of a group "Task", a field captioned "Score:" is announced as
            // "Task 2: Score", so a screen reader can tell equal fields in different boxes apart.
            instance.Fields[f]->setAccessibleName(
                title + QStringLiteral(": ") +
                Text(group.Fields[f].Caption).remove(QLatin1Char(':')));
        }
        instance.Remove->setObjectName(Text("remove-" + group.Key));
        instance.Remove->setAccessibleName(QStringLiteral("Remove ") + title.toLower());
        // With a minimum of 1 and a maximum of 3, Remove is disabled at one box and Add at three.
        // Each change affects every box, so all are gone through each time.
        instance.Remove->setEnabled(Count() > group.MinimumCount);
    }
    AddButton->setEnabled(group.MaximumCount <= 0 || Count() < group.MaximumCount);
}

// The instances of a repeatable group of an analysis's fields (a covariate:
// its control mean and SD and the patient's value), each in a box of its own
// with Remove, and Add below them; the count stays within the group's
// minimum and maximum.
#pragma once

#include <QGroupBox>
#include <map>
#include <string>
#include <vector>

#include "catalogue/analysis_catalogue.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TNumericFieldGuard;

class TCatalogueGroupEditor : public QGroupBox {
    Q_OBJECT

public:
    // The fields get guard's numeric behaviour.
    TCatalogueGroupEditor(const TCatalogueGroup& group, TNumericFieldGuard* guard, QWidget* parent);

    const TCatalogueGroup& Group() const { return group; }
    int Count() const { return static_cast<int>(Instances.size()); }
    // Field k of instance i (both from 0).
    QLineEdit* Field(int instance, std::size_t k) const;
    // Each instance's texts by field key, in order: the request's GroupTexts.
    std::vector<std::map<std::string, std::string>> Texts() const;

    // A new empty instance at the end, unless the group is full.
    void AddInstance();
    void RemoveInstance(int instance);

Q_SIGNALS:
    // Return pressed in one of the fields.
    void ComputeRequested();

private:
    struct TInstance {
        QGroupBox* Box = nullptr;
        QPushButton* Remove = nullptr;
        std::vector<QLineEdit*> Fields;
    };
    void Renumber();

    const TCatalogueGroup& group;
    TNumericFieldGuard* guard;
    QVBoxLayout* InstanceLayout = nullptr;
    QPushButton* AddButton = nullptr;
    std::vector<TInstance> Instances;
};

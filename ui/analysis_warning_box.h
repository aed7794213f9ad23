// A warning of a running analysis (the interval search's "Too many steps")
// as the user sees it: the warning box, with the ordinary cursor while it is
// open even when the busy one is showing.
#pragma once

#include <QString>

class QWidget;

void ShowAnalysisWarning(QWidget* parent, const QString& text);

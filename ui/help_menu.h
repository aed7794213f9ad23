// The Help menu that both windows share: reading the report, the methods,
// the saved data file and the program's version and licence.
#pragma once

#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

QString ReadingTheReportText();
QString MethodsText();
// What the saved data file holds and where it is, with its current path.
QString SavedDataText();
QString AboutText();

// Adds "&Help" to bar, its boxes shown over parent through Platform().Information.
QMenu* AddHelpMenu(QMenuBar* bar, QWidget* parent);

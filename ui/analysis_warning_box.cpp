/*
 * Stacks an arrow cursor over the current one while Warning runs, then restores it.
 */
#include "analysis_warning_box.h"

#include <QApplication>

#include "platform_services.h"

void ShowAnalysisWarning(QWidget* parent, const QString& text) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    Platform().Warning(parent, MessageText(text.toStdString()));
    QApplication::restoreOverrideCursor();
}

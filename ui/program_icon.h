// The program's icon, drawn at run time after the installed SVG
// (data/io.github.tarvelin.Tarvelin.svg), so that it needs no image plugin.
#pragma once

#include <QIcon>

QIcon ProgramIcon();

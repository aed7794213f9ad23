// Draws a picture's display list with QPainter.
#pragma once

#include <QRectF>

#include "picture/display_list.h"

class QPainter;

// The rectangle of target that list fills when scaled to fit it, keeping its
// proportions, centred.
QRectF FittedRect(const TDisplayList& list, const QRectF& target);

// Draws list scaled into FittedRect(list, target).
void PaintDisplayList(QPainter& painter, const TDisplayList& list, const QRectF& target);

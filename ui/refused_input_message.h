// A field that refuses a keystroke says why. The numeric fields have their
// own keystroke filter (numeric_field.h); the other fields that take digits
// alone (the runs and the seed, the spin boxes of the iterations, the sample
// size, the level) refuse through a validator, which would drop the key
// silently: this gives them the warning box with their own wording.
#pragma once

#include <string>

class QAbstractSpinBox;
class QLineEdit;

// When edit's validator refuses what was typed or pasted, the warning box
// with message (in the input checks' form, e.g. "INPUT ERROR\r\r...").
void SayWhenInputRefused(QLineEdit* edit, const std::string& message);

// The same for a spin box's text: a letter, or a digit that takes it past
// its range.
void SayWhenInputRefused(QAbstractSpinBox* spin, const std::string& message);

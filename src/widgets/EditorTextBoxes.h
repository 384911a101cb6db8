#pragma once

class QLineEdit;
class QWidget;

namespace orv {

// `OznacText`: every text box of an editor panel selects all its text when it gets the focus.
// Panels call this once their text boxes exist.
void selectTextOnFocus(QWidget* panel);

// A number typed above the maximum becomes the maximum. True when the text was replaced: its
// change handler then runs again with the clamped text.
bool clampNumber(QLineEdit* box, int maximum);

}  // namespace orv

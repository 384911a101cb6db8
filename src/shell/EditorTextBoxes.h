#pragma once

class QWidget;

namespace orv {

// `OznacText`: every text box of an editor panel selects all its text when it gets the focus.
// Panels call this once their text boxes exist.
void selectTextOnFocus(QWidget* panel);

}  // namespace orv

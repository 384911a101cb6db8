#pragma once

class QWidget;

namespace orv {

// Gives every control that the language data or the fixed caption list names an object in the
// window, even where its panel is not built yet: a hidden control of the right kind inside the
// frame that will hold it. Names that already exist are left alone, so a panel that is built
// replaces its placeholders simply by creating its controls first.
void addControlPlaceholders(QWidget* window);

}  // namespace orv

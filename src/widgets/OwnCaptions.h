#pragma once

#include <initializer_list>

#include "text/OwnTexts.h"

class QWidget;

namespace orv {

// Puts the current language's text of each own text into the window title, labels, buttons
// and tool tips under `root` that show it in either language. A text ending in a blank is a
// prefix ("Dropped: " and a count): what follows it is kept.
void retranslateOwnTexts(QWidget* root, std::initializer_list<OwnText> ids);

}  // namespace orv

#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace orv {

// An entry named `name` at the end of `menu`.
QAction* addMenuEntry(QMenu* menu, const char* name, const QString& text,
                      const QKeySequence& shortcut = {});
// A menu named `name` at the end of `parent`, or of the menu bar without a parent; its entry
// is named `name` + "Entry".
QMenu* addBarMenu(QMenuBar* bar, QMenu* parent, const char* name, const QString& title);
// The window's menus: File, Options, Language, Tools and Help, with their entries.
void buildMainMenus(QMenuBar* bar);

}  // namespace orv

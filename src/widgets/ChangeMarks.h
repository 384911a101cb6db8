#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace orv {

// Change marks of editor controls. Every editor control keeps the record's value as last
// loaded (its previous value, in the text form the record loader stores); a control whose shown
// value differs carries the light red ChangedColour and the tool tip "Previous value: " with the
// previous value in its shown form.
inline const QColor kChangedColour(255, 192, 192);

// The previous value of a control (empty when none was loaded).
void setPreviousValue(QWidget* control, const QString& previous);
QString previousValue(const QWidget* control);
bool hasPreviousValue(const QWidget* control);

// Marks or unmarks a control. `shownPrevious` is the previous value as the control would show
// it (the tool tip); ignored when unmarking. The mark and the tool tip change at once, the
// colours once the events of the moment have run.
void markControl(QWidget* control, bool changed, const QString& shownPrevious = {});
// Marks a control by comparing its text with its previous value (`UkazZmenu`): line edits,
// labels and buttons compare their text, lists their current text.
void UkazZmenu(QWidget* control);
bool isMarked(const QWidget* control);

// The text a control shows (line edit, label, button, list).
QString shownText(const QWidget* control);

// Removes the marks of every control under `root` whose name starts with one of the change
// prefixes ("Rel", "Stm", "Ovl", "Iro", "Text") (`SmazZmenu`).
void SmazZmenu(QWidget* root);

// True when a visible control under `root` that counts for the panel prefix ("Rel", "Stm",
// "Ovl", "Iro"; names starting "Text" count for every panel) is marked.
bool anyMarked(QWidget* root, const QString& panelPrefix);

// The panel prefix for a model kind letter (R, D/B/F/A/T/M, E, W); empty for others.
QString panelPrefix(char kindLetter);

}  // namespace orv

#pragma once

#include <QString>
#include <initializer_list>

class QObject;
class QWidget;

namespace orv {

// Kinds of controls a panel keeps for the language data before it lays them out.
enum class ControlKind { Label, Button, Check, Option, Frame, Combo };

struct NamedControl {
  const char* name;
  ControlKind kind;
};

// Creates each control under one hidden holder of `panel`, so that the language data finds it
// by name while the panel does not show it yet. A name that already exists under the panel is
// left alone.
void addHiddenControls(QWidget* panel, std::initializer_list<NamedControl> controls);

// The object under `root` with that name; when none has it exactly, the first whose name
// differs only in case (the language data writes some names in other cases).
QObject* findNamed(const QObject* root, const QString& name);

}  // namespace orv

#pragma once

#include <QWidget>

#include "editors/ModuleEditor.h"

class QLabel;

namespace orv {

// The control unit's panel in the frame `OvFr`. Keys, scenes, start times and the clock come
// with their own work; today the panel keeps the unit's own header fields as stored, the
// labels of the unit's flags and the blinking of LED labels, and holds the named controls the
// language data captions.
class ControlUnitPanel : public QWidget, public ModuleEditor {
  Q_OBJECT
 public:
  explicit ControlUnitPanel(QWidget* parent = nullptr);

  // The flags of the header query's answer: bit 0 and bit 1 show texts 140 and 141 in the
  // labels `OVLtest(0)` and `OVLtest(1)`; 0 empties them.
  void showFlags(int flags);

  // ModuleEditor.
  bool appliesTo(const std::string& model) const override;
  void connectTo(const EditorSignals&) override {}
  void showValues(const ModuleEditorValues&) override {}
  bool showPrevious(const ModuleEditorValues&) override { return true; }
  void collect(ModuleEditorValues& values, const std::string& stored) const override;
  void clear() override {}
  void applyTexts() override;
  void tick() override;
  QString changePrefix() const override { return "Ovl"; }

 private:
  // One blink step of the LED labels whose "ledState" is "3".
  void blinkLeds();
};

}  // namespace orv

#pragma once

#include <QWidget>

#include "editors/ModuleEditor.h"

namespace orv {

// The IR interface's panel in the frame `IRFr`. Its channels and code list come with their own
// work; today the panel writes the two channels back as stored and holds the named controls
// the language data captions.
class IrPanel : public QWidget, public ModuleEditor {
  Q_OBJECT
 public:
  explicit IrPanel(QWidget* parent = nullptr);

  // ModuleEditor.
  bool appliesTo(const std::string& model) const override;
  void connectTo(const EditorSignals&) override {}
  void showValues(const ModuleEditorValues&) override {}
  bool showPrevious(const ModuleEditorValues&) override { return true; }
  void collect(ModuleEditorValues& values, const std::string& stored) const override;
  void clear() override {}
  QString changePrefix() const override { return "Iro"; }
};

}  // namespace orv

#pragma once

#include <QVBoxLayout>
#include <QWidget>
#include <functional>

namespace orv {

class ModuleEditor;

// The window as a module panel's registration sees it: a panel adds itself to the module
// editors, takes a frame of the editor column for the panel set that shows it, and may wire
// itself to the tree. The window implements it; no panel names the window.
class PanelSite {
 public:
  virtual ~PanelSite() = default;

  // Adds the panel to the module editors; the host runs them in the order they were added.
  virtual void addEditor(ModuleEditor* editor) = 0;
  // A new frame of the editor column, below the header down to the button bar, with the object
  // name `name` (a group box, titled by the language texts, when `titled`), shown while the
  // shown model's panel set is `panelSet` and hidden otherwise.
  virtual QWidget* columnFrame(const char* name, bool titled, int panelSet) = 0;
  // The work area that holds tree, separator and editor column, and the separator bar.
  virtual QWidget* workArea() const = 0;
  virtual QWidget* separator() const = 0;
  // Tree clicks go first to `pick` (true: it took the click and the editors stay as they are).
  virtual void setTreePick(std::function<bool(int node)> pick) = 0;
  // What selects a tree node as a click on it does (it lives as long as the window).
  virtual std::function<void(int node)> treeSelection() const = 0;
};

// Puts a panel into its frame, filling it.
template <class Panel>
Panel* inFrame(QWidget* frame) {
  auto* layout = frame->layout() ? frame->layout() : new QVBoxLayout(frame);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* panel = new Panel(frame);
  layout->addWidget(panel);
  return panel;
}

}  // namespace orv

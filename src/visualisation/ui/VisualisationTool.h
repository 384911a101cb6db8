#pragma once

#include <QPointer>

#include "VizuWindow.h"
#include "widgets/Tool.h"

namespace orv {

// "Vizualizace..." of the Tools menu: opens the light view on the modules of the tree.
class VisualisationTool : public Tool {
 public:
  void createActions(const ToolContext& context) override;
  void applyTexts() override;

 private:
  void openView();

  ToolContext context_;
  QPointer<VizuWindow> window_;
};

}  // namespace orv

#pragma once

#include <functional>

#include "widgets/Tool.h"

namespace orv {

// "Print ..." of the Functions menu: the preview of the selected node's table, made when it is
// asked for and left open (window-modal) until the user closes it.
class PrintTool : public Tool {
 public:
  // `addressMode` gives the address mode the table's addresses are written in.
  explicit PrintTool(std::function<int()> addressMode) : addressMode_(std::move(addressMode)) {}
  void createActions(const ToolContext& context) override;
  void printPreview(int node);

 private:
  std::function<int()> addressMode_;
  ToolContext context_;
};

}  // namespace orv

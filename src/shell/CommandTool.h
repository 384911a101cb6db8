#pragma once

#include "widgets/Tool.h"

namespace orv {

// F8 "Enter command...": the typed command sent once as a bus query, its answer in a box. The
// input box is made when the entry is used.
class CommandTool : public Tool {
 public:
  void createActions(const ToolContext& context) override;
  void enterCommand();

 private:
  ToolContext context_;
};

}  // namespace orv

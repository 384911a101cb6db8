#pragma once

#include "widgets/Tool.h"

class QMenu;

namespace orv {

// The Functions menu `MenPop` of the maker's edition: the per-node operations on modules and
// configuration files. Which entries a node offers follows from its marker.
class FunctionsMenu : public Tool {
 public:
  void createActions(const ToolContext& context) override;
  void nodeSelected(int index) override;
  void applyTexts() override;

 private:
  void showEntries(std::initializer_list<int> entries, bool firmware);

  const DeviceTree* tree_ = nullptr;
  std::function<bool()> makerEdition_;
  QMenu* menu_ = nullptr;
};

}  // namespace orv

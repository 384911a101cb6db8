#pragma once

#include <array>

#include "LevelKind.h"
#include "records/DeviceRecord.h"

namespace orv {

struct LevelRow;

// The DALI gateway's two double-button inputs: each row shows the block of the group assigned to
// the input, chosen in the row's group list. Address, enabled state and name are the group's;
// they stay hidden (the group list edits them) and address the on-line level frames.
class DaliInputLevels : public LevelKind {
 public:
  DaliInputLevels(LevelRow& input1, LevelRow& input2) : rows_{&input1, &input2} {}

  bool takesModuleAddress() const override { return false; }
  int previousBlock(int k, const ModuleEditorValues& previous) const override;
  // The groups of the record shown, kept for the writes; every record loaded with level rows
  // forgets them first.
  void forgetGroups() { loaded_ = {}; }
  void show(const ModuleEditorValues& shown) override;
  void showPrevious(const ModuleEditorValues& previous) override;
  // The groups chosen in the lists (those loaded where a list shows none) and the two rows.
  DaliInputs inputs() const;
  // The group the row shows, with the input mark of the input it belongs to on the module.
  std::string openingCommand(const std::string& serial, int k, const LevelRowValues& row,
                             const NumberFormat& format, int* block) const override;

 private:
  std::array<LevelRow*, 2> rows_;
  DaliInputGroups loaded_;
};

}  // namespace orv

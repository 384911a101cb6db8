#pragma once

#include <optional>
#include <string>

namespace orv {

// How a preset line is read back into its control.
enum class PresetValue {
  Number,     // a slider or a level box: a whole number, blanks around it ignored
  ListIndex,  // the list index of a function box
  ItemData,   // the function code: the entry of a function box with that item data
  Text,       // a text box as it stands
  RelayTime,  // a relay row's time with its unit (see presetTimeLine)
};

struct PresetField {
  std::string control;  // the control's object name ("RelFun(3)")
  PresetValue value = PresetValue::Text;
};

// The field of a row control: `control`, then the row in brackets ("RelFun(3)").
PresetField presetRowField(const char* control, int row, PresetValue value);

// A whole number with blanks around it; nothing for anything else. 64 bits on every system
// (`long` has 32 on Windows), so that a preset reads the same everywhere.
std::optional<long long> presetNumber(const std::string& line);

// The number in a row field's name ("RelCas(3)" with "RelCas(" is 3); -1 for another field.
int presetRowOf(const std::string& control, const std::string& prefix);

}  // namespace orv

#pragma once

#include <string>

namespace orv {

// One field of a control unit's key area, or of a cue row in it: 1-based position and width.
struct KeyAreaField {
  int pos = 0;
  int width = 0;
};

// Field access over an area's or a row's text; a short text gives short (blank) fields.
std::string keyField(const std::string& area, KeyAreaField f);

// `CueRow`: type code (2), target address (2), target bank (1), parameter (3).
inline constexpr KeyAreaField kCueType{1, 2};
inline constexpr KeyAreaField kCueAddress{3, 2};
inline constexpr KeyAreaField kCueBank{5, 1};
inline constexpr KeyAreaField kCueParameter{6, 3};

// Row types by the second character of the type code.
enum CueType {
  kCueDimmer = 1,
  kCueRelay = 2,
  kCueIr = 3,
  kCueWait = 4,
  kCueScene = 5,
  kCueEnableLevelOrUnit = 6,
  kCueEnableRelayOrIr = 7,
  kCueUnknown = 10,
};

// A row of blanks ends the key's rows.
bool blankRow(const std::string& row);
// The type of a row: the digit of its second character; 10 for anything else, 0 or above 7.
int cueType(const std::string& row);

}  // namespace orv

/*
 * Reads key-area and cue-row fields by 1-based position, detects the all-blank row that ends a
 * key's rows, and classifies rows by their type digit.
 */
#include "records/CueRowFormat.h"

#include "records/RecordText.h"

namespace orv {

std::string keyField(const std::string& area, KeyAreaField f) {
  return field(area, f.pos, f.width);
}

bool blankRow(const std::string& row) {
  return row.find_first_not_of(' ') == std::string::npos;
}

int cueType(const std::string& row) {
  const char c = charAt(row, 2);
  // A non-digit becomes 9, so it lands with 0, 8 and 9 in kCueUnknown.
  const int t = c >= '0' && c <= '9' ? c - '0' : 9;
  return t == 0 || t > 7 ? kCueUnknown : t;
}

}  // namespace orv

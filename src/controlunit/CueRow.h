#pragma once

#include <string>
#include <vector>

#include "controlunit/KeyArea.h"
#include "records/CueRowFormat.h"

namespace orv {

// Icons of the row list: the row's kind, or for a key-enable row its target's kind.
enum CueIcon {
  kCueIconBase = 36,
  kCueIconDimmer = 37,
  kCueIconRelay = 38,
  kCueIconIr = 39,
  kCueIconWait = 40,
  kCueIconScene = 41,
  kCueIconUnknown = 46,
};

// The row's last two characters: the IR entry of an IR row, the scene of a scene row, the key
// parameter of a key-enable row.
std::string cueRowTail(const std::string& row);
// The state word of a shown key-enable parameter ("12 ena key": "ena" or "dis").
std::string keyStateWord(const std::string& shownParameter);

// One item of the row list `OVLlist`, as shown.
struct CueListItem {
  std::string number;  // 1-based row number
  int icon = kCueIconUnknown;
  std::string bank;       // "B."
  std::string address;    // "Adr.", as a number
  std::string parameter;  // "Parametr"
  std::string name;       // "Název": filled by the name lookup
  // A row of unknown type, its 8 characters as read: it goes back unchanged, so that no
  // later row of the key moves.
  std::string kept;
};

// What the row list shows of a row. `targetKind` is the kind letter of a key-enable row's
// target ("D", "R", "W", "E"; '\0' when it was not found): it picks the row's icon.
// `decimalSeparator` is the locale's, for wait times.
CueListItem decodeCueRow(const std::string& row, int number, char targetKind,
                         char decimalSeparator);
// The 8 characters of a list item (one row of `ObnovTagOVL`).
std::string encodeCueRow(const CueListItem& item, char decimalSeparator);

// `ObnovTagOVL`: the area's first 63 characters, the items' rows in list order, padded or cut
// to the area length; the items are renumbered from 1.
std::string ObnovTagOVL(const std::string& area, std::vector<CueListItem>& items,
                        const KeyAreaShape& shape, char decimalSeparator);

// The number at the start of a cell as far as it is numeric ("5 s" gives 5, "" gives 0); with
// a separator, a fraction after it counts too ("2,5 s" gives 2.5 with ',').
double leadingNumber(const std::string& text, char decimalSeparator = '\0');
// A number of tenths in the format "0.0" with the separator ("25" -> "2.5").
std::string tenthsText(int tenths, char decimalSeparator);

}  // namespace orv

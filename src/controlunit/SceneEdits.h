#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controlunit/CueRow.h"
#include "controlunit/KeyArea.h"

namespace orv {

// The entries of the edit frame's type list `OVLcombo`: 0 dimmer, 1 relay, 2 IR, 3 wait,
// 4 scene; a row's icon is 37 + the entry.
enum CueTypeEntry {
  kEntryDimmer = 0,
  kEntryRelay = 1,
  kEntryIr = 2,
  kEntryWait = 3,
  kEntryScene = 4,
};
// The type list entry of a row icon; -1 for the unknown icon.
int typeEntryOfIcon(int icon);

// The row that "Insert" and "x New" add: a wait of 0 s with blank target cells.
CueListItem newWaitRow();

struct InsertResult {
  int inserted = 0;   // rows added
  bool full = false;  // the limit stopped the insertion (text 149 or 150)
  int selected = -1;  // the last added row
};
// Adds `count` new rows in front of `selected` (in front of the first row when none is
// selected) or at the end; stops at `maxRows`, keeping the rows added before the limit.
InsertResult insertRows(std::vector<CueListItem>& items, int selected, int count, bool atEnd,
                        int maxRows);
// Removes the selected row; the row now at its index is selected, or the one before it when
// the last row went; -1 when nothing was removed or the list is empty.
int deleteRow(std::vector<CueListItem>& items, int selected);
// Moves the selected row one place up or down; the moved row's new index, or `selected` when
// it cannot move.
int moveRow(std::vector<CueListItem>& items, int selected, bool down);

// The parameter cell of a key-enable row: the scene box's number in two digits for a control
// unit's key, two blanks otherwise; " ena" or " dis"; " key".
std::string keyEnableText(bool unitKey, int keyNumber, bool disabled);

// The LED menu `MenLED`: entries 0-3 set the state of one LED, 5-8 set every LED to
// entry - 5; any other entry changes nothing.
void applyLedMenu(LedStates& leds, int led, int entry);

// A fade box's text corrected as its key is released: a text that is not a number gives "0",
// 100 or more gives "99.9" (with the separator); anything else stays.
std::string correctedFade(const std::string& text, char decimalSeparator);
// The three digits a fade box gives the key area: tenths of a second.
std::string fadeDigits(const std::string& text, char decimalSeparator);

// Copying a whole key through the clipboard: the prefix, then the key's area.
inline const std::string kCopyPrefix = "ORVcopy ";
std::string copiedKeyText(const std::string& area);
// The area a pasted clipboard text gives this unit: the rows up to the unit's limit, the name's
// first 15 characters padded to 15 and "(copy)", cut or padded to the unit's area length.
// Nothing when the text does not start with the prefix.
std::optional<std::string> pastedKeyArea(const std::string& clipboard, const KeyAreaShape& shape);

// The popup `MenAdPop` that a module clicked in the tree offers while "Set" is down.
struct TargetEntry {
  std::string text;
  int address = -1;  // a channel entry: its address
  int key = -1;      // a control unit's key entry: the key number
  int irEntry = -1;  // an IR list entry of a channel submenu
  std::vector<TargetEntry> submenu;
};
struct TargetMenu {
  bool pickable = false;  // a module the rows can address
  int typeEntry = kEntryDimmer;
  int bank = 0;
  int unitAddress = -1;  // a control unit: its unit address goes into the address box
  std::string header;    // "Kanál     Název" in Czech (Windows-1250), or the IR submenu's
  std::vector<TargetEntry> entries;
};
TargetMenu targetMenu(const std::string& record);

}  // namespace orv

/*
 * Edits a key's scene in memory. It inserts, deletes and moves cue list items, builds the
 * key-enable and fade cell texts, applies the LED menu, and copies key areas through the
 * clipboard. The row functions take and return selection indexes so that the list's selection
 * follows each change. The key-enable and fade texts come out in the forms that decodeCueRow and
 * encodeCueRow use. targetMenu reads one device record and fills the target popup according to the
 * family's cue target kind.
 */
#include "controlunit/SceneEdits.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "records/DeviceRecord.h"
#include "records/RecordText.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"

namespace orv {

namespace {

// The 15 characters plus the 6 of "(copy)" fill the 21-character name field.
constexpr int kPastedNameWidth = 15;
constexpr std::string_view kCopySuffix = "(copy)";
constexpr int kDaliGroups = 15;
constexpr double kFadeCap = 99.9;

std::string nameCell(const std::string& name, int width) {
  return ZAROVNEJ(name, width);
}

// The characters of a channel's address as the record holds them, without its flag.
std::string addressText(const ChannelAddress& a) {
  // A negative address means the channel has none, and it shows as two blanks.
  return a.value < 0 ? std::string("  ") : zeroFilled(a.value, 2);
}

TargetEntry entryOf(std::string text, int address = -1) {
  TargetEntry e;
  e.text = std::move(text);
  e.address = address;
  return e;
}

}  // namespace

int typeEntryOfIcon(int icon) {
  const int entry = icon - kCueIconDimmer;
  return entry >= kEntryDimmer && entry <= kEntryScene ? entry : -1;
}

CueListItem newWaitRow() {
  CueListItem item;
  item.icon = kCueIconWait;
  item.parameter = "0 s";
  return item;
}

InsertResult insertRows(std::vector<CueListItem>& items, int selected, int count, bool atEnd,
                        int maxRows) {
  InsertResult result;
  result.selected = selected;
  for (int i = 0; i < count; ++i) {
    // The limit is checked before each insertion, so rows added earlier stay. full is set only
    // when a row was refused.
    if (static_cast<int>(items.size()) >= maxRows) {
      result.full = true;
      break;
    }
    int at = static_cast<int>(items.size());
    // Each new row goes in at the previous row's index, so later rows land above it. With 3 rows,
    // selected 1 and count 2, the new rows end up at 1 and 2, with 1 selected.
    if (!atEnd) at = result.selected >= 0 && result.selected < at ? result.selected : 0;
    items.insert(items.begin() + at, newWaitRow());
    result.selected = at;
    ++result.inserted;
  }
  return result;
}

int deleteRow(std::vector<CueListItem>& items, int selected) {
  if (selected < 0 || selected >= static_cast<int>(items.size())) return -1;
  items.erase(items.begin() + selected);
  if (items.empty()) return -1;
  // Deleting the last of three rows (index 2) selects index 1.
  return std::min(selected, static_cast<int>(items.size()) - 1);
}

int moveRow(std::vector<CueListItem>& items, int selected, bool down) {
  const int n = static_cast<int>(items.size());
  if (selected < 0 || selected >= n) return selected;
  const int to = down ? selected + 1 : selected - 1;
  if (to < 0 || to >= n) return selected;
  std::swap(items[selected], items[to]);
  return to;
}

std::string keyEnableText(bool unitKey, int keyNumber, bool disabled) {
  // The key number is clamped to 0-99, so key 5 gives "05 ena key". Without a unit key, two blanks
  // plus " ena" still leave the state word at positions 4 to 6, where keyStateWord reads it.
  return (unitKey ? zeroFilled(std::clamp(keyNumber, 0, 99), 2) : std::string("  ")) +
         (disabled ? " dis" : " ena") + " key";
}

void applyLedMenu(LedStates& leds, int led, int entry) {
  // Entry 4, and any entry below 0 or above 8, matches neither branch and changes nothing.
  if (entry >= 0 && entry <= kLedFlash) {
    if (led >= 0 && led < kUnitLeds) leds[led] = entry;
  } else if (entry >= 5 && entry <= 8) {
    leds.fill(entry - 5);
  }
}

std::string correctedFade(const std::string& text, char decimalSeparator) {
  // A number: digits with at most one separator, at least one digit.
  int separators = 0;
  int digits = 0;
  for (char c : text) {
    // Blanks, signs and any separator other than the locale's make the text invalid.
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == decimalSeparator)
      ++separators;
    else
      return "0";
  }
  if (digits == 0 || separators > 1) return "0";
  // 150 gives "99,9" with ','; the separator replaces the third character of the template.
  if (leadingNumber(text, decimalSeparator) >= 100) {
    std::string capped = "99.9";
    capped[2] = decimalSeparator;
    return capped;
  }
  return text;
}

std::string fadeDigits(const std::string& text, char decimalSeparator) {
  // Capped at 99.9 s and rounded to tenths: "2,5" gives "025", and the cap gives "999".
  const double seconds =
      std::min(kFadeCap, leadingNumber(correctedFade(text, decimalSeparator), decimalSeparator));
  return zeroFilled(std::lround(seconds * 10), 3);
}

std::string copiedKeyText(const std::string& area) {
  return kCopyPrefix + area;
}

std::optional<std::string> pastedKeyArea(const std::string& clipboard, const KeyAreaShape& shape) {
  // A clipboard text shorter than the prefix fails the comparison and gives nothing.
  if (clipboard.compare(0, kCopyPrefix.size(), kCopyPrefix) != 0) return std::nullopt;
  const std::string copied = clipboard.substr(kCopyPrefix.size());
  const std::string name = ZAROVNEJ(keyField(copied, kKeyName), kPastedNameWidth);
  std::string area = withKeyName(copied, name + std::string(kCopySuffix));
  // Laying the rows out again through this unit's shape drops rows after the first blank one and
  // rows beyond the unit's limit, and fits the area to its length.
  return withCueRows(area, cueRowsOf(area, shape), shape);
}

TargetMenu targetMenu(const std::string& record) {
  TargetMenu menu;
  const DeviceRecord r(record);
  const ModelTraits& traits = familyTraits(r.model());
  if (!traits.known()) return menu;
  menu.pickable = true;
  menu.header = utf8ToCp1250(ownText(OwnText::TargetMenuHeader));
  const char bank = r.bank().digit;
  // A bank character that is not a digit counts as bank 0.
  menu.bank = bank >= '0' && bank <= '9' ? bank - '0' : 0;
  // A DALI gateway lists its 15 groups; other models list their channel count, with a negative
  // count taken as 0.
  const int channels = r.model() == kModelDaliGateway ? kDaliGroups : std::max(0, r.channelDigit());
  switch (traits.target) {
    case CueTarget::Relay:
      menu.typeEntry = kEntryRelay;
      for (int c = 1; c <= channels; ++c) {
        const ChannelAddress a = r.address(c);
        menu.entries.push_back(
            entryOf("  " + addressText(a) + "   " + nameCell(r.name(c), kNameWidth), a.value));
      }
      break;
    case CueTarget::Ir:
      menu.typeEntry = kEntryIr;
      for (int c = 1; c <= channels; ++c) {
        const ChannelAddress a = r.address(c);
        TargetEntry channel =
            entryOf("  " + addressText(a) + "    " + nameCell(r.name(c), kNameWidth), a.value);
        // The submenu starts with a header entry. It then has one entry for each IR list entry
        // whose payload is not blank, numbered in two digits.
        channel.submenu.push_back(entryOf(utf8ToCp1250(ownText(OwnText::IrSubmenuHeader))));
        for (int e = 1; e <= r.layout().listEntries; ++e) {
          const std::string payload = r.irSubField(e, '2');
          if (payload.find_first_not_of(' ') == std::string::npos) continue;
          TargetEntry entry = entryOf(zeroFilled(e, 2) + "  " + r.irDescription(e), a.value);
          entry.irEntry = e;
          channel.submenu.push_back(entry);
        }
        menu.entries.push_back(channel);
      }
      break;
    case CueTarget::Scene: {
      menu.typeEntry = kEntryScene;
      // Key entries carry no address; the menu carries the unit's address instead, with one entry
      // for each key of the firmware's shape.
      menu.unitAddress = r.unitAddress();
      const KeyAreaShape shape = keyAreaShape(r.firmwareChar());
      for (int k = 1; k <= shape.keys; ++k) {
        TargetEntry key =
            entryOf(zeroFilled(k, 2) + "      " + nameCell(r.keyName(k), kKeyTextWidth));
        key.key = k;
        menu.entries.push_back(key);
      }
      break;
    }
    case CueTarget::Level:
    case CueTarget::None:  // the dimmer family, the amplifier and the climate controller
      menu.typeEntry = kEntryDimmer;
      for (int c = 1; c <= channels; ++c) {
        const ChannelAddress a = r.address(c);
        // Channels marked as switched off are left out of the level list.
        if (a.switchedOff) continue;
        menu.entries.push_back(
            entryOf("  " + addressText(a) + "    " + nameCell(r.name(c), kNameWidth), a.value));
      }
      break;
  }
  return menu;
}

}  // namespace orv

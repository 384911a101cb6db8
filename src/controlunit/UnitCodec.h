#pragma once

#include <string>
#include <vector>

#include "records/ModuleCodec.h"

namespace orv {

// What the key panel and the header show of the control unit's record: the unit settings, the
// key areas (`OvlSe(k)`) in key order, 12 or 24 by the firmware, and for a download its writes
// (texts of every key, rows of the changed ones), which follow the unit settings.
struct ControlUnitValues {
  UnitSettings settings;
  std::vector<std::string> keyAreas;
  std::vector<std::string> keyWrites;
};

// The unit's settings as its header write and its record carry them after the long press: the
// boot scene character (code 48 + scene), "0" (daylight-saving changeover on) or "4" (off), and
// the unit address in two digits.
std::string controlUnitSettings(const UnitSettings& unit);

// The key areas of decoded values; none for another model.
std::vector<std::string> keyAreasOf(const ModuleEditorValues& values);

// The control unit's codec. Its record is rebuilt only from a key panel holding every key area.
const ModuleCodec& controlUnitCodec();

}  // namespace orv

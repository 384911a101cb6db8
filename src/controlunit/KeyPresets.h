#pragma once

#include "records/PresetField.h"

namespace orv {

// The key of a control unit's scene line ("OvlSe(k)": k from 0); -1 for any other field. Those
// lines hold a key's whole area, which only the key panel keeps.
int presetKeyArea(const PresetField& field);

}  // namespace orv

/*
 * Finds the key index carried by a preset field's "OvlSe(" control name.
 */
#include "controlunit/KeyPresets.h"

namespace orv {

int presetKeyArea(const PresetField& field) {
  return presetRowOf(field.control, "OvlSe(");
}

}  // namespace orv

/*
 * Gives the default record block for a row's previous values, which is the row's own number, and
 * the dimmer family's opening write, which targets block k and is encoded with `KodStm`.
 */
#include "LevelKind.h"

#include "records/ModuleValues.h"

namespace orv {

int LevelKind::previousBlock(int k, const ModuleEditorValues&) const {
  return k;
}

std::string DimmerLevels::openingCommand(const std::string& serial, int k,
                                         const LevelRowValues& row, const NumberFormat& format,
                                         int* block) const {
  *block = k;
  return KodStm(serial, k, row, format);
}

}  // namespace orv

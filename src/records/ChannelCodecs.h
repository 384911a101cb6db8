#pragma once

#include <array>
#include <string>

#include "records/Encoders.h"
#include "records/ModelTraits.h"

namespace orv {

class ModuleCodec;
struct ModuleEditorValues;

inline constexpr int kRelayRows = 6;
inline constexpr int kLevelRows = 2;
inline constexpr int kDaliGroupRows = 15;

// ---- Relay rows -------------------------------------------------------------------------------

// What the relay panel shows of a relay module's record: its six rows (`RelAdr`, `RelFun`
// index, `RelCas` as shown in the row's unit, `RelComboReleVyberHhMmSs` index, `RelPar`
// character, `RelNaz`).
struct RelayValues {
  std::array<RelayRowValues, kRelayRows> rows;
  // ---- Decoded only; the download and the rebuild do not read them. ----
  // The four time digits of each row as the record holds them: the previous value of
  // `RelCas(k)`, which the time box compares in the row's current unit.
  std::array<std::string, kRelayRows> timeDigits;
  // The time units mm:ss and hh:mm exist (firmware 1.11 on); otherwise every row is in
  // seconds and choosing another unit is refused (text 175).
  bool timeUnits = false;
};

// The relay rows of values; empty ones for another model.
const RelayValues& relayValuesOf(const ModuleEditorValues& values);

// The relay module's codec.
const ModuleCodec& relayCodec();

// ---- Level rows -------------------------------------------------------------------------------

// What the level rows show (`StmEnb`, `StmAdr`, `StmFun` item data, `StmMIM`, `StmCas1` as shown,
// `StmCas2`, `StmNaz`): the dimmer family's channels, the climate controller's and the
// amplifier's channel in row 1, or the DALI gateway's two inputs (each showing the block of the
// group assigned to it). The climate row shows no intermediate level and no fades: they stay 0
// and empty. A function the list does not hold selects no entry and stays the previous value:
// a code such as 7 on a dimmer, or -1 for a block cut short or a DALI group that holds its
// address only.
struct LevelValues {
  // Level rows the model uses (`StFr(1)`, `StFr(2)`): 1 or 2, 2 for the DALI gateway's inputs.
  int shownRows = 0;
  std::array<LevelRowValues, kLevelRows> rows;
  std::array<std::string, kLevelRows> names;  // `StmNaz(1)`, `StmNaz(2)`
  int amplifierRoom = 0;                      // 0-14, shown A-O
  int amplifierInput = 0;                     // 0-3: Stream 1, Local 1, Stream 2, Local 2
};

// The level rows of values (the dimmer family's, the climate controller's, the amplifier's or
// the DALI gateway's inputs); empty ones for another model.
const LevelValues& levelValuesOf(const ModuleEditorValues& values);
// The level rows to fill for a model of `kind` (the DALI gateway's are part of its values).
LevelValues& levelValuesToFill(ModuleEditorValues& values, BlockKind kind);

// Dimmers, analog outputs and fluorescent dimmers, the climate controller and the amplifier.
const ModuleCodec& levelCodec();

// ---- DALI gateway -----------------------------------------------------------------------------

// One DALI group row of the gateway's group list (`StmEnb(g)`, `StmAdr(g)`, `StmNaz(g)`).
struct DaliGroupValues {
  int address = 0;      // without the switched-off flag
  bool enabled = true;  // the group is switched on
  std::string name;     // trailing blanks removed
};

// What the DALI gateway's panels show: its two inputs as level rows, the groups on the two
// double-button inputs (`StmPriraditAdresa(1..2)`) with the inputs' rows, and the 15 rows of
// the group list.
struct DaliGatewayValues : LevelValues {
  DaliInputs inputs;
  std::array<DaliGroupValues, kDaliGroupRows> groups;
  // ---- Decoded only. ----
  // The input-assignment lists can be changed (firmware 1.10 on). Below 1.10 they show the
  // record's groups but the inputs drive groups 1 and 2, which is what the download writes
  // (the reader puts "12" into such records).
  bool inputListsEnabled = false;
};

// The DALI gateway's values; empty ones for another model.
const DaliGatewayValues& daliGatewayValuesOf(const ModuleEditorValues& values);

const ModuleCodec& daliGatewayCodec();

}  // namespace orv

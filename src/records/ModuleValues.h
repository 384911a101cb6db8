#pragma once

#include <any>
#include <array>
#include <string>
#include <vector>

#include "records/Encoders.h"
#include "records/ModelTraits.h"

namespace orv {

// One DALI group row of the gateway's group list (`StmEnb(g)`, `StmAdr(g)`, `StmNaz(g)`).
struct DaliGroupValues {
  int address = 0;      // without the switched-off flag
  bool enabled = true;  // the group is switched on
  std::string name;     // trailing blanks removed
};

// Settings a model carries in its header write after the header digits (the control unit's
// boot scene, daylight-saving changeover and unit address); the header panel shows boot scene
// and unit address for a model whose codec says it has them.
struct UnitSettings {
  int bootScene = 0;
  bool daylightSaving = true;  // changeover on: flag character "0", off: "4"
  int unitAddress = 0;         // written as two digits
};

inline constexpr int kRelayRows = 6;
inline constexpr int kLevelRows = 2;
inline constexpr int kDaliGroupRows = 15;

// How much of its layout a decoded record holds. A record cut short ("tag is short") is
// decoded as far as it goes: a field it does not reach decodes like a damaged one.
struct RecordFit {
  bool header = false;    // positions 1-15 are whole: the header's previous values exist
  int wholeBlocks = 0;    // channel blocks (groups, keys) whole, counted from block 1
  bool complete = false;  // the record is as long as its layout
  // Previous values are taken only from whole blocks; the first block that is not whole
  // stops loading with "tag is short".
  bool blockWhole(int n) const { return n >= 1 && n <= wholeBlocks; }
};

// What the panels offer for the record's model and firmware.
struct EditorChoices {
  // The function list of the model's rows (`RelFun(k)`, or `StmFun(k)` of the level rows), in
  // list order; empty for a model without one.
  std::vector<FunctionChoice> functions;
  // Level rows the model uses (`StFr(1)`, `StFr(2)`): 1 or 2, 2 for the DALI gateway's
  // inputs, 0 for a model without level rows.
  int levelRows = 0;
  // The relay time units mm:ss and hh:mm exist (firmware 1.11 on); otherwise every row is in
  // seconds and choosing another unit is refused (text 175).
  bool relayTimeUnits = false;
  // The DALI gateway's power check box is shown, and it can be changed (firmware 1.08 on).
  bool daliPowerShown = false;
  bool daliPowerEnabled = false;
  // The DALI gateway's input-assignment lists can be changed (firmware 1.10 on). Below 1.10
  // they show the record's groups but the inputs drive groups 1 and 2, which is what the
  // download writes (the reader puts "12" into such records).
  bool daliInputListsEnabled = false;
  // The header shows the unit settings (`UnitSettings`).
  bool unitSettings = false;
};

// Everything the editor panels show of one module. `decodeRecord` fills it from a record;
// the panels fill the same struct from their controls for the download (`downloadCommands`)
// and the record rebuild (`rebuildRecord`). A part that does not belong to the model keeps its
// defaults and is not written. Texts are Windows-1250 bytes as the record holds them (the ui
// converts them for display and back). Numbers are as the record holds them; the panels'
// boxes keep them within their own ranges when shown (addresses up to 96 on relay rows, 32 on
// level rows and DALI groups), and the previous values keep the record's.
struct ModuleEditorValues {
  std::string model;    // the start of the header caption; only the first 6 characters count
  char firmware = ' ';  // the firmware character ('\0' when the record has none)
  // Serial (label `VC`), bank (`Textaa`, the digit without the DALI power flag, 0 when it is
  // no digit), DALI power off (check box cleared), filter and long press in ms (labels
  // `Text(1)`, `Text(2)`: the slider digit x 20 and x 100, 0 when it is no digit).
  HeaderValues header;
  NumberFormat format;  // decimal separator of the shown times and fades

  // The relay module's six rows (`RelAdr`, `RelFun` index, `RelCas` as shown in the row's
  // unit, `RelComboReleVyberHhMmSs` index, `RelPar` character, `RelNaz`).
  std::array<RelayRowValues, kRelayRows> relays;

  // Level rows 1 and 2 (`StmEnb`, `StmAdr`, `StmFun` item data, `StmMIM`, `StmCas1` as shown,
  // `StmCas2`): the dimmer family's channels, the climate controller's and the amplifier's
  // channel in row 1, or the DALI gateway's two inputs (each showing the block of the group
  // assigned to it, as `dali.input1` and `dali.input2` do). The climate row shows no
  // intermediate level and no fades: they stay 0 and empty. A function the list does not
  // hold selects no entry and stays the previous value: a code such as 7 on a dimmer, or -1
  // for a block cut short or a DALI group that holds its address only.
  std::array<LevelRowValues, kLevelRows> levels;
  std::array<std::string, kLevelRows> levelNames;  // `StmNaz(1)`, `StmNaz(2)`
  int amplifierRoom = 0;                           // 0-14, shown A-O
  int amplifierInput = 0;                          // 0-3: Stream 1, Local 1, Stream 2, Local 2

  // The DALI gateway: the groups on the two double-button inputs (`StmPriraditAdresa(1..2)`)
  // with the inputs' rows, and the 15 rows of the group list.
  DaliInputs dali;
  std::array<DaliGroupValues, kDaliGroupRows> daliGroups;

  // The unit settings of a model that has them (`choices.unitSettings`).
  UnitSettings unit;

  // The values only the model family's own panels show, of the type its codec decodes and its
  // panels collect (the control unit's key areas, the IR interface's channels and list); empty
  // for a family without such values.
  std::any own;
  template <class Values>
  const Values* ownValues() const {
    return std::any_cast<Values>(&own);
  }
  // The family's values, made empty first when `own` holds none of that type.
  template <class Values>
  Values& ownValuesToFill() {
    if (!std::any_cast<Values>(&own)) own = Values{};
    return *std::any_cast<Values>(&own);
  }

  // ---- Filled by decodeRecord; the download and the rebuild do not read them. ----
  std::string firmwareLabel;  // label `CF`: "1.11"; empty when the record has no firmware
  // The four time digits of each relay row as the record holds them: the previous value of
  // `RelCas(k)`, which the time box compares in the row's current unit.
  std::array<std::string, kRelayRows> relayTimeDigits;
  EditorChoices choices;
  RecordFit fit;

  const std::string& serial() const { return header.serial; }
};

// The values the panels show for a record (a DeviceRecord, without the node's marker), with
// shown times and fades in the given format. A numeric field that holds other characters
// decodes with a default (address 0; function "no action", the climate controller's
// "toggle"; levels 0, 0 and 99, the climate controller's 16 and 31 degrees; fades 0; room A,
// Stream 1; relay time 0000, no pairing, seconds), as the loader's working copy has it. The
// DALI gateway's inputs show groups 1 and 2 when the assignment names group 0, a group above
// 15, or group 1 twice. Never throws and never reads past the record's end.
ModuleEditorValues decodeRecord(const std::string& record, const NumberFormat& format = {});

// What became of a record rebuild.
enum class RebuildOutcome {
  Rebuilt,         // the editors' values in the record's layout
  KeptAsStored,    // the model's codec keeps the stored record (fields without editors)
  LengthMismatch,  // the rebuilt text would not have the stored length: text 201, nothing kept
};

struct RebuiltRecord {
  RebuildOutcome outcome = RebuildOutcome::LengthMismatch;
  std::string record;  // the record to store: the rebuilt one, else the stored one unchanged
};

// `RebuildRecordFromEditors` for the record of an on-line file entry: serial number, model and
// firmware from the stored record, then bank, filter and long press digits, then by the
// model's blocks the data parts of the same encoders the download uses (`KodRel`; `KodStm`
// cut or padded to the data width; `KodQVB`), each followed by its name cut or padded to the
// name width; the blocks come from the codec of the record's model. The DALI gateway's two
// input-assignment characters and the climate controller's blocks are not rebuilt, so their records
// never match in length; nor does a field that became wider than its layout, or a stored record cut
// short.
RebuiltRecord rebuildRecord(const ModuleEditorValues& values, const std::string& storedRecord);

}  // namespace orv

#pragma once

#include <any>
#include <string>
#include <vector>

#include "records/Encoders.h"
#include "records/ModelTraits.h"

namespace orv {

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

// What the panels offer for the record's model and firmware, as far as the common panels show
// it (a family's own choices are part of its values).
struct EditorChoices {
  // The function list of the model's rows (`RelFun(k)`, or `StmFun(k)` of the level rows), in
  // list order; empty for a model without one.
  std::vector<FunctionChoice> functions;
  // The DALI gateway's power check box is shown, and it can be changed (firmware 1.08 on).
  bool daliPowerShown = false;
  bool daliPowerEnabled = false;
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

  // The values only the model family's own panels show, of the type its codec decodes and its
  // panels collect (a relay module's rows, the level rows, the DALI gateway's inputs and groups,
  // the control unit's settings and key areas, the IR interface's channels and list); empty for
  // a model without a codec.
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
  // The family's values, or empty ones when `own` holds none of that type (values of another
  // model encode as nothing was shown).
  template <class Values>
  const Values& ownValuesOr() const {
    static const Values none{};
    const Values* values = ownValues<Values>();
    return values ? *values : none;
  }

  // ---- Filled by decodeRecord; the download and the rebuild do not read them. ----
  std::string firmwareLabel;  // label `CF`: "1.11"; empty when the record has no firmware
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

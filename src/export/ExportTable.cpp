#include "export/ExportTable.h"

#include <algorithm>

#include "controlunit/CueRow.h"
#include "controlunit/KeyArea.h"
#include "controlunit/TargetNames.h"
#include "records/ChannelCodecs.h"
#include "records/DeviceRecord.h"
#include "records/ModuleValues.h"
#include "text/Cp1250.h"
#include "text/Texts.h"
#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"

namespace orv {

namespace {

constexpr int kHeadingText = 110;
constexpr int kChannelHeadingText = 113;  // channel addresses; 114 device addresses
constexpr int kRelayFunctionText = 160;
constexpr int kLevelFunctionText = 30;
constexpr int kLeadingCells = 3;
constexpr int kKeyNameCells = 4;  // "Cue" to "Adr." leave this many cells to the key name

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A language text as file bytes.
std::string textBytes(int n) {
  return utf8ToCp1250(RE(n));
}

std::string number(int value) {
  return std::to_string(std::max(0, value));
}

// Writes one module's rows: the first row starts with the model, serial number and bank,
// the others with three empty cells.
class ModuleRows {
 public:
  ModuleRows(const TargetNames& names, TableSink& sink, const ExportSettings& settings,
             const DeviceRecord& record)
      : names_(names), sink_(sink), settings_(settings), r_(record) {}

  void write() {
    switch (r_.layout().blockKind) {
      case BlockKind::Relay:
        relayRows();
        break;
      case BlockKind::Dimmer:
      case BlockKind::Climate:
      case BlockKind::DaliGroup:
      case BlockKind::Amplifier:
        levelRows();
        break;
      case BlockKind::KeyArea:
        keyRows();
        break;
      default:
        break;  // the IR interface has no rows here
    }
  }

 private:
  void leadingCells() {
    if (first_) {
      sink_.cell(r_.model(), kStyleBold);
      sink_.cell(r_.serial(), kStyleBold);
      const char bank = r_.bank().digit;
      sink_.cell(bank >= '0' && bank <= '9' ? std::string(1, bank) : "0", kStyleRight);
    } else {
      sink_.emptyCells(kLeadingCells);
    }
  }

  // Column 4: the device address on the first row (device addresses), or the channel's
  // address, a switched-off dimmer channel's in parentheses (channel addresses).
  void addressCell(int channel, bool flagShown) {
    if (settings_.addressMode == 0) {
      if (!first_) {
        sink_.emptyCells(1);
        return;
      }
      const int digit = std::max(1, r_.channelDigit());
      sink_.cell(number((std::max(0, r_.address(1).value) - 1) / digit), kStyleRight);
      return;
    }
    const ChannelAddress a = r_.address(channel);
    const std::string text = number(a.value);
    sink_.cell(flagShown && a.switchedOff ? "(" + text + ")" : text, kStyleRight);
  }

  void endRow() {
    sink_.endRow();
    first_ = false;
  }

  void relayRows() {
    for (int k = 1; k <= r_.layout().channels; ++k) {
      leadingCells();
      addressCell(k, false);
      sink_.cell(std::to_string(k), kStyleRight);
      int code = r_.number(k, BlockField::Function);
      if (code < 0 || code > 9) code = 0;
      sink_.cell(textBytes(kRelayFunctionText + code), kStyleCentred);
      if (code >= 4) {
        if (code <= 5)
          sink_.cell(r_.get(k, BlockField::RelayPair), kStyleRight);
        else
          sink_.emptyCells(1);
        // In the channel's own unit, as the relay editor shows it.
        const int unit = std::max(0, r_.number(k, BlockField::RelayUnit));
        sink_.cell(
            FormatCasuProQVRyZobrazeni(r_.get(k, BlockField::RelayTime), unit, settings_.format),
            kStyleRight);
      } else {
        sink_.emptyCells(2);
      }
      sink_.emptyCells(4);
      sink_.cell(r_.name(k), kStyleLeft);
      endRow();
    }
  }

  void levelRows() {
    constexpr int kDescribedRows = 2;
    const bool gateway = r_.layout().blockKind == BlockKind::DaliGroup;
    // The gateway's two inputs have no blocks of their own: each is described on the row of
    // the group it is on, from the editor's own reading of the record (which also falls back
    // to groups 1 and 2 as the editor does), with the input's number in the Par. column.
    const ModuleEditorValues shown =
        gateway ? decodeRecord(r_.text(), settings_.format) : ModuleEditorValues{};
    for (int i = 1; i <= r_.layout().channels; ++i) {
      leadingCells();
      addressCell(i, true);
      sink_.cell(std::to_string(i), kStyleRight);
      if (gateway) {
        const DaliInputs& inputs = daliGatewayValuesOf(shown).inputs;
        const bool input1 = i == inputs.group1;
        const bool input2 = i == inputs.group2;
        if (input1 || input2)
          levelCells(input1 ? inputs.input1 : inputs.input2, shown.choices.functions,
                     input1 && input2 ? "1+2"
                     : input1         ? "1"
                                      : "2");
        else
          sink_.emptyCells(7);
      } else if (i > kDescribedRows) {
        sink_.emptyCells(7);
      } else {
        levelCells(recordLevels(i), {}, {});
      }
      sink_.cell(r_.name(i), kStyleLeft);
      endRow();
    }
  }

  // Block i's function, levels and fades as the record holds them; a field that is no number
  // shows as 0.
  LevelRowValues recordLevels(int i) const {
    LevelRowValues row;
    row.function = std::max(0, r_.number(i, BlockField::Function));
    row.minimum = std::max(0, r_.number(i, BlockField::Minimum));
    row.inter = std::max(0, r_.number(i, BlockField::Inter));
    row.maximum = std::max(0, r_.number(i, BlockField::Maximum));
    row.shortFade = tenthsText(std::max(0, r_.number(i, BlockField::FadeShort)),
                               settings_.format.decimalSeparator);
    row.longFade = std::max(0, r_.number(i, BlockField::FadeLong));
    return row;
  }

  // Columns 6 to 12 of a described level row: function, `par` (column 7), short and long
  // fade, minimum, intermediate (solid state only) and maximum. With `choices` the function
  // is the item data of the editor's list, and one the list does not hold (a group that keeps
  // its address only) leaves the cell empty, as the editor's list shows no entry.
  void levelCells(const LevelRowValues& row, const std::vector<FunctionChoice>& choices,
                  const std::string& par) {
    constexpr int kSolidState = 2;
    int code = row.function;
    if (!choices.empty()) {
      const auto c = std::find_if(choices.begin(), choices.end(), [&](const FunctionChoice& f) {
        return f.itemData == row.function;
      });
      code = c == choices.end() ? -1 : c->text - kLevelFunctionText;
    }
    if (code >= 0)
      sink_.cell(textBytes(kLevelFunctionText + code), kStyleCentred);
    else
      sink_.emptyCells(1);
    if (par.empty())
      sink_.emptyCells(1);
    else
      sink_.cell(par, kStyleRight);
    sink_.cell(row.shortFade + "s", kStyleRight);
    sink_.cell(number(row.longFade) + "s", kStyleRight);
    sink_.cell(number(row.minimum) + "%", kStyleRight);
    if (code == kSolidState)
      sink_.cell(number(row.inter) + "%", kStyleRight);
    else
      sink_.emptyCells(1);
    sink_.cell(number(row.maximum) + "%", kStyleRight);
  }

  void cueHeadings() {
    for (const char* heading : {"Cue", "Mode", "Par", "Ban.", "Adr."})
      sink_.cell(heading, kStyleBoldCentred);
  }

  void keyRows() {
    const KeyAreaShape shape = keyAreaShape(r_.firmwareChar());
    for (int key = 1; key <= shape.keys; ++key) {
      const std::string area = r_.keyArea(key);
      // A key row on a full page starts the next one; it heads its rows itself.
      if (pageFull()) sink_.newPage();
      leadingCells();
      sink_.cell(std::to_string(key), kStyleBoldLeft);
      cueHeadings();
      sink_.emptyCells(3);
      sink_.cell(keyNameOf(area), kStyleBoldLeft);
      endRow();
      for (int r = 0; r < shape.rows; ++r) {
        const std::string row = cueRowAt(area, r);
        if (blankRow(row)) break;
        // The continuation header goes only above a row that follows it.
        if (pageFull()) {
          sink_.newPage();
          sink_.emptyCells(kKeyNameCells);
          cueHeadings();
          sink_.endRow();
        }
        cueRow(row, r + 1);
      }
    }
  }

  bool pageFull() const { return sink_.paged() && sink_.pageLines() > kPageLineLimit; }

  void cueRow(const std::string& row, int rowNumber) {
    sink_.emptyCells(4);
    sink_.cell(std::to_string(rowNumber), kStyleRight);
    const int type = cueType(row);
    const std::string parameter = keyField(row, kCueParameter);
    const int value = std::max(0, digitsValue(parameter));
    const std::string lastTwo = cueRowTail(row);
    const char separator = settings_.format.decimalSeparator;
    // The mode and its parameter: two cells for every row type, so that no row has fewer
    // than 13 columns.
    auto mode = [&](const std::string& name, const std::string& par) {
      sink_.cell(name, kStyleCentred);
      sink_.cell(par, kStyleRight);
    };
    switch (type) {
      case kCueDimmer:
        mode("DIM.", std::to_string(value / 10) + "%");
        break;
      case kCueRelay:
        mode("REL.", parameter == ":00"   ? "On"
                     : parameter == "000" ? "Off"
                                          : std::to_string(value) + "s");
        break;
      case kCueIr:
        mode("IR", lastTwo);
        break;
      case kCueWait:
        mode("WAIT", tenthsText(value, separator) + "s");
        break;
      case kCueScene:
        mode("SCENE", number(digitsValue(lastTwo)));
        break;
      case kCueEnableLevelOrUnit:
      case kCueEnableRelayOrIr:
        mode("KEY", parameter.substr(0, 1) == "1" ? "ena" : "dis");
        break;
      default:
        sink_.emptyCells(2);
        break;
    }
    const int bank = digitsValue(keyField(row, kCueBank));
    const int address = digitsValue(keyField(row, kCueAddress));
    sink_.cell(keyField(row, kCueBank), kStyleRight);
    sink_.cell(number(address), kStyleRight);
    sink_.emptyCells(3);
    if (sink_.namesWanted())
      sink_.cell(targetName(type, bank, address, digitsValue(lastTwo)), kStyleLeft);
    else
      sink_.emptyCells(1);
    sink_.endRow();
  }

  // The row's target as the key panel names it; a key-enable row names the key or channel
  // whose key it enables.
  std::string targetName(int type, int bank, int address, int parameter) const {
    int kind = type - 1;
    if (type == kCueEnableLevelOrUnit || type == kCueEnableRelayOrIr) {
      const std::string letter = names_.name(bank, address, type + 94, std::max(0, parameter));
      if (letter.size() != 1) return kNotExist;
      kind = letter == "E"   ? kTargetScene
             : letter == "R" ? kTargetRelay
             : letter == "W" ? kTargetIr
                             : kTargetDimmer;
    }
    return names_.name(bank, address, kind, std::max(0, parameter));
  }

  const TargetNames& names_;
  TableSink& sink_;
  const ExportSettings& settings_;
  const DeviceRecord& r_;
  bool first_ = true;
};

// The lines a module takes on a page: one per row (key rows break pages themselves).
int moduleLines(const DeviceRecord& r) {
  switch (r.layout().blockKind) {
    case BlockKind::KeyArea:
    case BlockKind::IrChannel:
    case BlockKind::None:
      return std::max(0, r.channelDigit());
    default:
      return r.layout().channels;
  }
}

void headerRow(TableSink& sink, int addressMode) {
  for (int c = 1; c <= kExportColumns; ++c)
    sink.cell(columnHeading(c, addressMode), kStyleBoldCentred);
  sink.endRow();
}

}  // namespace

std::string columnHeading(int column, int addressMode) {
  int n = kHeadingText + column - 1;
  if (column >= 4) ++n;  // the two address headings share column 4
  if (column == 4) n = addressMode == 1 ? kChannelHeadingText : kChannelHeadingText + 1;
  return trimmed(textBytes(n));
}

void EXPORTS(const DeviceTree& tree, int node, TableSink& sink, const ExportSettings& settings) {
  sink.start();
  if (sink.failed()) return;
  headerRow(sink, settings.addressMode);
  const std::string top = tree.valid(node) ? tree.node(node).text : std::string();
  // One index for the whole table: a lookup per cue row would walk the tree for each.
  const TargetNames names(tree, top);
  for (int i = tree.count(); i >= 1; --i) {
    const TreeNode& n = tree.node(i);
    if (!isModule(nodeKindOf(n.tag))) continue;
    if (topNodeText(tree, i) != top) continue;
    const DeviceRecord record(n.record());
    if (sink.paged() && sink.pageLines() + moduleLines(record) > kPageLineLimit) {
      sink.newPage();
      headerRow(sink, settings.addressMode);
    }
    sink.separator();
    ModuleRows(names, sink, settings, record).write();
  }
  sink.separator();
  sink.finish();
}

}  // namespace orv

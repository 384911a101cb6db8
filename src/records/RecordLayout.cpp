#include "records/RecordLayout.h"

#include <iterator>

#include "records/RecordText.h"

namespace orv {

namespace {

// The part of a layout that changes with the firmware.
struct Variant {
  int channels;
  int blockWidth;
  int dataWidth;
  int cueRows;
};

struct ModelRow {
  const char* model;
  BlockKind kind;
  int headerLength;
  Variant early;
  // Firmware characters from this code on use the later variant (0: one variant only).
  int laterFromCode;
  Variant later;
  int listEntries;
  int listEntryWidth;
};

constexpr Variant kDimmer1{1, 36, 14, 0};
constexpr Variant kDimmer2{2, 36, 14, 0};

// One row per model. Relay data gain the time-unit digit at 1.11 (";"); the control unit
// doubles its keys and grows its scenes at 2.00 ("@").
constexpr ModelRow kModels[] = {
    {"QVR637", BlockKind::Relay, 15, {6, 30, 8, 0}, ';', {6, 31, 9, 0}, 0, 0},
    {"QVD174", BlockKind::Dimmer, 15, kDimmer1, 0, {}, 0, 0},
    {"QVD259", BlockKind::Dimmer, 15, kDimmer2, 0, {}, 0, 0},
    {"QVA243", BlockKind::Dimmer, 15, kDimmer2, 0, {}, 0, 0},
    {"QVT186", BlockKind::Dimmer, 15, kDimmer1, 0, {}, 0, 0},
    {"QVT193", BlockKind::Dimmer, 15, kDimmer1, 0, {}, 0, 0},
    {"QVF278", BlockKind::Dimmer, 15, kDimmer2, 0, {}, 0, 0},
    {"QVM147", BlockKind::Climate, 15, {1, 36, 14, 0}, 0, {}, 0, 0},
    {"QVB135", BlockKind::Amplifier, 15, {1, 37, 15, 0}, 0, {}, 0, 0},
    {"QVF162", BlockKind::DaliGroup, 17, {15, 36, 14, 0}, 0, {}, 0, 0},
    {"QVW281", BlockKind::IrChannel, 15, {2, 24, 2, 0}, 0, {}, 64, kIrEntryWidth},
    {"QVE154", BlockKind::KeyArea, 19, {12, 399, 0, 42}, '@', {24, 863, 0, 100}, 0, 0},
};

}  // namespace

RecordLayout recordLayout(const std::string& model, char firmwareChar) {
  RecordLayout layout;
  for (const ModelRow& row : kModels) {
    if (model != row.model) continue;
    const bool later =
        row.laterFromCode != 0 && static_cast<unsigned char>(firmwareChar) >= row.laterFromCode;
    const Variant& v = later ? row.later : row.early;
    layout.model = row.model;
    layout.kindLetter = row.model[2];
    layout.blockKind = row.kind;
    layout.channels = v.channels;
    layout.headerLength = row.headerLength;
    layout.blockStart = row.headerLength + 1;
    layout.blockWidth = v.blockWidth;
    layout.dataWidth = v.dataWidth;
    layout.nameWidth = row.kind == BlockKind::KeyArea ? kKeyTextWidth : kNameWidth;
    layout.cueRows = v.cueRows;
    const int blocksEnd = layout.blockStart + v.channels * v.blockWidth;
    if (row.listEntries > 0) {
      layout.listStart = blocksEnd;
      layout.listEntries = row.listEntries;
      layout.listEntryWidth = row.listEntryWidth;
    }
    layout.length = blocksEnd - 1 + row.listEntries * row.listEntryWidth;
    return layout;
  }
  return layout;
}

RecordLayout recordLayoutOf(const std::string& record) {
  return recordLayout(field(record, kModelPos, kModelWidth), charAt(record, kFirmwarePos));
}

std::vector<std::string> knownModels() {
  std::vector<std::string> models;
  models.reserve(std::size(kModels));
  for (const ModelRow& row : kModels) models.emplace_back(row.model);
  return models;
}

}  // namespace orv

/*
 * Builds a record layout from the model's row of the traits table, with the variant chosen by the
 * firmware character. It also derives a layout from a record's own model and firmware positions
 * and lists the known models.
 */
#include "records/RecordLayout.h"

#include "records/RecordText.h"

namespace orv {

RecordLayout recordLayout(const std::string& model, char firmwareChar) {
  RecordLayout layout;
  const ModelTraits& row = modelTraits(model);
  // An unknown model keeps the default layout: empty model, BlockKind::None and length 15.
  if (!row.known()) return layout;
  const LayoutVariant& v = row.layoutAt(firmwareChar);
  layout.model = row.model;
  layout.kindLetter = row.kindLetter();
  layout.blockKind = row.blockKind;
  layout.channels = v.channels;
  layout.headerLength = row.headerLength;
  layout.blockStart = row.headerLength + 1;
  layout.blockWidth = v.blockWidth;
  layout.dataWidth = v.dataWidth;
  layout.nameWidth = row.blockKind == BlockKind::KeyArea ? kKeyTextWidth : kNameWidth;
  layout.cueRows = v.cueRows;
  // blocksEnd is the first position after the last block. With a 15-character header and 4 blocks
  // of 30, the blocks run from 16 to 135 and blocksEnd is 136.
  const int blocksEnd = layout.blockStart + v.channels * v.blockWidth;
  if (row.listEntries > 0) {
    layout.listStart = blocksEnd;
    layout.listEntries = row.listEntries;
    layout.listEntryWidth = row.listEntryWidth;
  }
  // The length is the last block position plus any IR list; without a list that is 135 in the
  // example above.
  layout.length = blocksEnd - 1 + row.listEntries * row.listEntryWidth;
  return layout;
}

RecordLayout recordLayoutOf(const std::string& record) {
  return recordLayout(field(record, kModelPos, kModelWidth), charAt(record, kFirmwarePos));
}

std::vector<std::string> knownModels() {
  std::vector<std::string> models;
  for (const ModelTraits& row : allModelTraits()) models.emplace_back(row.model);
  return models;
}

}  // namespace orv

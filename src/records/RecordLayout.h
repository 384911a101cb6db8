#pragma once

#include <string>
#include <vector>

#include "records/ModelTraits.h"

namespace orv {

// Widths shared by every layout.
inline constexpr int kCommonLength = 15;  // serial, model, firmware, bank, filter, long press
inline constexpr int kSerialPos = 1;
inline constexpr int kSerialWidth = 5;
inline constexpr int kModelPos = 6;
inline constexpr int kModelWidth = 6;
inline constexpr int kKindLetterPos = 8;
inline constexpr int kChannelDigitPos = 9;
inline constexpr int kFirmwarePos = 12;
inline constexpr int kBankPos = 13;
inline constexpr int kFilterPos = 14;
inline constexpr int kLongPressPos = 15;
inline constexpr int kNameWidth = 22;
// A record from its model name on (without the serial number), as the caption reads it; empty
// for a record that ends before.
inline std::string fromModel(const std::string& record) {
  return record.size() >= static_cast<std::size_t>(kModelPos) ? record.substr(kModelPos - 1)
                                                              : std::string();
}

// Inside a control unit key area (1-based positions within the area).
inline constexpr int kKeyTextWidth = 21;
inline constexpr int kKeyText0Pos = 1;
inline constexpr int kKeyText1Pos = 22;
inline constexpr int kKeyFillerPos = 43;
inline constexpr int kCueRowsPos = 64;
inline constexpr int kCueRowWidth = 8;

// Inside an IR list entry: the three sub-fields as the module reports them.
inline constexpr int kIrEntryWidth = 72;
inline constexpr int kIrSub1Pos = 1;
inline constexpr int kIrSub1Width = 12;
inline constexpr int kIrSub3Pos = 13;
inline constexpr int kIrSub3Width = 40;
inline constexpr int kIrSub2Pos = 53;
inline constexpr int kIrSub2Width = 20;

// The record layout of one model at one firmware version, from the model's row of the traits
// table. Positions are 1-based record positions, as everywhere in the record code.
struct RecordLayout {
  std::string model;  // empty for a model the table does not know
  char kindLetter = ' ';
  BlockKind blockKind = BlockKind::None;
  int channels = 0;                  // channels, DALI groups or keys
  int headerLength = kCommonLength;  // 17 with QVF162's input assignment, 19 with QVE154's
  int blockStart = kCommonLength + 1;
  int blockWidth = 0;
  int dataWidth = 0;  // what a channel data query answers and a data write carries
  int nameWidth = 0;  // the name after the data; a key area's name is its first text
  int cueRows = 0;    // rows per key area
  int listStart = 0;  // IR list
  int listEntries = 0;
  int listEntryWidth = 0;
  int length = kCommonLength;

  bool known() const { return blockKind != BlockKind::None; }
  // Start of channel (group, key) n, counted from 1.
  int blockPos(int n) const { return blockStart + (n - 1) * blockWidth; }
  // Start of channel n's name (block position after the data).
  int namePos(int n) const { return blockPos(n) + dataWidth; }
  // Start of cue row r (from 0) of key n (from 1).
  int cueRowPos(int n, int r) const { return blockPos(n) + kCueRowsPos - 1 + r * kCueRowWidth; }
  // Start of IR list entry e, counted from 1.
  int listEntryPos(int e) const { return listStart + (e - 1) * listEntryWidth; }
};

// The layout of a model at the firmware given by its firmware character.
RecordLayout recordLayout(const std::string& model, char firmwareChar);
// The layout a record declares by its model name (positions 6-11) and firmware (position 12).
RecordLayout recordLayoutOf(const std::string& record);
// Every model the table knows, in table order.
std::vector<std::string> knownModels();

}  // namespace orv

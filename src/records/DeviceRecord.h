#pragma once

#include <string>

#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

// Header fields after the common beginning.
inline constexpr int kDaliInput1Pos = 16;   // QVF162: group on double-button input 1
inline constexpr int kDaliInput2Pos = 17;   // QVF162: group on double-button input 2
inline constexpr int kBootScenePos = 16;    // QVE154
inline constexpr int kUnitFlagsPos = 17;    // QVE154
inline constexpr int kUnitAddressPos = 18;  // QVE154, two digits
inline constexpr int kKeyFillerWidth = 21;  // the "|" characters of a key area

// The named fields of a channel block. Which of them a block has, and where, comes from one
// table per block kind; a field that lies beyond the block's data (the relay time unit before
// firmware 1.11) is absent.
enum class BlockField {
  Address,    // two digits, the first may carry DisabledFlag
  Function,   // one digit (a DALI group's function character also tells its input)
  Minimum,    // percent, or degrees Celsius on the climate controller
  Inter,      // intermediate level, percent
  Maximum,    // percent, or degrees Celsius
  FadeShort,  // tenths of a second
  FadeLong,   // whole seconds
  RelayTime,  // four digits in the channel's time unit
  RelayPair,  // paired channel, "0" for none
  RelayUnit,  // 0 sec, 1 mm:ss, 2 hh:mm
  RoomInput,  // amplifier: 48 + room + 16 x input in one character
};

struct ChannelAddress {
  int value = -1;  // -1 when the characters are not digits
  bool switchedOff = false;
};

struct DaliInputGroups {
  int input1 = 1;
  int input2 = 2;
};

// A DeviceRecord seen through its layout: named, 1-based field access for the editors and the
// other readers of records. The text is kept as it is; a short record gives short (empty)
// fields, never a fault.
class DeviceRecord {
 public:
  // The layout the record declares by its model name and firmware character.
  explicit DeviceRecord(std::string text);
  DeviceRecord(std::string text, RecordLayout layout);

  const std::string& text() const { return text_; }
  const RecordLayout& layout() const { return layout_; }
  // False for a record shorter than its layout ("tag is short").
  bool complete() const { return static_cast<int>(text_.size()) >= layout_.length; }

  // Common beginning.
  std::string serial() const { return field(text_, kSerialPos, kSerialWidth); }
  std::string model() const { return field(text_, kModelPos, kModelWidth); }
  char kindLetter() const { return charAt(text_, kKindLetterPos); }
  // The model name's channel digit as a number, -1 when it is not a digit.
  int channelDigit() const;
  char firmwareChar() const { return charAt(text_, kFirmwarePos); }
  std::string firmware() const { return firmwareText(firmwareChar()); }
  // The bank digit; its flag is QVF162's DALI power supply switched off.
  FlaggedDigit bank() const { return decodeDisabledFlag(charAt(text_, kBankPos)); }
  char filter() const { return charAt(text_, kFilterPos); }
  char longPress() const { return charAt(text_, kLongPressPos); }

  // Channel (group, IR channel) n, counted from 1.
  std::string block(int n) const;
  std::string data(int n) const;
  // The field's characters; empty when the block kind has no such field.
  std::string get(int n, BlockField f) const;
  // The field as a decimal number; -1 when absent or not all digits.
  int number(int n, BlockField f) const;
  void set(int n, BlockField f, const std::string& value);
  ChannelAddress address(int n) const;
  char function(int n) const;
  // The name with trailing blanks removed.
  std::string name(int n) const;
  int amplifierRoom(int n) const;   // 0-14, shown A-O; -1 when absent
  int amplifierInput(int n) const;  // 0-3; -1 when absent

  // QVF162: the raw group numbers at positions 16 and 17, and the groups the editors show on
  // the two inputs ("0" on either, or group 1 on both, means groups 1 and 2).
  int daliInputGroup(int input) const;
  DaliInputGroups daliInputs() const;

  // QVW281 list entry e (1-64): the whole 72 characters, one of the module's sub-fields
  // ('1' description, '3' repeat and code timing, '2' payload), and the parts the IR panel uses.
  std::string irEntry(int e) const;
  std::string irSubField(int e, char sub) const;
  std::string irDescription(int e) const;  // trailing blanks removed
  char irRepeat(int e) const;
  std::string irCode(int e) const;  // the 59-character IrCodeText

  // QVE154.
  int bootScene() const;
  char flags() const { return charAt(text_, kUnitFlagsPos); }
  int unitAddress() const;
  std::string keyArea(int k) const;
  // Text 0 (the key's name) or text 1 of key k, 21 characters as read.
  std::string keyText(int k, int which) const;
  std::string keyName(int k) const;        // trailing blanks removed
  std::string cueRow(int k, int r) const;  // r from 0
  // Rows before the first empty one.
  int cueRowCount(int k) const;

 private:
  std::string text_;
  RecordLayout layout_;
};

// The text with trailing blanks removed.
std::string trimRight(const std::string& text);
// A run of decimal digits as a number; -1 when empty or holding anything else.
int digitsValue(const std::string& digits);

}  // namespace orv

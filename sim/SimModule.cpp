#include "SimModule.h"

#include <algorithm>

#include "records/DeviceRecord.h"
#include "records/RecordText.h"
#include "records/RewriteCodes.h"

namespace orv::sim {

namespace {

bool isBlank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Keys 13 to 24 reuse the command characters of keys 1 to 12 and raise the first data
// character by this much.
constexpr int kUpperKeysShift = 16;
constexpr int kKeysPerCommandSet = 12;

// The control unit's header write carries bank, filter, long press, then boot scene, flags
// and the unit address; every other module only the first three.
constexpr int kHeaderWriteWidth = 3;
constexpr int kControlUnitHeaderWriteWidth = 7;
// The control unit's flags bits for "no display" (1) and "no clock" (2).
constexpr int kHardwareFlags = 3;

}  // namespace

SimModule::SimModule(std::string record)
    : record_(std::move(record)), layout_(recordLayoutOf(record_)) {
  // A record shorter than its layout (a hand-written installation) is padded so that every
  // field can be answered.
  if (static_cast<int>(record_.size()) < layout_.length) record_.resize(layout_.length, ' ');
  const int channels = std::max(layout_.channels, 0);
  outputs_.assign(channels, false);
  levels_.assign(channels, 0);
  addCommonCommands();
  if (layout_.blockKind == BlockKind::KeyArea) {
    addKeyCommands();
    addRewriteCommand();
  } else if (layout_.known())
    addChannelCommands();
  if (layout_.blockKind == BlockKind::IrChannel) addIrListCommands();
}

std::string SimModule::serial() const {
  return field(record_, kSerialPos, kSerialWidth);
}

std::string SimModule::model() const {
  return field(record_, kModelPos, kModelWidth);
}

int SimModule::bank() const {
  const char digit = decodeDisabledFlag(charAt(record_, kBankPos)).digit;
  return isDigit(digit) ? digit - '0' : -1;
}

std::string SimModule::scanData() const {
  return std::string(1, charAt(record_, kFirmwarePos)) + model();
}

std::optional<std::string> SimModule::answer(char command, const std::string& data) {
  const auto it = commands_.find(command);
  if (it == commands_.end()) return std::nullopt;
  return it->second(command, data);
}

void SimModule::addCommonCommands() {
  commands_['0'] = [this](char c, const std::string& d) { return headerQuery(c, d); };
  commands_['P'] = [this](char, const std::string& d) { return headerWrite(d); };
}

void SimModule::addChannelCommands() {
  for (int n = 1; n <= layout_.channels; ++n) {
    commands_[static_cast<char>(48 + n)] = [this, n](char c, const std::string&) {
      return channelData(c, n);
    };
    commands_[static_cast<char>(64 + n)] = [this, n](char c, const std::string&) {
      return channelName(c, n);
    };
    commands_[static_cast<char>(80 + n)] = [this, n](char, const std::string& d) {
      return writeChannelData(n, d);
    };
    commands_[static_cast<char>(96 + n)] = [this, n](char, const std::string& d) {
      return writeChannelName(n, d);
    };
  }
}

void SimModule::addKeyCommands() {
  for (int i = 0; i < kKeysPerCommandSet; ++i) {
    commands_[static_cast<char>(65 + i)] = [this, i](char c, const std::string& d) {
      return keyText(c, i, d);
    };
    commands_[static_cast<char>(49 + i)] = [this, i](char c, const std::string& d) {
      return cueRow(c, i, d);
    };
    commands_[static_cast<char>(97 + i)] = [this, i](char, const std::string& d) {
      return writeKeyText(i, d);
    };
    commands_[static_cast<char>(81 + i)] = [this, i](char, const std::string& d) {
      return writeCueRow(i, d);
    };
  }
}

// The control unit switches to its rewrite mode on either code and acknowledges it with the
// code's answer; a wrong code goes unanswered.
void SimModule::addRewriteCommand() {
  commands_[kRewriteCommand] = [this](char, const std::string& d) -> std::optional<std::string> {
    for (int code = 0; code < static_cast<int>(kRewriteCodes.size()); ++code) {
      if (d != kRewriteCodes[code].request) continue;
      rewriteMode_ = true;
      return rewriteAnswerData(code);
    }
    return std::nullopt;
  };
}

// The IR list shares the header's command characters: a query with data after STX and a
// write whose data begins with a sub-field digit address the list; the IR interface's own
// header write begins with "0".
void SimModule::addIrListCommands() {
  commands_['0'] = [this, header = commands_['0']](char c, const std::string& d) {
    return d.empty() ? header(c, d) : irListQuery(c, d);
  };
  commands_['P'] = [this, header = commands_['P']](char c, const std::string& d) {
    if (!d.empty() && d[0] >= '1' && d[0] <= '3') return irListWrite(d);
    return header(c, d.empty() ? d : d.substr(1));
  };
}

std::optional<std::string> SimModule::headerQuery(char, const std::string&) {
  return field(record_, kFirmwarePos, layout_.headerLength == 19 ? 8 : 4);
}

std::optional<std::string> SimModule::headerWrite(const std::string& data) {
  const bool unit = layout_.blockKind == BlockKind::KeyArea;
  const int width = unit ? kControlUnitHeaderWriteWidth : kHeaderWriteWidth;
  // The unit's flags character: the write sets the daylight-saving bit only; whether the unit
  // has a display and a clock is its hardware and stays.
  const int oldFlags = static_cast<unsigned char>(charAt(record_, kUnitFlagsPos)) - '0';
  setField(record_, kBankPos, data.substr(0, width));
  const int newFlags = static_cast<unsigned char>(charAt(record_, kUnitFlagsPos)) - '0';
  if (unit && static_cast<int>(data.size()) > kUnitFlagsPos - kBankPos && oldFlags >= 0 &&
      newFlags >= 0) {
    const int flags = (oldFlags & kHardwareFlags) | (newFlags & ~kHardwareFlags);
    setField(record_, kUnitFlagsPos, std::string(1, static_cast<char>('0' + flags)));
  }
  return std::string();
}

std::optional<std::string> SimModule::channelData(char command, int n) {
  std::string data = field(record_, layout_.blockPos(n), layout_.dataWidth);
  // A DALI group that is on neither input holds its address only and reports just that.
  if (layout_.blockKind == BlockKind::DaliGroup && isBlank(data.substr(2))) data.resize(2);
  return command + data;
}

std::optional<std::string> SimModule::channelName(char command, int n) {
  return command + field(record_, layout_.namePos(n), layout_.nameWidth);
}

std::optional<std::string> SimModule::writeChannelData(int n, const std::string& data) {
  std::string block = data.substr(0, layout_.dataWidth);
  if (layout_.blockKind == BlockKind::DaliGroup && block.size() <= 2)
    block = ZAROVNEJ(block, layout_.dataWidth);
  setField(record_, layout_.blockPos(n), block);
  if (layout_.blockKind == BlockKind::DaliGroup) updateDaliInputs();
  return std::string();
}

// The gateway keeps no assignment of its own: a group whose function character is a digit is
// on input 1, one with a character from code 64 on input 2 (the last such group counts, as
// for a reader). Before firmware 1.10 the inputs are groups 1 and 2.
void SimModule::updateDaliInputs() {
  std::string inputs = "00";
  if (!firmwareAtLeast(charAt(record_, kFirmwarePos), 1, 10)) {
    inputs = "12";
  } else {
    for (int g = 1; g <= layout_.channels; ++g) {
      const int code = static_cast<unsigned char>(charAt(record_, layout_.blockPos(g) + 2));
      const char group = static_cast<char>('0' + g);
      if (code >= '0' && code <= '4') inputs[0] = group;
      if (code >= 64 && code <= 68) inputs[1] = group;
    }
  }
  setField(record_, kDaliInput1Pos, inputs);
}

std::optional<std::string> SimModule::writeChannelName(int n, const std::string& data) {
  setField(record_, layout_.namePos(n), ZAROVNEJ(data, layout_.nameWidth));
  return std::string();
}

int SimModule::keyOf(int i, char selector, int base) const {
  const int code = static_cast<unsigned char>(selector);
  const bool upper = code >= base + kUpperKeysShift;
  const int key = i + 1 + (upper ? kKeysPerCommandSet : 0);
  return key <= layout_.channels ? key : 0;
}

std::optional<std::string> SimModule::keyText(char command, int i, const std::string& data) {
  if (data.empty()) return std::nullopt;
  const int key = keyOf(i, data[0], '0');
  const int text = (static_cast<unsigned char>(data[0]) - '0') % kUpperKeysShift;
  if (key == 0 || text < 0 || text > 1) return std::nullopt;
  const int pos = layout_.blockPos(key) + (text == 0 ? kKeyText0Pos : kKeyText1Pos) - 1;
  return command + field(record_, pos, kKeyTextWidth);
}

std::optional<std::string> SimModule::writeKeyText(int i, const std::string& data) {
  if (data.empty()) return std::nullopt;
  const int key = keyOf(i, data[0], '0');
  const int text = (static_cast<unsigned char>(data[0]) - '0') % kUpperKeysShift;
  if (key == 0 || text < 0 || text > 1) return std::nullopt;
  const int pos = layout_.blockPos(key) + (text == 0 ? kKeyText0Pos : kKeyText1Pos) - 1;
  setField(record_, pos, ZAROVNEJ(trimmed(data.substr(1)), kKeyTextWidth));
  return std::string();
}

namespace {

// Row number of a cue row command: tens digit (raised for keys 13 to 24), units digit.
int rowOf(const std::string& data) {
  if (data.size() < 2 || !isDigit(data[1])) return -1;
  const int tens = (static_cast<unsigned char>(data[0]) - '0') % kUpperKeysShift;
  if (tens < 0 || tens > 9) return -1;
  return tens * 10 + (data[1] - '0');
}

}  // namespace

std::optional<std::string> SimModule::cueRow(char command, int i, const std::string& data) {
  if (data.empty()) return std::nullopt;
  const int key = keyOf(i, data[0], '0');
  const int row = rowOf(data);
  if (key == 0 || row < 0 || row >= layout_.cueRows) return std::nullopt;
  const std::string text = field(record_, layout_.cueRowPos(key, row), kCueRowWidth);
  // An empty row answers without data: that ends the reader's list.
  return isBlank(text) ? std::string(1, command) : command + text;
}

std::optional<std::string> SimModule::writeCueRow(int i, const std::string& data) {
  if (data.empty()) return std::nullopt;
  const int key = keyOf(i, data[0], '0');
  const int row = rowOf(data);
  if (key == 0 || row < 0 || row >= layout_.cueRows) return std::nullopt;
  if (data.size() <= 2) {
    // End of the list: this row and every later one become empty.
    for (int r = row; r < layout_.cueRows; ++r)
      setField(record_, layout_.cueRowPos(key, r), std::string(kCueRowWidth, ' '));
  } else {
    setField(record_, layout_.cueRowPos(key, row), ZAROVNEJ(data.substr(2), kCueRowWidth));
  }
  return std::string();
}

namespace {

struct IrSubField {
  int pos;
  int width;
};

std::optional<IrSubField> irSubField(char digit) {
  switch (digit) {
    case '1':
      return IrSubField{kIrSub1Pos, kIrSub1Width};
    case '2':
      return IrSubField{kIrSub2Pos, kIrSub2Width};
    case '3':
      return IrSubField{kIrSub3Pos, kIrSub3Width};
    default:
      return std::nullopt;
  }
}

// Entry number of an IR list command: two digits after the sub-field digit.
int entryOf(const std::string& data, int entries) {
  if (data.size() < 3 || !isDigit(data[1]) || !isDigit(data[2])) return 0;
  const int e = (data[1] - '0') * 10 + (data[2] - '0');
  return e >= 1 && e <= entries ? e : 0;
}

}  // namespace

std::optional<std::string> SimModule::irListQuery(char command, const std::string& data) {
  const auto sub = irSubField(data[0]);
  const int e = entryOf(data, layout_.listEntries);
  if (!sub || e == 0) return std::nullopt;
  const int entry = layout_.listEntryPos(e);
  // An empty entry has empty sub-fields: the reader skips the rest of it.
  if (isBlank(field(record_, entry, layout_.listEntryWidth))) return std::string(1, command);
  return command + field(record_, entry + sub->pos - 1, sub->width);
}

std::optional<std::string> SimModule::irListWrite(const std::string& data) {
  const auto sub = irSubField(data[0]);
  const int e = entryOf(data, layout_.listEntries);
  if (!sub || e == 0) return std::nullopt;
  setField(record_, layout_.listEntryPos(e) + sub->pos - 1, ZAROVNEJ(data.substr(3), sub->width));
  return std::string();
}

int SimModule::channelAddress(int n, bool* switchedOff) const {
  const std::string a = field(record_, layout_.blockPos(n), 2);
  if (a.size() < 2) return -1;
  const FlaggedDigit tens = decodeDisabledFlag(a[0]);
  if (switchedOff) *switchedOff = tens.flag;
  if (!isDigit(tens.digit) || !isDigit(a[1])) return -1;
  return (tens.digit - '0') * 10 + (a[1] - '0');
}

std::vector<int> SimModule::relayChannelsAt(int address) const {
  std::vector<int> channels;
  if (layout_.blockKind != BlockKind::Relay) return channels;
  for (int n = 1; n <= layout_.channels; ++n)
    if (channelAddress(n, nullptr) == address) channels.push_back(n);
  return channels;
}

std::vector<int> SimModule::levelChannelsAt(int address) const {
  std::vector<int> channels;
  const BlockKind k = layout_.blockKind;
  if (k != BlockKind::Dimmer && k != BlockKind::Amplifier && k != BlockKind::DaliGroup)
    return channels;
  for (int n = 1; n <= layout_.channels; ++n) {
    bool off = false;
    if (channelAddress(n, &off) == address && !off) channels.push_back(n);
  }
  return channels;
}

bool SimModule::outputOn(int channel) const {
  return channel >= 1 && channel <= static_cast<int>(outputs_.size()) && outputs_[channel - 1];
}

void SimModule::setOutput(int channel, bool on) {
  if (channel >= 1 && channel <= static_cast<int>(outputs_.size())) outputs_[channel - 1] = on;
}

int SimModule::level(int channel) const {
  return channel >= 1 && channel <= static_cast<int>(levels_.size()) ? levels_[channel - 1] : 0;
}

void SimModule::setLevel(int channel, int percent) {
  if (channel >= 1 && channel <= static_cast<int>(levels_.size()))
    levels_[channel - 1] = std::clamp(percent, 0, 99);
}

}  // namespace orv::sim

#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "records/RecordLayout.h"

namespace orv::sim {

// One simulated module: its configuration memory kept as a DeviceRecord, its run-time state
// (outputs, levels, test button) and the module commands it understands, held in a command
// table filled per model, so a new command is one more table entry.
class SimModule {
 public:
  explicit SimModule(std::string record);

  const std::string& record() const { return record_; }
  const RecordLayout& layout() const { return layout_; }
  std::string serial() const;
  std::string model() const;
  // Bank digit at record position 13 (a raised digit, DALI power off, counts as its digit).
  int bank() const;

  // Identity as a scan answer carries it: the firmware character, then the model name.
  std::string scanData() const;

  // Answers the module command (command character, data after STX). Returns the answer data
  // to frame after STX, or nothing when the module keeps silent. A write answers empty data,
  // which makes the acknowledgement.
  std::optional<std::string> answer(char command, const std::string& data);

  // Channels addressed on the bus. Relays by their address; the dimmer family, amplifier and
  // DALI groups by theirs unless switched off.
  std::vector<int> relayChannelsAt(int address) const;
  std::vector<int> levelChannelsAt(int address) const;

  bool outputOn(int channel) const;
  void setOutput(int channel, bool on);
  int level(int channel) const;
  void setLevel(int channel, int percent);
  bool testButton() const { return testButton_; }
  // The control unit was switched to its rewrite mode.
  bool rewriteMode() const { return rewriteMode_; }
  void setTestButton(bool pressed) { testButton_ = pressed; }

 private:
  using Handler = std::function<std::optional<std::string>(char command, const std::string& data)>;

  void addCommonCommands();
  void addChannelCommands();
  void addKeyCommands();
  void addIrListCommands();
  void addRewriteCommand();

  std::optional<std::string> headerQuery(char command, const std::string& data);
  std::optional<std::string> headerWrite(const std::string& data);
  std::optional<std::string> channelData(char command, int n);
  std::optional<std::string> channelName(char command, int n);
  std::optional<std::string> writeChannelData(int n, const std::string& data);
  std::optional<std::string> writeChannelName(int n, const std::string& data);
  std::optional<std::string> keyText(char command, int i, const std::string& data);
  std::optional<std::string> cueRow(char command, int i, const std::string& data);
  std::optional<std::string> writeKeyText(int i, const std::string& data);
  std::optional<std::string> writeCueRow(int i, const std::string& data);
  std::optional<std::string> irListQuery(char command, const std::string& data);
  std::optional<std::string> irListWrite(const std::string& data);

  // Key number (from 1) selected by the first data character of a key command, 0 if none.
  int keyOf(int i, char selector, int base) const;
  int channelAddress(int n, bool* switchedOff) const;
  // DALI gateway: positions 16 and 17 follow the groups' function characters.
  void updateDaliInputs();

  std::string record_;
  RecordLayout layout_;
  std::map<char, Handler> commands_;
  std::vector<bool> outputs_;
  std::vector<int> levels_;
  bool testButton_ = false;
  bool rewriteMode_ = false;
};

}  // namespace orv::sim

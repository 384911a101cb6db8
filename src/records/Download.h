#pragma once

#include <array>
#include <string>
#include <vector>

#include "link/Link.h"
#include "records/Encoders.h"

namespace orv {

// One DALI group row of the gateway's group list.
struct DaliGroupValues {
  int address = 0;      // `StmAdr(g)`
  bool enabled = true;  // `StmEnb(g)`
  std::string name;     // `StmNaz(g)`
};

// The control unit's own header fields (`OvlBoot`, `OvlCasLetni`, `OvlAdrZar`).
struct ControlUnitHeaderValues {
  int bootScene = 0;
  bool daylightSaving = true;  // changeover on: flag character "0", off: "4"
  int unitAddress = 0;         // written as two digits
};

// One of the IR interface's two channels.
struct IrChannelValues {
  int address = 0;
  std::string name;  // only the first 22 characters are written
};

inline constexpr int kRelayRows = 6;
inline constexpr int kLevelRows = 2;
inline constexpr int kDaliGroupRows = 15;
inline constexpr int kIrChannels = 2;

// Everything the editor panels show of one module, as the download needs it. A panel fills
// the part of its model; the rest stays at its defaults and is not written. Texts are passed as
// shown (the ui converts them to the modules' code page before).
struct ModuleEditorValues {
  std::string model;    // the start of the header caption; only the first 6 characters count
  char firmware = ' ';  // the firmware character (label `CF`)
  HeaderValues header;  // the serial number (label `VC`) is header.serial
  NumberFormat format;  // decimal separator of the shown times and fades

  // QVR637.
  std::array<RelayRowValues, kRelayRows> relays;

  // Dimmer family, climate and amplifier rows; the amplifier's room and audio input lists.
  std::array<LevelRowValues, kLevelRows> levels;
  std::array<std::string, kLevelRows> levelNames;  // `StmNaz(1)`, `StmNaz(2)`
  int amplifierRoom = 0;
  int amplifierInput = 0;

  // QVF162: the two double-button inputs with their groups, and the group list.
  DaliInputs dali;
  std::array<DaliGroupValues, kDaliGroupRows> daliGroups;

  // QVE154: header fields. Key texts and cue rows are written by the key panel's own writes.
  ControlUnitHeaderValues controlUnit;

  // QVW281: the two IR channels. The code list is written by the IR panel's own writes.
  std::array<IrChannelValues, kIrChannels> irChannels;

  const std::string& serial() const { return header.serial; }
};

// The write commands of a download of the module, in the module's write order: the header
// first, then each channel's data followed by its name. The DALI gateway writes its two input
// groups in full first, then every other group's address and all 15 names; below firmware 1.10
// its inputs are groups 1 and 2 whatever `dali` names. The control unit
// gets its header here (key texts and cue rows follow from the key panel); the IR interface
// its header and both channels (list entries follow from the IR panel). A model without a
// write order gives no commands.
std::vector<std::string> downloadCommands(const ModuleEditorValues& values);

// Sends the commands through the link's write operation, each whatever the outcome of the one
// before, after a header query to the module of the first command (no answer required, the
// answer is not used). An empty list sends nothing.
void runDownload(Link& link, const std::vector<std::string>& commands);

}  // namespace orv

#include "records/Download.h"

#include "link/Frame.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// The IR interface's header write carries "0" before the bank.
constexpr const char* kIrHeaderPrefix = "0";
constexpr int kIrNameWidth = kNameWidth;

void addRelays(const ModuleEditorValues& v, std::vector<std::string>& out) {
  const bool withUnit = firmwareVersion(v.firmware).number() >= kRelayTimeUnitFirmware;
  for (int k = 1; k <= kRelayRows; ++k) {
    const RelayRowValues& row = v.relays[k - 1];
    out.push_back(KodRel(v.serial(), k, row, withUnit, v.format));
    out.push_back(KodJmeno(v.serial(), k, row.name));
  }
}

void addLevelRows(const ModuleEditorValues& v, int rows, std::vector<std::string>& out) {
  for (int k = 1; k <= rows; ++k) {
    out.push_back(KodStm(v.serial(), k, v.levels[k - 1], v.format));
    out.push_back(KodJmeno(v.serial(), k, v.levelNames[k - 1]));
  }
}

void addDaliGroups(const ModuleEditorValues& v, std::vector<std::string>& out) {
  // Before firmware 1.10 the inputs drive groups 1 and 2, whatever the (disabled) assignment
  // lists show; the address-only writes below then never meet rows 1 and 2, which the dimmer
  // encoder would write in full.
  const bool groupWrites = firmwareVersion(v.firmware).number() >= kDaliInputAssignmentFirmware;
  DaliInputs inputs = v.dali;
  if (!groupWrites) {
    inputs.group1 = 1;
    inputs.group2 = 2;
  }
  // In full for the inputs' groups, the address alone for the others.
  auto groupWrite = [&](int g) {
    const DaliGroupValues& group = v.daliGroups[g - 1];
    return KodStmQVF162(v.serial(), g, group.address, group.enabled, inputs, v.format);
  };
  // The assignment lists offer groups 1 to 15 only; anything else has no group to write.
  for (int g : {inputs.group1, inputs.group2})
    if (g >= 1 && g <= kDaliGroupRows) out.push_back(groupWrite(g));
  // Before firmware 1.10 the gateway takes an address-only group write as a dimmer channel's.
  for (int g = 1; g <= kDaliGroupRows; ++g) {
    const DaliGroupValues& group = v.daliGroups[g - 1];
    if (g != inputs.group1 && g != inputs.group2) {
      if (groupWrites) {
        out.push_back(groupWrite(g));
      } else {
        LevelRowValues row;
        row.address = group.address;
        row.enabled = group.enabled;
        out.push_back(KodStm(v.serial(), g, row, v.format));
      }
    }
    out.push_back(KodJmeno(v.serial(), g, group.name));
  }
}

std::string controlUnitHeader(const ModuleEditorValues& v) {
  return KodZ(v.header, "") + controlUnitSettings(v.controlUnit);
}

void addIrChannels(const ModuleEditorValues& v, std::vector<std::string>& out) {
  for (int k = 1; k <= kIrChannels; ++k) {
    const IrChannelValues& channel = v.irChannels[k - 1];
    out.push_back(
        moduleCommand(static_cast<char>(80 + k), v.serial(), zeroFilled(channel.address, 2)));
    out.push_back(KodJmeno(v.serial(), k, channel.name.substr(0, kIrNameWidth)));
  }
}

}  // namespace

std::vector<std::string> downloadCommands(const ModuleEditorValues& v) {
  std::vector<std::string> out;
  // The caption may go on after the model name ("QVR637 - 6x relay max. 16A").
  const ModelTraits& model = modelTraits(std::string_view(v.model).substr(0, kModelWidth));
  switch (model.blockKind) {
    case BlockKind::Relay:
      out.push_back(KodZ(v.header, ""));
      addRelays(v, out);
      break;
    case BlockKind::Dimmer:
      out.push_back(KodZ(v.header, ""));
      addLevelRows(v, recordLayout(std::string(model.model), v.firmware).channels, out);
      break;
    case BlockKind::Climate:
      out.push_back(KodZ(v.header, ""));
      out.push_back(KodStmQVM(v.serial(), v.levels[0]));
      out.push_back(KodJmeno(v.serial(), 1, v.levelNames[0]));
      break;
    case BlockKind::Amplifier:
      out.push_back(KodZ(v.header, ""));
      out.push_back(KodQVB(v.serial(), v.levels[0], v.amplifierRoom, v.amplifierInput, v.format));
      out.push_back(KodJmeno(v.serial(), 1, v.levelNames[0]));
      break;
    case BlockKind::DaliGroup:
      out.push_back(KodZ(v.header, ""));
      addDaliGroups(v, out);
      break;
    case BlockKind::KeyArea:
      out.push_back(controlUnitHeader(v));
      out.insert(out.end(), v.keyWrites.begin(), v.keyWrites.end());
      break;
    case BlockKind::IrChannel:
      out.push_back(KodZ(v.header, kIrHeaderPrefix));
      addIrChannels(v, out);
      break;
    case BlockKind::None:
      break;
  }
  return out;
}

void runDownload(Link& link, const std::vector<std::string>& commands) {
  if (commands.empty()) return;
  const std::string serial = field(commands.front(), 2, kSerialWidth);
  link.LinkQuery(headerQuery(serial), false);
  for (const std::string& command : commands) link.LinkWrite(command);
}

}  // namespace orv

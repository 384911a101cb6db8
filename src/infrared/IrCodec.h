#pragma once

#include <array>
#include <string>

namespace orv {

class ModuleCodec;
struct ModuleEditorValues;

// One of the IR interface's two channels (`IroAdr(k)`, `IroKan(k)`).
struct IrChannelValues {
  int address = 0;
  std::string name;  // only the first 22 characters are written
};

inline constexpr int kIrChannels = 2;

// What the IR panel shows of the IR interface's record: the two channels, and its list of 64
// entries of 72 characters as the record holds it from position 64 (padded). A download writes
// the header and both channels; the IR panel adds the list entries it knows changed.
struct IrValues {
  std::array<IrChannelValues, kIrChannels> channels;
  std::string list;
};

// The IR panel's values of decoded values; empty ones for another model.
IrValues irValuesOf(const ModuleEditorValues& values);

// The IR interface's codec. Its record is not rebuilt from the editors: it stays as stored.
const ModuleCodec& irCodec();

}  // namespace orv

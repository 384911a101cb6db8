/*
 * Holds the IR code library as a tree of manufacturers, devices and commands in plain vectors
 * searched by name. The lookups add a missing node at the end, so addCommand and fromLines can
 * build the tree line by line and reuse nodes whose names repeat. lines flattens the tree back to
 * fixed-width file lines, and fromLines splits them with the same widths. The read and write
 * functions wrap the Zar file helpers, while ZjistiJmenoIR searches raw lines rather than the
 * tree.
 */
#include "infrared/IrLibrary.h"

#include <algorithm>

#include "infrared/IrList.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"

namespace orv {

namespace {

template <class Nodes>
auto findNamed(Nodes& nodes, const std::string& name) {
  // Gives the first node whose name matches exactly, or end() when none does; it works on const
  // and non-const vectors alike.
  return std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n.name == name; });
}

}  // namespace

IrLibraryManufacturer& IrLibrary::manufacturer(const std::string& name) {
  auto it = findNamed(manufacturers_, name);
  if (it != manufacturers_.end()) return *it;
  manufacturers_.push_back({name, {}});
  // The reference points into the vector, so adding another manufacturer may invalidate it.
  return manufacturers_.back();
}

IrLibraryDevice& IrLibrary::device(const std::string& manufacturerName,
                                   const std::string& deviceName) {
  // Creates the manufacturer too when it is missing.
  auto& devices = manufacturer(manufacturerName).devices;
  auto it = findNamed(devices, deviceName);
  if (it != devices.end()) return *it;
  devices.push_back({deviceName, {}});
  return devices.back();
}

void IrLibrary::addCommand(const std::string& manufacturerName, const std::string& deviceName,
                           const std::string& name, const std::string& code) {
  // There is no duplicate check: each call appends, and the command's place in the vector is the
  // index that removeCommand takes.
  device(manufacturerName, deviceName).commands.push_back({name, code});
}

bool IrLibrary::removeManufacturer(const std::string& name) {
  auto it = findNamed(manufacturers_, name);
  if (it == manufacturers_.end()) return false;
  manufacturers_.erase(it);
  return true;
}

bool IrLibrary::removeDevice(const std::string& manufacturerName, const std::string& deviceName) {
  auto m = findNamed(manufacturers_, manufacturerName);
  if (m == manufacturers_.end()) return false;
  auto d = findNamed(m->devices, deviceName);
  if (d == m->devices.end()) return false;
  m->devices.erase(d);
  return true;
}

bool IrLibrary::removeCommand(const std::string& manufacturerName, const std::string& deviceName,
                              int index) {
  auto m = findNamed(manufacturers_, manufacturerName);
  if (m == manufacturers_.end()) return false;
  auto d = findNamed(m->devices, deviceName);
  // The index must be 0..size-1; -1 or size gives false and changes nothing.
  if (d == m->devices.end() || index < 0 || index >= static_cast<int>(d->commands.size()))
    return false;
  d->commands.erase(d->commands.begin() + index);
  return true;
}

std::vector<std::string> IrLibrary::lines() const {
  std::vector<std::string> out;
  // Names are padded or cut to 20, 30 and 20 characters, so the code always starts at position 71
  // = 20 + 30 + 20 + 1.
  for (const auto& m : manufacturers_)
    for (const auto& d : m.devices)
      for (const auto& c : d.commands)
        out.push_back(ZAROVNEJ(m.name, kIrManufacturerWidth) + ZAROVNEJ(d.name, kIrDeviceWidth) +
                      ZAROVNEJ(c.name, kIrCommandWidth) + c.code);
  return out;
}

IrLibrary IrLibrary::fromLines(const std::vector<std::string>& lines) {
  IrLibrary library;
  for (const std::string& line : lines) {
    const std::string m = irTrimmed(field(line, 1, kIrManufacturerWidth));
    const std::string d = irTrimmed(field(line, kIrManufacturerWidth + 1, kIrDeviceWidth));
    const std::string c =
        irTrimmed(field(line, kIrManufacturerWidth + kIrDeviceWidth + 1, kIrCommandWidth));
    // The code runs from position 71 to the end of the line; using the line length as the width
    // always reaches past the end.
    const std::string code =
        irTrimmed(field(line, kIrLibraryCodePos, static_cast<int>(line.size())));
    library.addCommand(m, d, c, code);
  }
  return library;
}

IrLibrary readIrLibrary(const std::filesystem::path& path) {
  const ZarReadResult read = readZarFile(path);
  // A failed read gives an empty library, and no error is reported.
  return read.ok ? IrLibrary::fromLines(read.records) : IrLibrary{};
}

std::string writeIrLibrary(const std::filesystem::path& path, const IrLibrary& library) {
  const ZarWriteResult written = writeZarFile(path, library.lines());
  return written.ok ? std::string() : written.error;
}

std::string ZjistiJmenoIR(const std::vector<std::string>& lines,
                          const std::string& digitAndPayload) {
  for (const std::string& line : lines) {
    // Position 71 is the code's first character, the protocol digit, and position 101 is its 31st.
    // The payload at code position 40 sits at line position 110, and trimming drops the blanks
    // before it.
    const std::string key =
        field(line, kIrLibraryCodePos, 1) +
        irTrimmed(field(line, kIrLibraryLookupPos, static_cast<int>(line.size())));
    if (key == digitAndPayload)
      return irTrimmed(field(line, 1, kIrManufacturerWidth)) + "/" +
             irTrimmed(field(line, kIrManufacturerWidth + 1, kIrDeviceWidth)) + "/" +
             irTrimmed(field(line, kIrManufacturerWidth + kIrDeviceWidth + 1, kIrCommandWidth));
  }
  return {};
}

std::string ZjistiJmenoIR(const std::filesystem::path& path, const std::string& digitAndPayload) {
  const ZarReadResult read = readZarFile(path);
  return read.ok ? ZjistiJmenoIR(read.records, digitAndPayload) : std::string();
}

}  // namespace orv

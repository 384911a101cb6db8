// The IR code library (ircommand.txt): any lines read as a tree whose file lines read back as
// the same tree; the name lookup and the editing of the tree take any of it.
#include "FuzzCheck.h"
#include "infrared/IrCode.h"
#include "infrared/IrLibrary.h"

namespace orv::fuzz {

int irLibraryOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "IR library";
  const std::vector<std::string> lines = splitLines(bytes(data, size));
  const IrLibrary library = IrLibrary::fromLines(lines);
  const std::vector<std::string> written = library.lines();
  check(written.size() <= lines.size(), kName, "more commands than lines");
  check(IrLibrary::fromLines(written).lines() == written, kName,
        "the written library reads otherwise");
  for (const auto& m : library.manufacturers())
    for (const auto& d : m.devices)
      check(!d.commands.empty(), kName, "a device without commands from the file");

  // The name lookup of a learnt code, over the lines as read and as written.
  for (const auto& m : library.manufacturers())
    for (const auto& d : m.devices)
      for (const auto& c : d.commands) {
        ZjistiJmenoIR(lines, irLookupKey(c.code));
        ZjistiJmenoIR(written, irLookupKey(c.code));
      }

  IrLibrary edited = library;
  for (const auto& m : library.manufacturers()) {
    for (const auto& d : m.devices) edited.removeCommand(m.name, d.name, 0);
    edited.removeDevice(m.name, "");
  }
  if (!library.manufacturers().empty())
    check(edited.removeManufacturer(library.manufacturers().front().name), kName,
          "a manufacturer could not be removed");
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(irLibraryOne)

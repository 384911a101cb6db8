#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orv {

// The IR code library `ircommand.txt`: manufacturers, their devices and the devices' commands
// with their learnt codes. One line a command: manufacturer in 20 characters, device in 30,
// command name in 20, then the command's `IrCodeText`; Windows-1250 bytes, CR LF.
inline constexpr const char* kIrLibraryFileName = "ircommand.txt";
inline constexpr int kIrManufacturerWidth = 20;
inline constexpr int kIrDeviceWidth = 30;
inline constexpr int kIrCommandWidth = 20;
inline constexpr int kIrLibraryCodePos = 71;
// `ZjistiJmenoIR` compares the protocol digit at 71 with the line from here, trimmed: inside
// the timing text's padding, so in effect the payload.
inline constexpr int kIrLibraryLookupPos = 101;

struct IrLibraryCommand {
  std::string name;
  std::string code;  // `IrCodeText`, trimmed
};
struct IrLibraryDevice {
  std::string name;
  std::vector<IrLibraryCommand> commands;
};
struct IrLibraryManufacturer {
  std::string name;
  std::vector<IrLibraryDevice> devices;
};

// The library tree. A manufacturer is unique by its name, a device by its name within its
// manufacturer; command names may repeat.
class IrLibrary {
 public:
  // The node of that name, added at the end when there is none.
  IrLibraryManufacturer& manufacturer(const std::string& name);
  IrLibraryDevice& device(const std::string& manufacturer, const std::string& device);
  void addCommand(const std::string& manufacturer, const std::string& device,
                  const std::string& name, const std::string& code);

  // Removes the node with everything under it; false when there is no such node.
  bool removeManufacturer(const std::string& name);
  bool removeDevice(const std::string& manufacturer, const std::string& device);
  bool removeCommand(const std::string& manufacturer, const std::string& device, int index);

  const std::vector<IrLibraryManufacturer>& manufacturers() const { return manufacturers_; }

  // The file lines, one per command in tree order (manufacturers and devices without commands
  // are not written).
  std::vector<std::string> lines() const;
  // The tree of file lines: names trimmed, codes from position 71 trimmed, nodes reused.
  static IrLibrary fromLines(const std::vector<std::string>& lines);

 private:
  std::vector<IrLibraryManufacturer> manufacturers_;
};

// Reads the library; a missing or unreadable file gives an empty library.
IrLibrary readIrLibrary(const std::filesystem::path& path);
// `WriteIrLibrary`: rewrites the file atomically. Empty on success, else why it failed.
std::string writeIrLibrary(const std::filesystem::path& path, const IrLibrary& library);

// `ZjistiJmenoIR`: "manufacturer/device/command" of the first line whose code is
// `digitAndPayload` (protocol digit followed by the trimmed payload); "" when none is.
std::string ZjistiJmenoIR(const std::vector<std::string>& lines,
                          const std::string& digitAndPayload);
std::string ZjistiJmenoIR(const std::filesystem::path& path, const std::string& digitAndPayload);

}  // namespace orv

// Preset files: a preset of any bytes, read for any module kind, gives its values in field
// order, all of them exactly when it reads whole, numbers as plain numbers; the file reads as
// its lines do. The first input byte picks the model and the control unit's firmware.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzCheck.h"
#include "files/Presets.h"

namespace orv::fuzz {

int presetReadOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "preset file";
  if (size == 0) return 0;
  static const char* const kModels[] = {"QVR637", "QVD174", "QVD259", "QVE154", "QVF162",
                                        "QVF278", "QVA243", "QVB135", "QVM147", "QVT186"};
  const std::string model = kModels[data[0] % std::size(kModels)];
  const char firmware = (data[0] & 0x80) != 0 ? '2' : '1';
  const std::string text = bytes(data + 1, size - 1);
  const std::vector<PresetField> fields = presetFields(model, firmware);

  std::vector<std::string> lines = splitLines(text);
  if (lines.back().empty()) lines.pop_back();
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  const PresetRead read = parsePresetLines(lines, fields);
  check(read.values.size() <= fields.size(), kName, "more values than fields");
  check(read.ok == (read.values.size() == fields.size()), kName, "whole read not told as ok");
  for (std::size_t i = 0; i < read.values.size(); ++i) {
    if (fields[i].value == PresetValue::Text) {
      check(read.values[i] == lines[i], kName, "a text value was changed");
      continue;
    }
    const std::string& v = read.values[i];
    check(!v.empty() && v.find_first_not_of("-0123456789") == std::string::npos, kName,
          "a number that is not one");
  }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orv-fuzz-preset-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string kind = presetKindCode(model);
  const std::filesystem::path file = dir / presetFileName("fuzz", kind);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  const PresetRead fromFile = readPreset(file, fields);
  check(fromFile.ok == read.ok && fromFile.values == read.values, kName,
        "the file reads otherwise than its lines");
  check(findPreset(dir, "fuzz", kind).has_value(), kName, "the preset was not found");
  std::filesystem::remove_all(dir);

  unitPresetValues(text);
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(presetReadOne)

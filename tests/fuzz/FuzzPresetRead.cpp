// Preset files: a preset of any bytes, read for any module kind, gives its values in field
// order, all of them exactly when it reads whole, numbers as plain numbers, relay time lines as
// they stand and only when they convert; the file reads as its lines do. Its relay times go to
// a relay module with or without time units as the same duration, or (without units only) the
// whole preset is refused. The first input byte picks the model and the control unit's firmware.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzCheck.h"
#include "files/Presets.h"
#include "records/Encoders.h"
#include "records/RelayTime.h"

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
    if (fields[i].value == PresetValue::RelayTime) {
      check(read.values[i] == lines[i], kName, "a time line was changed");
      check(readPresetTime(read.values[i]).has_value(), kName, "a time that does not convert");
      continue;
    }
    const std::string& v = read.values[i];
    check(!v.empty() && v.find_first_not_of("-0123456789") == std::string::npos, kName,
          "a number that is not one");
  }

  for (const bool units : {false, true}) {
    const PresetRelayTimes times = presetRelayTimes(read, fields, units, NumberFormat{});
    check(times.rows.size() == fields.size(), kName, "time rows not by field");
    if (!times.refusal.empty()) {
      check(!units, kName, "a module with units refused a time");
      for (const auto& row : times.rows) check(!row, kName, "a refused preset kept a time");
      continue;
    }
    for (std::size_t i = 0; i < read.values.size(); ++i) {
      if (fields[i].value != PresetValue::RelayTime) continue;
      const std::optional<PresetTime> time = readPresetTime(read.values[i]);
      const auto& row = times.rows[i];
      check(time && row, kName, "a time read has no row");
      if (!time || !row || !time->hasUnit) continue;
      check(row->unit.has_value() && (units || *row->unit == kRelaySeconds), kName,
            "a time in a unit the module does not have");
      const int unit = row->unit.value_or(kRelaySeconds);
      check(relayTimeTenths(FormatCasuProQVRyZpet(row->text, unit, {}), unit) ==
                relayTimeTenths(time->form.digits, time->form.unit),
            kName, "a time loaded as another duration");
    }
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

/*
 * Lays out a record's named fields from its model's layout, compares two records field by field,
 * and compares whole installations module by module. recordFields builds the field list with
 * FieldList, which hands out consecutive 1-based positions. compareRecords walks that list over
 * both records and adds a "length" entry and a trailing "rest" entry. compareInstallations pairs
 * records by serial number and calls compareRecords on each pair.
 */
#include "files/Compare.h"

#include <algorithm>
#include <map>

#include "records/DeviceRecord.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

namespace {

struct Part {
  const char* name;
  int width;
};

// The data part of each block kind, field by field (the name follows).
const std::vector<Part> kRelayData{{"address", 2}, {"function", 1}, {"time", 4}, {"pairing", 1}};
const std::vector<Part> kLevelData{{"address", 2}, {"function", 1}, {"levels", 6}, {"fades", 5}};
const std::vector<Part> kAmplifierData{
    {"address", 2}, {"function", 1}, {"levels", 6}, {"fades", 5}, {"room and input", 1}};
const std::vector<Part> kClimateData{
    {"address", 2}, {"function", 1}, {"temperatures", 6}, {"unused", 5}};
const std::vector<Part> kKeyArea{{"name", 21},       {"fades", 6},  {"LEDs", 4},
                                 {"start time", 10}, {"header", 1}, {"filler", 21}};
const std::vector<Part> kIrEntry{{"description", 12}, {"repeat count", 1}, {"code", 59}};

// Positions follow from the order of add calls alone: each field starts where the previous one
// ended, so adding widths 2 and 1 gives positions 1 and 3, and the next field starts at 4; a wrong
// width shifts every later field.
class FieldList {
 public:
  void add(const std::string& name, int width) {
    fields_.push_back({name, pos_, width});
    pos_ += width;
  }
  void addParts(const std::string& prefix, const std::vector<Part>& parts) {
    for (const Part& p : parts) add(prefix + " " + p.name, p.width);
  }
  // Moves the list out, so it is called once, after the last add.
  std::vector<RecordField> take() { return std::move(fields_); }

 private:
  std::vector<RecordField> fields_;
  int pos_ = 1;
};

std::string withoutTrailingBlanks(std::string text) {
  // An all-blank text gives npos, and npos + 1 wraps to 0, so the whole string is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string serialOf(const std::string& record) {
  return field(record, kSerialPos, kSerialWidth);
}

std::string modelOf(const std::string& record) {
  return field(record, kModelPos, kModelWidth);
}

}  // namespace

std::vector<RecordField> recordFields(const std::string& record) {
  const RecordLayout layout = recordLayoutOf(record);
  FieldList f;
  // These six fields come first for every block kind, before the switch adds the blocks.
  f.add("serial number", kSerialWidth);
  f.add("model", kModelWidth);
  f.add("firmware", 1);
  f.add("bank", 1);
  f.add("filter", 1);
  f.add("long press", 1);
  const auto channel = [](const char* what, int n) {
    return std::string(what) + " " + std::to_string(n);
  };
  switch (layout.blockKind) {
    case BlockKind::Relay:
      for (int k = 1; k <= layout.channels; ++k) {
        f.addParts(channel("channel", k), kRelayData);
        // kRelayData covers 2+1+4+1 = 8 characters, so a data part wider than 8 gets one more
        // time-unit field per channel.
        if (layout.dataWidth > 8) f.add(channel("channel", k) + " time unit", 1);
        f.add(channel("channel", k) + " name", layout.nameWidth);
      }
      break;
    case BlockKind::Dimmer:
    case BlockKind::Amplifier:
    case BlockKind::Climate:
    case BlockKind::DaliGroup: {
      const bool dali = layout.blockKind == BlockKind::DaliGroup;
      // A DaliGroup header runs past the common part; those extra characters form one "inputs"
      // field ahead of the groups.
      if (dali) f.add("inputs", layout.headerLength - kCommonLength);
      // Dimmer and DaliGroup both use kLevelData; for DaliGroup only the prefix changes, to
      // "group".
      const std::vector<Part>& data = layout.blockKind == BlockKind::Amplifier ? kAmplifierData
                                      : layout.blockKind == BlockKind::Climate ? kClimateData
                                                                               : kLevelData;
      for (int k = 1; k <= layout.channels; ++k) {
        const std::string prefix = channel(dali ? "group" : "channel", k);
        f.addParts(prefix, data);
        f.add(prefix + " name", layout.nameWidth);
      }
      break;
    }
    case BlockKind::IrChannel:
      for (int k = 1; k <= layout.channels; ++k) {
        f.add(channel("IR channel", k) + " address", layout.dataWidth);
        f.add(channel("IR channel", k) + " name", layout.nameWidth);
      }
      // The IR entries follow all IR channels instead of being interleaved with them; each entry
      // is 12+1+59 = 72 characters.
      for (int e = 1; e <= layout.listEntries; ++e) f.addParts(channel("IR entry", e), kIrEntry);
      break;
    case BlockKind::KeyArea:
      f.add("boot scene", 1);
      f.add("flags", 1);
      f.add("unit address", 2);
      for (int k = 1; k <= layout.channels; ++k) {
        f.addParts(channel("key", k), kKeyArea);
        for (int r = 0; r < layout.cueRows; ++r)
          f.add(channel("key", k) + channel(" row", r), kCueRowWidth);
      }
      break;
    case BlockKind::None:
      break;
  }
  return f.take();
}

std::vector<FieldDifference> compareRecords(const std::string& fileRecord,
                                            const std::string& busRecord) {
  std::vector<FieldDifference> out;
  // The raw fields decide, so "ab" and "ab " count as a difference although both are reported as
  // "ab"; only the reported values are trimmed.
  const auto differ = [&](const std::string& name, int pos, int width) {
    const std::string a = withoutTrailingBlanks(field(fileRecord, pos, width));
    const std::string b = withoutTrailingBlanks(field(busRecord, pos, width));
    // A blank field and a missing one read the same; the length tells them apart.
    if (field(fileRecord, pos, width) != field(busRecord, pos, width)) out.push_back({name, a, b});
  };
  const RecordLayout fileLayout = recordLayoutOf(fileRecord);
  const RecordLayout busLayout = recordLayoutOf(busRecord);
  // Model and layout length must both agree; otherwise the loop below stops at the first field
  // past kFirmwarePos, and only the leading fields are compared.
  const bool sameLayout =
      modelOf(fileRecord) == modelOf(busRecord) && fileLayout.length == busLayout.length;
  // The file record's layout drives the walk; when sameLayout holds, the bus record has the same
  // model and layout length, so the same list fits it.
  const std::vector<RecordField> fields = recordFields(fileRecord);
  int end = 1;
  for (const RecordField& f : fields) {
    if (!sameLayout && f.pos > kFirmwarePos) break;
    differ(f.name, f.pos, f.width);
    // end ends up one past the last compared field: a last field at 40 with width 5 leaves end at
    // 45.
    end = f.pos + f.width;
  }
  if (fileRecord.size() != busRecord.size())
    out.push_back({"length", std::to_string(fileRecord.size()), std::to_string(busRecord.size())});
  if (sameLayout) {
    // Example: records of 50 and 47 characters with end 46 give a "rest" of width 5, positions 46
    // to 50, alongside the "length" entry.
    const int longest = static_cast<int>(std::max(fileRecord.size(), busRecord.size()));
    if (longest >= end &&
        field(fileRecord, end, longest - end + 1) != field(busRecord, end, longest - end + 1))
      out.push_back({"rest", field(fileRecord, end, longest - end + 1),
                     field(busRecord, end, longest - end + 1)});
  }
  return out;
}

std::vector<ModuleComparison> compareInstallations(const std::vector<std::string>& fileRecords,
                                                   const std::vector<std::string>& busRecords) {
  // emplace keeps the first bus record of each serial, so a later bus record with the same serial
  // is never compared.
  std::map<std::string, const std::string*> onBus;
  for (const std::string& r : busRecords) onBus.emplace(serialOf(r), &r);
  std::map<std::string, bool> inFile;
  std::vector<ModuleComparison> out;
  for (const std::string& r : fileRecords) {
    // Each file record starts as OnlyInFile and is upgraded only when the bus has its serial; file
    // records that share a serial each get their own entry, compared with the same bus record.
    ModuleComparison c{serialOf(r), modelOf(r), ModuleState::OnlyInFile, {}};
    inFile[c.serial] = true;
    if (const auto it = onBus.find(c.serial); it != onBus.end()) {
      c.differences = compareRecords(r, *it->second);
      c.state = c.differences.empty() ? ModuleState::Same : ModuleState::Differs;
    }
    out.push_back(std::move(c));
  }
  // inFile holds every file serial, so a bus record is listed only when no file record carried its
  // serial; bus records sharing such a serial are each listed.
  for (const std::string& r : busRecords)
    if (!inFile.count(serialOf(r)))
      out.push_back({serialOf(r), modelOf(r), ModuleState::OnlyOnBus, {}});
  return out;
}

}  // namespace orv

/*
 * Gives tests the demo installation's records, read from the file only once: function-local
 * statics hold the path, the list in file order, and a map by serial built from that list. Lookups
 * that find nothing fail the current test with ADD_FAILURE and return an empty string, so the test
 * goes on.
 */
#include "support/DemoRecords.h"

#include <gtest/gtest.h>

#include "SimBus.h"
#include "records/DeviceRecord.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "scan/DataFolders.h"

namespace orv::test {

const std::string& demoFile() {
  static const std::string path = orv::demoInstallationPath();
  return path;
}

const std::vector<std::string>& demoRecordList() {
  static const std::vector<std::string> records = [] {
    const ZarReadResult file = readZarFile(demoFile());
    // The static is set even when reading fails, so the failure is reported on the first call
    // only.
    if (!file.ok) ADD_FAILURE() << file.error;
    return file.records;
  }();
  return records;
}

const std::map<std::string, std::string>& demoRecords() {
  static const std::map<std::string, std::string> records = [] {
    std::map<std::string, std::string> bySerial;
    // The key is the first five characters; a later record with the same serial replaces an
    // earlier one.
    for (const std::string& r : demoRecordList()) bySerial[r.substr(0, 5)] = r;
    return bySerial;
  }();
  return records;
}

std::string demoRecord(const std::string& serial) {
  const auto it = demoRecords().find(serial);
  if (it != demoRecords().end()) return it->second;
  ADD_FAILURE() << "no module " << serial << " in the demo installation";
  return {};
}

std::string demoRecordOfModel(const std::string& model) {
  for (const std::string& r : demoRecordList())
    if (r.compare(5, model.size(), model) == 0) return r;
  ADD_FAILURE() << "no " << model << " in the demo installation";
  return {};
}

std::string daliInputsOnGroupsThreeAndSeven(const std::string& daliRecord) {
  const RecordLayout layout = recordLayoutOf(daliRecord);
  std::string t = daliRecord;
  auto levelsOf = [&](int g) { return field(t, layout.blockPos(g) + 2, 12); };
  const std::string input1 = levelsOf(1);
  const std::string input2 = levelsOf(2);
  // The levels are read before their blocks are blanked, or the moved inputs would carry spaces.
  setField(t, layout.blockPos(1) + 2, std::string(12, ' '));
  setField(t, layout.blockPos(2) + 2, std::string(12, ' '));
  setField(t, layout.blockPos(3) + 2, input1);
  setField(t, layout.blockPos(7) + 2, input2);
  setField(t, kDaliInput1Pos, "37");
  return t;
}

}  // namespace orv::test

#pragma once

#include <map>
#include <string>
#include <vector>

namespace orv::test {

// The demo installation that comes with the program (resources/demo.zar): one module of each
// model. Tests take records from it instead of writing them by hand.

// Serial numbers of some of its modules.
namespace demo {
inline const std::string kRelay = "10231";    // QVR637 1.11, bank 0, addresses 1-6
inline const std::string kDimmer = "20417";   // QVD174
inline const std::string kDimmer2 = "20533";  // QVD259, bank 1, addresses 3 and 4
inline const std::string kClimate = "60044";  // QVM147
inline const std::string kAmplifier = "70015";
inline const std::string kDali = "80310";  // QVF162, bank 3
inline const std::string kIr = "90120";    // QVW281
inline const std::string kUnit = "95001";  // QVE154 2.00
}  // namespace demo

// The file, in the source tree.
const std::string& demoFile();
// Its records in file order, read once.
const std::vector<std::string>& demoRecordList();
// Its records by serial number.
const std::map<std::string, std::string>& demoRecords();
// The record of the module with that serial number; fails the test (and gives "") when the
// installation has none.
std::string demoRecord(const std::string& serial);
// The record of its first module of the model ("QVR637"); fails the test when there is none.
std::string demoRecordOfModel(const std::string& model);

// A DALI gateway record whose two inputs moved from groups 1 and 2 to groups 3 and 7: the
// levels go with them, groups 1 and 2 keep their addresses only.
std::string daliInputsOnGroupsThreeAndSeven(const std::string& daliRecord);

}  // namespace orv::test

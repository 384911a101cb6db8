#pragma once

#include <string>
#include <vector>

namespace orv {

// One named field of a record (1-based position and width), as the record layouts lay it out:
// "bank", "channel 3 name", "group 7 levels", "key 14 row 2", "IR entry 17 code" ...
struct RecordField {
  std::string name;
  int pos = 0;
  int width = 0;
};

// The record's fields in record order by its model's layout; every position of the layout
// belongs to exactly one field. A model without a layout has its common beginning only.
std::vector<RecordField> recordFields(const std::string& record);

// A field whose text differs; the values are the field's characters without trailing blanks.
struct FieldDifference {
  std::string field;
  std::string fileValue;
  std::string busValue;
};

// The fields in which the bus record differs from the file record, in record order. Records of
// another model or of another layout (a firmware with other blocks) differ in the model,
// firmware and length only: their blocks do not line up and are not compared. Characters past
// the layout's end count as one more field ("rest").
std::vector<FieldDifference> compareRecords(const std::string& fileRecord,
                                            const std::string& busRecord);

// How one module of a configuration file compares with the bus.
enum class ModuleState { Same, Differs, OnlyInFile, OnlyOnBus };
struct ModuleComparison {
  std::string serial;
  std::string model;  // the file's record's when the file has the module, else the bus's
  ModuleState state = ModuleState::Same;
  std::vector<FieldDifference> differences;  // when it differs
};

// The file's modules in file order, then the modules only on the bus in bus order; a module is
// the same module on both sides when its serial number is.
std::vector<ModuleComparison> compareInstallations(const std::vector<std::string>& fileRecords,
                                                   const std::vector<std::string>& busRecords);

}  // namespace orv

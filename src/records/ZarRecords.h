#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "records/ZarFile.h"

namespace orv {

// The most lines a configuration file may hold: far above any installation (a bus carries a
// few hundred modules), low enough that every reader and check of a file stays quick and small.
inline constexpr std::size_t kMaxZarRecords = 10000;

// How much of a line is checked. The readers that use the whole record check its length
// against its model's layout; the ARCHIVE's listing takes only the serial number and the model
// name from a line, and checks only that the model is known.
enum class RecordCheck { Layout, Model };

// Why a line of a configuration file is no module record: its model is not known, or its
// length is not the length of its model's record at its firmware. Empty for a module record.
std::string zarRecordProblem(const std::string& line, RecordCheck check = RecordCheck::Layout);

struct ZarLineProblem {
  int line = 0;  // counted from 1
  std::string problem;
};

struct ConfigurationRead {
  bool ok = false;
  std::vector<std::string> records;     // the module records, in file order
  std::vector<int> lines;               // the file line of each record
  std::vector<ZarLineProblem> skipped;  // the lines that are no module records
  std::string error;                    // why the file is refused (when !ok), naming it
  // Read, but of its lines not one is a module record (`error` says so; `skipped` lists them).
  bool noRecords = false;
  // One message for all skipped lines, naming the file and the first of them; empty when
  // every line was a module record.
  std::string skippedMessage(const std::string& name) const;
};

// The module records of a file's text: lines that are no module records are skipped (and
// listed); more than kMaxZarRecords lines, or lines of which not one is a module record, refuse
// the file. Empty lines are modules never read: a file of them only has no records. `name`
// names the file in the messages.
ConfigurationRead configurationOf(const std::string& bytes, const std::string& name,
                                  RecordCheck check = RecordCheck::Layout);

// Reads a configuration file for the readers that take its modules (the program's ARCHIVE,
// orv-cli, orv-sim): the bounded reading of readZarFile, then configurationOf.
ConfigurationRead readConfigurationFile(const std::filesystem::path& path,
                                        RecordCheck check = RecordCheck::Layout);

}  // namespace orv

// Configuration files: any bytes read as a file give records without line ends that write back
// and read again as the same records; the readers of modules keep only module records, and the
// ARCHIVE lists the file without a fault exactly when it holds some (or none but empty lines).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "records/ZarFile.h"
#include "records/ZarRecords.h"
#include "scan/BusScan.h"
#include "tree/DeviceTree.h"

namespace orv::fuzz {

namespace {

// A folder of this process for the ARCHIVE's file, taken away after each input.
std::filesystem::path folder() {
  return std::filesystem::temp_directory_path() / ("orv-fuzz-zar-" + std::to_string(::getpid()));
}

}  // namespace

int zarReadOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "configuration file";
  const std::string text = bytes(data, size);
  const std::vector<std::string> records = parseZarText(text);
  for (const std::string& r : records) {
    check(!r.empty(), kName, "an empty record");
    // A CR before the CR LF stays in the record (and is written back with it).
    check(r.find('\n') == std::string::npos, kName, "a line end inside a record");
  }
  check(parseZarText(zarText(records)) == records, kName, "records do not write back");

  const std::filesystem::path dir = folder();
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "fuzz.zar";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  const ZarReadResult read = readZarFile(file);
  check(read.ok && read.records == records, kName, "the file reads otherwise than its text");

  const ConfigurationRead config = configurationOf(text, file.string(), RecordCheck::Model);
  for (const std::string& r : config.records)
    check(zarRecordProblem(r, RecordCheck::Model).empty(), kName,
          "a line that is no module record was kept");
  check(!config.ok || config.records.size() + config.skipped.size() == records.size(), kName,
        "a line was neither kept nor skipped");
  check(config.ok || !config.error.empty(), kName, "a file refused without a reason");

  DeviceTree tree;
  const int root = tree.add(0, "ORV", "ORV", "ORV1");
  tree.add(tree.add(root, "QVR637", "QVR637", ""), "", "10231", "ONL");
  const ArchiveResult archive = buildArchive(tree, dir);
  check(archive.unreadableFiles.empty() == config.ok, kName,
        "the ARCHIVE took the file otherwise than the readers");
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(zarReadOne)

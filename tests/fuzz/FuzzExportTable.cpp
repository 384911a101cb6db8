// The export generator over fuzzed records: the CSV has 13 cells on every line however the
// texts are made, the HTML page is closed, the text file's lines end with CR LF; in both address
// modes. Input lines are the records of the on-line modules.
#include "FuzzCheck.h"
#include "FuzzTree.h"
#include "export/ExportTable.h"
#include "export/ExportWriters.h"

namespace orv::fuzz {

namespace {

// The separators of each CSV line outside quoted cells.
std::vector<int> csvSeparators(const std::string& csv) {
  std::vector<int> lines;
  int count = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ';') {
      ++count;
    } else if (!quoted && c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
      lines.push_back(count);
      count = 0;
      ++i;
    }
  }
  if (count != 0 || quoted) lines.push_back(-1);
  return lines;
}

}  // namespace

int exportTableOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "export";
  DeviceTree tree;
  const int root = fuzzedBusTree(tree, bytes(data, size));
  for (const int mode : {0, 1}) {
    ExportSettings settings;
    settings.addressMode = mode;
    settings.format.decimalSeparator = mode == 0 ? ',' : '.';
    const std::string csv = exportBytes(kExportCsv, tree, root, settings);
    for (const int separators : csvSeparators(csv))
      check(separators == kExportColumns, kName, "a CSV line not of 13 cells");
    const std::string html = exportBytes(kExportHtml, tree, root, settings);
    check(html.find("</HTML>") != std::string::npos || html.find("</html>") != std::string::npos,
          kName, "an HTML page not closed");
    const std::string text = exportBytes(kExportText, tree, root, settings);
    check(text.empty() || text.compare(text.size() - 2, 2, "\r\n") == 0, kName,
          "a text file not ending with a line end");
  }
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(exportTableOne)

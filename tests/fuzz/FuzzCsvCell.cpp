// The CSV writer's cells over fuzzed texts: every line has 13 cells, each cell reads back (by a
// plain CSV reader, ";" between cells, quotes doubled inside quoted cells) to the text given,
// and no cell begins with a character that makes a spreadsheet run it as a formula unless the
// whole cell is a plain number; a text that would has the leading "'" added, nothing else.
// Input: the cells' texts, separated by NUL bytes, 13 a row.
#include <vector>

#include "FuzzCheck.h"
#include "export/ExportTable.h"
#include "export/ExportWriters.h"

namespace orv::fuzz {

namespace {

constexpr const char* kName = "csv_cell";

bool formulaStart(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// An optional sign, digits, and optionally "." or "," and more digits.
bool plainNumber(const std::string& s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t intFrom = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == intFrom) return false;
  if (i == s.size()) return true;
  if (s[i] != '.' && s[i] != ',') return false;
  const std::size_t fracFrom = ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i > fracFrom && i == s.size();
}

// The rows of a CSV text, or nothing when it is not well formed.
bool readCsv(const std::string& csv, std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> row;
  std::size_t i = 0;
  while (i < csv.size()) {
    std::string cell;
    if (csv[i] == '"') {
      for (++i;; ++i) {
        if (i >= csv.size()) return false;
        if (csv[i] == '"') {
          if (i + 1 < csv.size() && csv[i + 1] == '"') {
            cell += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        cell += csv[i];
      }
    } else {
      while (i < csv.size() && csv[i] != ';' && csv[i] != '\r' && csv[i] != '\n') {
        if (csv[i] == '"') return false;
        cell += csv[i++];
      }
    }
    if (i >= csv.size() || csv[i] != ';') return false;
    row.push_back(cell);
    ++i;
    if (csv.compare(i, 2, "\r\n") == 0) {
      rows.push_back(row);
      row.clear();
      i += 2;
    }
  }
  return row.empty();
}

}  // namespace

int csvCellOne(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts(1);
  for (const char c : bytes(data, size)) {
    if (c == '\0')
      texts.emplace_back();
    else
      texts.back() += c;
  }
  CsvTable table;
  table.start();
  const int styles[] = {kStyleRight,       kStyleCentred, kStyleBold,
                        kStyleBoldCentred, kStyleLeft,    kStyleBoldLeft};
  std::size_t inRow = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    table.cell(texts[k], styles[k % std::size(styles)]);
    if (++inRow == kExportColumns) {
      table.endRow();
      inRow = 0;
    }
  }
  if (inRow > 0) table.endRow();
  table.finish();

  std::vector<std::vector<std::string>> rows;
  if (!readCsv(table.bytes(), rows)) {
    fail(kName, "the CSV does not read back");
    return 0;
  }
  check(rows.size() == (texts.size() + kExportColumns - 1) / kExportColumns, kName,
        "a row too many or too few");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    check(rows[r].size() == kExportColumns, kName, "a line not of 13 cells");
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& cell = rows[r][c];
      const std::size_t k = r * kExportColumns + c;
      const std::string original = k < texts.size() ? texts[k] : std::string();
      const bool marked = !original.empty() && formulaStart(original[0]) && !plainNumber(original);
      check(cell == (marked ? "'" + original : original), kName,
            "a cell that does not read back to its text");
      check(cell.empty() || !formulaStart(cell[0]) || plainNumber(cell), kName,
            "a cell a spreadsheet would run as a formula");
    }
  }
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(csvCellOne)

#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "export/ExportTable.h"

namespace orv {

class DeviceTree;

// The file kinds render the table into Windows-1250 bytes with CR LF line ends; the file is
// written once the table is whole.
class TextTableSink : public TableSink {
 public:
  const std::string& bytes() const { return out_; }

 protected:
  std::string out_;
  int cells_ = 0;  // cells of the current row, also the next cell's column index
};

// CSV: every line has 13 cells and 13 ";". A text cell that begins with "=", "+", "-", "@", a
// tab or a CR, which a spreadsheet would run as a formula, gets a leading "'"; a cell that is a
// plain number ("-5", "+3,5") stays as it is. A cell holding ";", a quote or a line break is
// quoted (quotes doubled); every other cell is written as it is.
class CsvTable : public TextTableSink {
 public:
  void start() override;
  void cell(const std::string& text, int style) override;
  void emptyCells(int count) override;
  void endRow() override;
  void separator() override { endRow(); }
  void finish() override {}
};

// An HTML page of one table in the Windows-1250 character set it declares; cell texts are
// escaped.
class HtmlTable : public TextTableSink {
 public:
  void start() override;
  void cell(const std::string& text, int style) override;
  void emptyCells(int count) override;
  void endRow() override;
  void separator() override { endRow(); }
  void finish() override;
};

// Fixed-width text: columns 6, 5, 4, 4, 4, 9, 4, 5, 5, 3, 3, 3, 25 characters and one blank;
// centred and left cells keep their beginning, right-aligned ones their end. Control characters
// of a text are shown as "?".
class FixedWidthTable : public TextTableSink {
 public:
  void start() override {}
  void cell(const std::string& text, int style) override;
  void emptyCells(int count) override;
  void endRow() override;
  void separator() override { endRow(); }
  void finish() override {}
};

// The width of column index i (0-12) of the text file.
int textColumnWidth(int index);

// A renderer of a file kind (CSV, HTML, text); nothing for the page kinds.
std::unique_ptr<TextTableSink> fileTableSink(ExportKind kind);

// The bytes of the table of node `node` in a file kind.
std::string exportBytes(ExportKind kind, const DeviceTree& tree, int node,
                        const ExportSettings& settings);

struct ExportResult {
  bool ok = false;
  std::string error;  // why the file could not be written, in the system's own words
};

// Writes the table of node `node` to the file atomically (a temporary file, then a rename): a
// failed export leaves an older file of that name as it was.
ExportResult exportToFile(const std::filesystem::path& path, ExportKind kind,
                          const DeviceTree& tree, int node, const ExportSettings& settings);

// The file kind a save dialog's filter stands for (0, 1, 2: CSV, HTML, text).
ExportKind exportKindOfFilter(int filterIndex);

}  // namespace orv

#pragma once

#include <string>
#include <vector>

#include "export/ExportTable.h"

namespace orv::test {

// A table sink that keeps the table as rows of cells (an empty cell is ""), a separator as the
// row {"---"} and a page break as {"PAGE"}, with each cell's style, for assertions by column.
// When `linesPerPage` is set it pages like the printer does.
class TableGrid : public TableSink {
 public:
  struct Cell {
    std::string text;
    int style = -1;  // -1: an empty cell
  };
  using Row = std::vector<Cell>;

  explicit TableGrid(int linesPerPage = 0) : paging_(linesPerPage > 0) {}

  void start() override { ++starts; }
  void cell(const std::string& text, int style) override { row_.push_back({text, style}); }
  void emptyCells(int count) override {
    for (int i = 0; i < count; ++i) row_.push_back({});
  }
  void endRow() override {
    rows.push_back(row_);
    row_.clear();
    ++lines_;
  }
  void separator() override {
    if (!row_.empty()) endRow();
    rows.push_back({{"---", -1}});
    lines_ += 2;
  }
  void newPage() override {
    separator();
    rows.push_back({{"PAGE", -1}});
    lines_ = 0;
  }
  void finish() override { ++finishes; }
  bool paged() const override { return paging_; }
  int pageLines() const override { return lines_; }

  // The texts of the rows, separators and page marks included.
  std::vector<std::vector<std::string>> texts() const {
    std::vector<std::vector<std::string>> out;
    for (const Row& r : rows) {
      std::vector<std::string> t;
      for (const Cell& c : r) t.push_back(c.text);
      out.push_back(t);
    }
    return out;
  }
  // The rows whose first cell reads `first`, or whose cell `column` (0-based) reads `text`.
  std::vector<Row> rowsWith(int column, const std::string& text) const {
    std::vector<Row> out;
    for (const Row& r : rows)
      if (static_cast<int>(r.size()) > column && r[column].text == text) out.push_back(r);
    return out;
  }

  std::vector<Row> rows;
  int starts = 0;
  int finishes = 0;

 private:
  Row row_;
  bool paging_ = false;
  int lines_ = 0;
};

}  // namespace orv::test

#pragma once

#include <string>

#include "records/Encoders.h"

namespace orv {

class DeviceTree;

// Output kinds of the configuration table (`EXPORTS`' first argument).
enum ExportKind {
  kExportCsv = 1,
  kExportHtml = 2,
  kExportText = 3,
  kExportPrinter = 5,
  kExportPreview = 6,
};

// Cell style bits: centred, bold, left-aligned; with neither centred nor left the cell is
// right-aligned.
inline constexpr int kStyleCentred = 1;
inline constexpr int kStyleBold = 2;
inline constexpr int kStyleLeft = 4;
inline constexpr int kStyleRight = 0;
inline constexpr int kStyleBoldCentred = kStyleBold | kStyleCentred;
inline constexpr int kStyleBoldLeft = kStyleBold | kStyleLeft;

inline constexpr int kExportColumns = 13;
// A page holds this many lines; the table breaks before a module (or a cue row) that would go
// beyond it.
inline constexpr int kPageLineLimit = 68;

// The table operations (`EXPO`' codes): one interface, one implementation per output kind.
// Cell texts are Windows-1250 bytes.
class TableSink {
 public:
  virtual ~TableSink() = default;
  // Code 10. Afterwards `failed()` tells whether the output could be opened.
  virtual void start() = 0;
  virtual bool failed() const { return false; }
  // Codes 0 to 7: one cell with the style.
  virtual void cell(const std::string& text, int style) = 0;
  // Code 103: `count` empty cells.
  virtual void emptyCells(int count) = 0;
  // Code 15.
  virtual void endRow() = 0;
  // Code 12.
  virtual void separator() = 0;
  // Code 13: the file kinds ignore it.
  virtual void newPage() {}
  // Code 11.
  virtual void finish() = 0;

  // Page back ends: the table breaks pages by the lines of the current page.
  virtual bool paged() const { return false; }
  virtual int pageLines() const { return 0; }
  // False while a page is drawn that nobody sees: the control unit's target names, the one
  // expensive lookup of the table, are left out there.
  virtual bool namesWanted() const { return true; }
};

struct ExportSettings {
  int addressMode = 0;  // 0 device addresses, 1 channel addresses
  NumberFormat format;  // the locale's decimal separator
};

// `EXPORTS`: the table of the modules under tree node `node` (the bus root, an online file's
// root or a file node of the archive): header row, then every module from the last node to the
// first, each after a module separator, and a closing separator. Header and function texts
// come from the current language.
void EXPORTS(const DeviceTree& tree, int node, TableSink& sink, const ExportSettings& settings);

// The header text of column c (1-13) in the address mode, trimmed, as Windows-1250 bytes.
std::string columnHeading(int column, int addressMode);

}  // namespace orv

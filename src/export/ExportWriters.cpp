/*
 * Turns the table operations that EXPORTS issues into file bytes for three output kinds:
 * semicolon-separated cells, an HTML table and fixed-width text. Each writer counts the cells of
 * the current row in cells_, advances it for written and empty cells alike, and resets it in
 * endRow; the CSV and HTML writers pad short rows to kExportColumns there. exportBytes picks the
 * writer by kind, runs EXPORTS into it and returns its bytes, and exportToFile checks the target
 * path first and then writes those bytes in one atomic step.
 */
#include "export/ExportWriters.h"

#include <algorithm>
#include <array>

#include "records/ZarFile.h"

namespace orv {

namespace {

constexpr const char* kLineEnd = "\r\n";
// Column widths in characters, by column index; each cell is followed by one space, so a full row
// takes 80 + 13 characters.
constexpr std::array<int, kExportColumns> kTextWidths = {6, 5, 4, 4, 4, 9, 4, 5, 5, 3, 3, 3, 25};

// A spreadsheet runs a cell that begins with one of these as a formula (a tab or a CR may be
// dropped before one).
bool startsLikeAFormula(char first) {
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
         first == '\r';
}

// A whole cell that is a plain decimal number, such as "-5" or "+3,5": a spreadsheet takes it
// as the number it is, so it is written as it is.
bool isPlainNumber(const std::string& text) {
  // An optional leading sign is skipped before the digits are scanned.
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  // Traced: "+3,5" reads the sign, "3", the comma and "5", and ends at the last character, so it
  // is true; "1." and "-" are false because a digit run is missing.
  if (!digits()) return false;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

std::string csvCell(const std::string& text) {
  // A spreadsheet runs a text that begins like a formula; a leading apostrophe keeps it text.
  const bool formulaLike = !text.empty() && startsLikeAFormula(text[0]) && !isPlainNumber(text);
  const std::string value = formulaLike ? "'" + text : text;
  // Quoting happens only when a separator, a quote or a line break is present; inside the quotes
  // each quote is doubled, so a"b becomes "a""b".
  if (value.find_first_of(";\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

constexpr const char* kHtmlEmptyCell = "<TD>&nbsp;</TD>";

}  // namespace

void CsvTable::start() {
  out_.clear();
  cells_ = 0;
}

void CsvTable::cell(const std::string& text, int) {
  out_ += csvCell(text) + ";";
  ++cells_;
}

void CsvTable::emptyCells(int count) {
  // A negative count adds nothing and does not move the cell counter back.
  out_.append(static_cast<std::size_t>(std::max(0, count)), ';');
  cells_ += std::max(0, count);
}

void CsvTable::endRow() {
  // Pads so that every row carries 13 separators; a row that already has more cells gets none
  // added.
  if (cells_ < kExportColumns) out_.append(static_cast<std::size_t>(kExportColumns - cells_), ';');
  out_ += kLineEnd;
  cells_ = 0;
}

void HtmlTable::start() {
  out_.clear();
  cells_ = 0;
  for (const char* line : {
           "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
           "charset=windows-1250\"></HEAD><BODY bgcolor=\"#C0C0C0\">",
           "<style>",
           "table {border:solid black 3px;background-color: white;}",
           "body, html  {font-family: Arial CE, sans-serif;font-size: 5pt;}",
           "</style>",
           "<TABLE border=1 cellspacing=0 cellpadding=2 bordercolor=\"#D0D0D0\"><TR>",
       })
    out_ += std::string(line) + kLineEnd;
}

void HtmlTable::cell(const std::string& text, int style) {
  out_ += "<TD";
  if (style & kStyleCentred)
    out_ += " align=\"center\"";
  else if (!(style & kStyleLeft))
    out_ += " align=\"right\"";
  if (style & kStyleBold)
    out_ += "><b>" + htmlEscaped(text) + "</b>";
  else
    out_ += ">" + htmlEscaped(text);
  out_ += "&nbsp;</TD>";
  ++cells_;
}

void HtmlTable::emptyCells(int count) {
  for (int i = 0; i < count; ++i) out_ += kHtmlEmptyCell;
  cells_ += std::max(0, count);
}

void HtmlTable::endRow() {
  for (; cells_ < kExportColumns; ++cells_) out_ += kHtmlEmptyCell;
  // Each row end also opens the next row; start opened the first one and finish closes the last,
  // which is left empty.
  out_ += std::string("</TR><TR>") + kLineEnd;
  cells_ = 0;
}

void HtmlTable::finish() {
  out_ += std::string("</TR></TABLE></BODY></HTML>") + kLineEnd;
}

int textColumnWidth(int index) {
  // The clamp gives a cell past column 13 the last width, 25, and a negative index the first.
  return kTextWidths[static_cast<std::size_t>(std::clamp(index, 0, kExportColumns - 1))];
}

void FixedWidthTable::cell(const std::string& raw, int style) {
  const auto width = static_cast<std::size_t>(textColumnWidth(cells_));
  // A control character in a name would break the line or the columns, or drive the terminal
  // the file is shown on: it is shown as "?".
  std::string text = raw;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '?';
  std::string shown;
  // Centred and left cells are cut at the width and padded on the right. Right-aligned cells keep
  // their last characters and are padded on the left; with width 4, "12345" shows as "2345".
  if (style & (kStyleCentred | kStyleLeft)) {
    shown = text.substr(0, width);
    shown.append(width - shown.size(), ' ');
  } else {
    shown = text.size() > width ? text.substr(text.size() - width) : text;
    shown.insert(0, width - shown.size(), ' ');
  }
  out_ += shown + " ";
  ++cells_;
}

void FixedWidthTable::emptyCells(int count) {
  // Empty cells advance cells_ so that the following cells keep their columns' widths.
  for (int i = 0; i < count; ++i, ++cells_)
    out_.append(static_cast<std::size_t>(textColumnWidth(cells_) + 1), ' ');
}

void FixedWidthTable::endRow() {
  out_ += kLineEnd;
  cells_ = 0;
}

std::unique_ptr<TextTableSink> fileTableSink(ExportKind kind) {
  switch (kind) {
    case kExportCsv:
      return std::make_unique<CsvTable>();
    case kExportHtml:
      return std::make_unique<HtmlTable>();
    case kExportText:
      return std::make_unique<FixedWidthTable>();
    default:
      // Printer and preview have no file writer, so exportBytes returns no bytes for them.
      return nullptr;
  }
}

std::string exportBytes(ExportKind kind, const DeviceTree& tree, int node,
                        const ExportSettings& settings) {
  const std::unique_ptr<TextTableSink> sink = fileTableSink(kind);
  if (!sink) return {};
  EXPORTS(tree, node, *sink, settings);
  return sink->bytes();
}

ExportResult exportToFile(const std::filesystem::path& path, ExportKind kind,
                          const DeviceTree& tree, int node, const ExportSettings& settings) {
  ExportResult result;
  // A reported problem with the target stops the export before any table is built or written.
  if (const std::string problem = zarTargetProblem(path); !problem.empty()) {
    result.error = problem;
    return result;
  }
  const ZarWriteResult written = writeFileAtomically(path, exportBytes(kind, tree, node, settings));
  result.ok = written.ok;
  result.error = written.error;
  return result;
}

ExportKind exportKindOfFilter(int filterIndex) {
  // Filter 1 is HTML and 2 is text; 0 and any other index give CSV.
  switch (filterIndex) {
    case 1:
      return kExportHtml;
    case 2:
      return kExportText;
    default:
      return kExportCsv;
  }
}

}  // namespace orv

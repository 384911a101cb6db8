#include "export/ExportWriters.h"

#include <algorithm>
#include <array>
#include <vector>

#include "records/ZarFile.h"

namespace orv {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::array<int, kExportColumns> kTextWidths = {6, 5, 4, 4, 4, 9, 4, 5, 5, 3, 3, 3, 25};

std::string csvCell(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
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

// The lines of a text that ends with a line end, for the atomic file writer.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find(kLineEnd); at != std::string::npos;
       at = text.find(kLineEnd, from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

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
  out_.append(static_cast<std::size_t>(std::max(0, count)), ';');
  cells_ += std::max(0, count);
}

void CsvTable::endRow() {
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
  out_ += std::string("</TR><TR>") + kLineEnd;
  cells_ = 0;
}

void HtmlTable::finish() {
  out_ += std::string("</TR></TABLE></BODY></HTML>") + kLineEnd;
}

int textColumnWidth(int index) {
  return kTextWidths[static_cast<std::size_t>(std::clamp(index, 0, kExportColumns - 1))];
}

void FixedWidthTable::cell(const std::string& text, int style) {
  const auto width = static_cast<std::size_t>(textColumnWidth(cells_));
  std::string shown;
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
  if (const std::string problem = zarTargetProblem(path); !problem.empty()) {
    result.error = problem;
    return result;
  }
  const ZarWriteResult written =
      writeZarFile(path, linesOf(exportBytes(kind, tree, node, settings)));
  result.ok = written.ok;
  result.error = written.error;
  return result;
}

ExportKind exportKindOfFilter(int filterIndex) {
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

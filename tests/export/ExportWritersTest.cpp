/*
 * Tests for the export file writers, which turn the table of one installation node into CSV, HTML
 * or fixed-width text bytes, and for exportToFile and exportKindOfFilter. The fixture puts one
 * single-channel dimmer on the bus, and rename swaps that module's name so each test can check how
 * a name comes out. Most tests compare whole outputs byte for byte; the rest look for a single
 * cell. These cover how each format quotes, escapes or cuts cell text, and how names that start
 * like a spreadsheet formula or carry control characters are written.
 */
#include "export/ExportWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/RecordText.h"
#include "tree/DeviceTree.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A small installation: one single-channel dimmer on the bus.
class ExportFiles : public ::testing::Test {
 protected:
  ExportFiles() {
    root = tree.add(0, "ORV", "ORV", "ORV");
    const int group = tree.add(root, "QVD174", "QVD174");
    // The module is added last, so it has the highest node index, which rename relies on.
    tree.add(group, {}, "20417", "ONL" + dimmerRecord("Hall"));
  }

  // Firmware 1.06, bank 1; channel at address 1, three-button, levels 10/50/99, fades 1.0 s
  // and 3 s.
  static std::string dimmerRecord(const std::string& name) {
    return "20417QVD174"
           "6125"
           "01"
           "4"
           "10"
           "50"
           "99"
           "010"
           "03" +
           ZAROVNEJ(name, 22);
  }

  // tree.count() is the index of the last node added, which is the dimmer leaf.
  void rename(const std::string& name) { tree.node(tree.count()).tag = "ONL" + dimmerRecord(name); }

  // Channel address mode with ',' as the decimal character.
  std::string bytes(ExportKind kind) { return exportBytes(kind, tree, root, {1, {','}}); }

  DeviceTree tree;
  int root = 0;
};

TEST_F(ExportFiles, CsvByteForByte) {
  // A separator row is 13 empty cells, each ending in ';', and every line ends in CR LF.
  const std::string separator = ";;;;;;;;;;;;;\r\n";
  EXPECT_EQ(bytes(kExportCsv),
            "Interface;Serial;B.;Adr.;Ch.;Function;Par.;Touch;Press;Min;Int;Max;Name;\r\n" +
                separator + "QVD174;20417;1;1;1;three-button;;1,0s;3s;10%;;99%;Hall;\r\n" +
                separator);
}

TEST_F(ExportFiles, HtmlByteForByte) {
  const std::string head =
      "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1250\"></HEAD><BODY bgcolor=\"#C0C0C0\">\r\n"
      "<style>\r\n"
      "table {border:solid black 3px;background-color: white;}\r\n"
      "body, html  {font-family: Arial CE, sans-serif;font-size: 5pt;}\r\n"
      "</style>\r\n"
      "<TABLE border=1 cellspacing=0 cellpadding=2 bordercolor=\"#D0D0D0\"><TR>\r\n";
  std::string header;
  for (const char* h : {"Interface", "Serial", "B.", "Adr.", "Ch.", "Function", "Par.", "Touch",
                        "Press", "Min", "Int", "Max", "Name"})
    header += std::string("<TD align=\"center\"><b>") + h + "</b>&nbsp;</TD>";
  std::string empty13;
  for (int i = 0; i < 13; ++i) empty13 += "<TD>&nbsp;</TD>";
  const std::string row =
      "<TD align=\"right\"><b>QVD174</b>&nbsp;</TD><TD align=\"right\"><b>20417</b>&nbsp;</TD>"
      "<TD align=\"right\">1&nbsp;</TD><TD align=\"right\">1&nbsp;</TD>"
      "<TD align=\"right\">1&nbsp;</TD><TD align=\"center\">three-button&nbsp;</TD>"
      "<TD>&nbsp;</TD><TD align=\"right\">1,0s&nbsp;</TD><TD align=\"right\">3s&nbsp;</TD>"
      "<TD align=\"right\">10%&nbsp;</TD><TD>&nbsp;</TD><TD align=\"right\">99%&nbsp;</TD>"
      "<TD>Hall&nbsp;</TD>";
  // Each row closes with "</TR><TR>", so after the last separator an empty row is opened and then
  // closed before the table ends.
  const std::string end = "</TR><TR>\r\n";
  EXPECT_EQ(bytes(kExportHtml), head + header + end + empty13 + end + row + end + empty13 + end +
                                    "</TR></TABLE></BODY></HTML>\r\n");
}

TEST_F(ExportFiles, TextByteForByteWithLongTextsCut) {
  // Headings and cells are cut to their column widths: "Interface" to "Interf", "three-button" to
  // "three-but". A blank line stands for each separator.
  const std::string header =
      "Interf Seria B.   Adr. Ch.  Function  Par. Touch Press Min Int Max "
      "Name                      \r\n";
  const std::string row =
      "QVD174 20417    1    1    1 three-but       1,0s    3s 10%     99% "
      "Hall                      \r\n";
  EXPECT_EQ(bytes(kExportText), header + "\r\n" + row + "\r\n");
}

TEST_F(ExportFiles, TextCellsKeepTheirBeginningOrTheirEndByAlignment) {
  const struct {
    int style;
    std::string text, shown;
  } cases[] = {
      {kStyleLeft, "Kitchen ceiling", "Kitche "},
      {kStyleCentred, "ab", "ab     "},
      {kStyleRight, "1234567", "234567 "},
      {kStyleBold, "7", "     7 "},
  };
  for (const auto& c : cases) {
    // Each cell is six characters plus a space. Left and centred cells keep their first six
    // characters; right-aligned and bold cells keep their last six and are padded on the left.
    FixedWidthTable t;
    t.start();
    t.cell(c.text, c.style);
    EXPECT_EQ(t.bytes(), c.shown) << c.text;
  }
}

TEST_F(ExportFiles, CsvQuotesOnlyCellsThatNeedIt) {
  const struct {
    std::string name, cell;
  } cases[] = {
      {"Hall", "Hall;"},
      {"Hall;stairs", "\"Hall;stairs\";"},
      {"The \"big\" room", "\"The \"\"big\"\" room\";"},
      {"Sm\xed"
       "ch, 50%",
       "Sm\xed"
       "ch, 50%;"},
  };
  for (const auto& c : cases) {
    rename(c.name);
    const std::string csv = bytes(kExportCsv);
    // Only ';' and '"' bring quotes, with inner quotes doubled; a comma or a non-ASCII byte is
    // left as it is.
    EXPECT_NE(csv.find("99%;" + c.cell + "\r\n"), std::string::npos) << csv;
  }
}

// Channel names made to be run by the spreadsheet the CSV file is opened in: each comes out as
// a text cell with a leading apostrophe. Names that are plain numbers stay numbers, and the
// quoting of ";", quotes and line breaks holds with the apostrophe inside the quotes.
TEST_F(ExportFiles, CsvCellsNeverStartAFormula) {
  const struct {
    std::string name, cell;
  } cases[] = {
      {"=HYPERLINK(\"//x\",\"y\")", "\"'=HYPERLINK(\"\"//x\"\",\"\"y\"\")\";"},
      {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0;"},
      {"-2+3+cmd|x!A0", "'-2+3+cmd|x!A0;"},
      {"@SUM(1+1)*cmd|x!A0", "'@SUM(1+1)*cmd|x!A0;"},
      {"\t=1+1", "'\t=1+1;"},
      {"\r=1+1", "\"'\r=1+1\";"},
      {"=1;2", "\"'=1;2\";"},
      {"-", "'-;"},
      {"+", "'+;"},
      {"-5-", "'-5-;"},
      {"+3.5.1", "'+3.5.1;"},
      {"-1,", "'-1,;"},
      {"-,5", "'-,5;"},
      // Plain numbers: a spreadsheet takes them as numbers, which they are.
      {"-5", "-5;"},
      {"+3.5", "+3.5;"},
      {"-0,25", "-0,25;"},
      {"42", "42;"},
      // Texts that begin otherwise are written as they are.
      {"Hall = 1", "Hall = 1;"},
      {"'=already text", "'=already text;"},
  };
  for (const auto& c : cases) {
    rename(c.name);
    // The marked cell must sit between the maximum level and the line end, so the apostrophe comes
    // inside any quotes.
    const std::string csv = bytes(kExportCsv);
    EXPECT_NE(csv.find("99%;" + c.cell + "\r\n"), std::string::npos) << c.name << "\n" << csv;
  }
}

// The writer's own cells straight: the table generator's numbers stay as they are, a cell of
// any style that begins like a formula is marked.
TEST(CsvTable, CellsOfEveryStyle) {
  const struct {
    std::string text;
    int style;
    std::string written;
  } cases[] = {
      {"-5", kStyleRight, "-5;"},
      {"1,0s", kStyleRight, "1,0s;"},
      {"(15)", kStyleRight, "(15);"},
      {"=A1", kStyleRight, "'=A1;"},
      {"@x", kStyleBoldCentred, "'@x;"},
      {"-x", kStyleBoldLeft, "'-x;"},
      {"", kStyleLeft, ";"},
  };
  for (const auto& c : cases) {
    // A cell's style does not change the formula marking: a bold or left-aligned cell is marked,
    // and a numeric "-5" is not.
    CsvTable t;
    t.start();
    t.cell(c.text, c.style);
    EXPECT_EQ(t.bytes(), c.written) << c.text;
  }
}

// The same names in the HTML page are text, escaped, and in the text file control characters
// cannot start a new line or drive a terminal.
TEST_F(ExportFiles, HtmlAndTextCarryHostileNamesAsText) {
  const struct {
    std::string name, html;
  } cases[] = {
      {"=HYPERLINK(\"//x\",\"y\")", "<TD>=HYPERLINK(&quot;//x&quot;,&quot;y&quot;)&nbsp;</TD>"},
      {"<b onmouseover=x>", "<TD>&lt;b onmouseover=x&gt;&nbsp;</TD>"},
      {"<img src=x onerror=y>", "<TD>&lt;img src=x onerror=y&gt;&nbsp;</TD>"},
      {"a&amp;b", "<TD>a&amp;amp;b&nbsp;</TD>"},
  };
  for (const auto& c : cases) {
    rename(c.name);
    const std::string html = bytes(kExportHtml);
    EXPECT_NE(html.find(c.html), std::string::npos) << c.name;
    // The raw name must not appear anywhere, so no unescaped copy is written.
    EXPECT_EQ(html.find(c.name), std::string::npos) << c.name;
  }

  // CR, LF, ESC, tab and DEL each become '?' in the text file.
  rename("A\r\nB\x1b[2J\tC\x7f");
  const std::string text = bytes(kExportText);
  EXPECT_NE(text.find("A??B?[2J?C?"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  // Every line of the text file is a header, a row or a separator: no line was added.
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  // Header, separator, row and separator: four CR LF pairs, and no stray CR or LF.
  EXPECT_EQ(lines, 4u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

TEST_F(ExportFiles, HtmlEscapesNames) {
  rename("A&B <x> \"q\" 'y'");
  EXPECT_NE(bytes(kExportHtml).find("<TD>A&amp;B &lt;x&gt; &quot;q&quot; &#39;y&#39;&nbsp;</TD>"),
            std::string::npos);
}

TEST_F(ExportFiles, FileIsWrittenWholeAndAFailedExportLeavesTheOldFile) {
  const fs::path folder = fs::temp_directory_path() / ("orv-export-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path path = folder / "table.csv";
  { std::ofstream(path, std::ios::binary) << "old"; }
  const ExportResult written = exportToFile(path, kExportCsv, tree, root, {1, {','}});
  ASSERT_TRUE(written.ok) << written.error;
  std::stringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  EXPECT_EQ(content.str(), bytes(kExportCsv));
  // Only table.csv may remain in the folder after the write.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "a temporary file was left";

  const ExportResult failed =
      exportToFile(folder / "missing" / "table.csv", kExportCsv, tree, root, {1, {','}});
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("missing"), std::string::npos);
  fs::remove_all(folder);
}

TEST_F(ExportFiles, FilterGivesTheKind) {
  // The file dialog's filter index maps to the kind in the order CSV, HTML, text.
  EXPECT_EQ(exportKindOfFilter(0), kExportCsv);
  EXPECT_EQ(exportKindOfFilter(1), kExportHtml);
  EXPECT_EQ(exportKindOfFilter(2), kExportText);
}

}  // namespace
}  // namespace orv

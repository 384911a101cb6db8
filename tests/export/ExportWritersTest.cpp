#include "export/ExportWriters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/RecordText.h"
#include "startup/DeviceTree.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A small installation: one single-channel dimmer on the bus.
class ExportFiles : public ::testing::Test {
 protected:
  ExportFiles() {
    root = tree.add(0, "ORV", "ORV", "ORV");
    const int group = tree.add(root, "QVD174", "QVD174");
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

  void rename(const std::string& name) { tree.node(tree.count()).tag = "ONL" + dimmerRecord(name); }

  std::string bytes(ExportKind kind) { return exportBytes(kind, tree, root, {1, {','}}); }

  DeviceTree tree;
  int root = 0;
};

TEST_F(ExportFiles, CsvByteForByte) {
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
  const std::string end = "</TR><TR>\r\n";
  EXPECT_EQ(bytes(kExportHtml), head + header + end + empty13 + end + row + end + empty13 + end +
                                    "</TR></TABLE></BODY></HTML>\r\n");
}

TEST_F(ExportFiles, TextByteForByteWithLongTextsCut) {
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
    EXPECT_NE(csv.find("99%;" + c.cell + "\r\n"), std::string::npos) << csv;
  }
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
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));

  const ExportResult failed =
      exportToFile(folder / "missing" / "table.csv", kExportCsv, tree, root, {1, {','}});
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("missing"), std::string::npos);
  fs::remove_all(folder);
}

TEST_F(ExportFiles, FilterGivesTheKind) {
  EXPECT_EQ(exportKindOfFilter(0), kExportCsv);
  EXPECT_EQ(exportKindOfFilter(1), kExportHtml);
  EXPECT_EQ(exportKindOfFilter(2), kExportText);
}

}  // namespace
}  // namespace orv

// The PDF of a large installation: its pages grow with the installation, and a table of more
// pages than a PDF is made with is refused after counting, before a page is drawn.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "export/ui/PagePainter.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "tree/DeviceTree.h"

namespace orv {
namespace {

// `copies` times the demo installation on the bus.
DeviceTree demoCopies(int copies) {
  // Each record goes under a group node keyed by field(record, 6, 6), made when findKey returns 0
  // for it. Every copy repeats the same records, so later copies add the same addresses again
  // under the groups the first copy made.
  DeviceTree tree;
  const int root = tree.add(0, "ORV", "ORV", "ORV");
  for (int c = 0; c < copies; ++c)
    for (const std::string& record : test::demoRecordList()) {
      const std::string model = field(record, 6, 6);
      int group = tree.findKey(model);
      if (group == 0) group = tree.add(root, model, model);
      tree.add(group, {}, field(record, 1, 5), "ONL" + record);
    }
  return tree;
}

// Latin-1 keeps each byte one character, so binary streams cannot break the match; the lookahead
// skips "/Type /Pages", the page tree node, and counts only page objects.
int pdfPages(const QByteArray& bytes) {
  return static_cast<int>(
      QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page(?![s])")));
}

const QDateTime kPrinted(QDate(2024, 3, 5), QTime(7, 4));

TEST(PdfBounds, PagesAndBytesGrowInProportionToTheInstallation) {
  const ExportSettings settings{0, {','}};
  const int few = countPages(demoCopies(4), 1, settings);
  const int many = countPages(demoCopies(16), 1, settings);
  EXPECT_GE(few, 4);
  // Four times the installation gives about four times the pages: with few = 5, many must lie
  // between 16 and 21, and the slack covers partly filled pages at the breaks.
  EXPECT_LE(many, 4 * few + 1) << few << " and " << many << " pages";
  EXPECT_GE(many, 4 * few - 4) << few << " and " << many << " pages";

  QTemporaryDir dir;
  const QString path = dir.filePath("copies.pdf");
  // writePdf returns an empty string on success and a message otherwise.
  ASSERT_EQ(writePdf(path, demoCopies(16), 1, settings, kPrinted), QString());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(pdfPages(bytes), many);
  EXPECT_LT(bytes.size() / many, 30 * 1024) << bytes.size() << " bytes";
}

TEST(PdfBounds, MorePagesThanAPdfTakesAreRefusedBeforeDrawing) {
  const ExportSettings settings{0, {','}};
  const DeviceTree tree = demoCopies(8);
  const int pages = countPages(tree, 1, settings);
  QTemporaryDir dir;
  const QString path = dir.filePath("big.pdf");
  // The last argument is a page limit: one below the true count is refused with this message and
  // no file is created, while a limit equal to the count writes the file.
  const QString refused = writePdf(path, tree, 1, settings, kPrinted, pages - 1);
  EXPECT_EQ(refused, path + ": the table has " + QString::number(pages) + " pages, more than the " +
                         QString::number(pages - 1) + " a PDF is made with");
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(writePdf(path, tree, 1, settings, kPrinted, pages), QString());
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_GT(kMaxPdfPages, 1000);
}

}  // namespace
}  // namespace orv

/*
 * Checks the print preview window and the export flow beside it on demo installations, some with
 * extra relay modules to run over several pages. For the preview, the page count must agree with
 * its page field and with the pages printed to a PDF printer or saved as PDF. Zoom must not move
 * the breaks, the page and zoom buttons must follow the page, and losing activation must close it.
 * For export, a scripted save dialog and prompt drive chooseExportFile and runExport, with no
 * window shown. An environment folder turns on picture and file dumps for looking at.
 */
#include "export/ui/PrintPreviewWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "export/ExportWriters.h"
#include "export/ui/ExportDialog.h"
#include "export/ui/PagePainter.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "support/ScriptedPrompt.h"
#include "text/Cp1250.h"
#include "tree/DeviceTree.h"

namespace orv {
namespace {

// The demo installation on the bus, optionally with `extraRelays` more relay modules so that
// the table runs over several pages.
DeviceTree installation(int extraRelays) {
  DeviceTree tree;
  const int root = tree.add(0, "ORV", "ORV", "ORV");
  auto add = [&](const std::string& record) {
    const std::string model = field(record, 6, 6);
    int group = tree.findKey(model);
    if (group == 0) group = tree.add(root, model, model);
    tree.add(group, {}, field(record, 1, 5), "ONL" + record);
  };
  for (const std::string& record : test::demoRecordList()) add(record);
  for (int i = 0; i < extraRelays; ++i) {
    std::string relay = test::demoRecord(test::demo::kRelay);
    // Each extra relay gets address 11000 + i as five digits, e.g. "11003" for i = 3, so the extra
    // relays differ from one another.
    setField(relay, 1, zeroFilled(11000 + i, 5));
    add(relay);
  }
  return tree;
}

// Pages of a PDF file: its page objects.
int pdfPages(const QString& path) {
  QFile file(path);
  // -1 for an unreadable file fails any comparison with a page count.
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = file.readAll();
  return static_cast<int>(
      QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page(?![s])")));
}

const QDateTime kPrinted(QDate(2024, 3, 5), QTime(7, 4));

TEST(PrintPreview, PageCountEqualsPrintedAndPdfPagesAndZoomKeepsTheBreaks) {
  // 0 is the demo alone; 20 extra relays must give more than one page, which the end of the loop
  // checks.
  for (int extra : {0, 20}) {
    const DeviceTree tree = installation(extra);
    PrintPreviewWindow preview(tree, 1, {1, {','}});
    // A fixed print time keeps the header text the same in every output of this preview.
    preview.setPrintedAt(kPrinted);
    const int shown = preview.pageCount();
    EXPECT_EQ(shown, preview.findChild<QLineEdit*>("MaxStrana")->text().toInt());

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    // printTo returns the number of pages it sent to the printer.
    EXPECT_EQ(preview.printTo(printer), shown);
    EXPECT_EQ(pdfPages(dir.filePath("printed.pdf")), shown);
    EXPECT_EQ(preview.saveAsPdf(dir.filePath("saved.pdf")), QString());
    EXPECT_EQ(pdfPages(dir.filePath("saved.pdf")), shown);
    // Hidden files are listed too, so a temporary file left by printing or saving is caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"printed.pdf", "saved.pdf"}))
        << "a temporary file was left";

    // The maximum zoom draws the page at 800 by 1080, four times the 200 by 270 of zoom 1 in the
    // next test, and the page count must not change.
    for (int z = 0; z < 3; ++z) preview.zoomIn();
    EXPECT_EQ(preview.zoom(), PrintPreviewWindow::kMaxZoom);
    EXPECT_EQ(preview.pageImage().size(), QSize(800, 1080));
    EXPECT_EQ(preview.pageCount(), shown);
    if (extra > 0) {
      EXPECT_GT(shown, 1);
    }
  }
}

TEST(PrintPreview, PageButtonsFollowThePage) {
  const DeviceTree oneRelay = [] {
    DeviceTree t;
    const int root = t.add(0, "ORV", "ORV", "ORV");
    t.add(t.add(root, "QVR637", "QVR637"), {}, "10231",
          "ONL" + test::demoRecord(test::demo::kRelay));
    return t;
  }();
  // One relay fits on one page, so both previous and next start disabled.
  PrintPreviewWindow single(oneRelay, 1, {});
  auto* previous = single.findChild<QAction*>("Toolbar1(1)");
  auto* next = single.findChild<QAction*>("Toolbar1(2)");
  EXPECT_EQ(single.pageCount(), 1);
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_FALSE(next->isEnabled());

  const DeviceTree tree = installation(20);
  PrintPreviewWindow preview(tree, 1, {});
  previous = preview.findChild<QAction*>("Toolbar1(1)");
  next = preview.findChild<QAction*>("Toolbar1(2)");
  // Kept to show that page 2 is drawn differently, not just renumbered.
  const QImage first = preview.pageImage();
  EXPECT_TRUE(next->isEnabled());
  next->trigger();
  EXPECT_EQ(preview.page(), 2);
  EXPECT_EQ(preview.findChild<QLineEdit*>("Strana")->text(), "2");
  EXPECT_TRUE(previous->isEnabled());
  EXPECT_NE(preview.pageImage(), first);
  while (next->isEnabled()) next->trigger();
  EXPECT_EQ(preview.page(), preview.pageCount());
  previous->trigger();
  EXPECT_EQ(preview.page(), preview.pageCount() - 1);

  auto* zoomOut = preview.findChild<QAction*>("Toolbar1(5)");
  // One zoom-out step from the starting zoom reaches 1, the lowest, so zoom-out disables itself.
  zoomOut->trigger();
  EXPECT_EQ(preview.zoom(), 1);
  EXPECT_FALSE(zoomOut->isEnabled());
  EXPECT_EQ(preview.pageImage().size(), QSize(200, 270));
}

TEST(PrintPreview, LosingTheFocusClosesIt) {
  const DeviceTree tree = installation(0);
  PrintPreviewWindow preview(tree, 1, {});
  preview.show();
  ASSERT_TRUE(preview.isVisible());
  QWidget other;
  other.show();
  other.activateWindow();
  // Activation moves to another window and the change event is sent by hand, so the test does not
  // wait on the window system. The preview must then hide with a Rejected result.
  QApplication::setActiveWindow(&other);
  QEvent lost(QEvent::ActivationChange);
  QCoreApplication::sendEvent(&preview, &lost);
  EXPECT_FALSE(preview.isActiveWindow());
  EXPECT_FALSE(preview.isVisible());
  EXPECT_EQ(preview.result(), QDialog::Rejected);
}

TEST(PrintPreview, PdfThatCannotBeWrittenSaysWhy) {
  const DeviceTree tree = installation(0);
  PrintPreviewWindow preview(tree, 1, {});
  // Only a non-empty message is checked; its text is not.
  EXPECT_FALSE(preview.saveAsPdf("/nonexistent-folder/table.pdf").isEmpty());
}

// The save dialog as a script of answers.
struct ScriptedDialog {
  std::vector<std::pair<QString, int>> answers;
  std::vector<QString> proposals;
  // Each call records the proposed name and returns the next scripted path and filter index. Once
  // answers run out it returns nullopt, like a cancelled dialog.
  ChooseExportPath choose() {
    return [this](const QString& proposal) -> std::optional<std::pair<QString, int>> {
      proposals.push_back(proposal);
      if (proposals.size() > answers.size()) return std::nullopt;
      return answers[proposals.size() - 1];
    };
  }
};

TEST(ExportDialog, ExistingFileAsksAndTheFilterGivesTheKind) {
  QTemporaryDir dir;
  const QString taken = dir.filePath("taken.csv");
  QFile(taken).open(QIODevice::WriteOnly);
  // Filter index 0 gives CSV, 1 HTML and 2 text. An existing file asks to replace: No reopens the
  // dialog, Yes keeps the path, and an empty dialog script cancels.
  const struct {
    std::vector<Answer> script;
    std::vector<std::pair<QString, int>> dialog;
    std::optional<QString> path;
    ExportKind kind;
    std::size_t dialogs;
  } cases[] = {
      {{}, {{dir.filePath("new.htm"), 1}}, dir.filePath("new.htm"), kExportHtml, 1},
      {{Answer::No},
       {{taken, 0}, {dir.filePath("t.txt"), 2}},
       dir.filePath("t.txt"),
       kExportText,
       2},
      {{Answer::Yes}, {{taken, 0}}, taken, kExportCsv, 1},
      {{}, {}, std::nullopt, kExportCsv, 1},
  };
  for (const auto& c : cases) {
    test::ScriptedPrompt prompt;
    prompt.answers.assign(c.script.begin(), c.script.end());
    ScriptedDialog dialog{c.dialog, {}};
    const auto choice = chooseExportFile(dialog.choose(), prompt, "ORV");
    ASSERT_EQ(choice.has_value(), c.path.has_value());
    EXPECT_EQ(dialog.proposals.size(), c.dialogs);
    // Every run first proposes the name passed to chooseExportFile.
    EXPECT_EQ(dialog.proposals[0], "ORV");
    if (!choice) continue;
    EXPECT_EQ(choice->path, *c.path);
    EXPECT_EQ(choice->kind, c.kind);
    EXPECT_EQ(prompt.texts.size(), c.script.size());
    if (!prompt.texts.empty()) {
      // The question is the path, a newline, then the text.
      EXPECT_EQ(prompt.texts[0], taken.toStdString() + "\nFile exist. Replace?");
    }
  }
}

TEST(ExportDialog, WrittenFileIsOpenedAndAFailureOpensNothing) {
  const DeviceTree tree = installation(0);
  QTemporaryDir dir;
  test::ScriptedPrompt prompt;
  std::vector<QUrl> opened;
  auto open = [&](const QUrl& url) { opened.push_back(url); };

  // The written file must hold exactly what exportBytes gives for HTML, and the open callback gets
  // its file URL once.
  ScriptedDialog ok{{{dir.filePath("demo.htm"), 1}}, {}};
  ASSERT_TRUE(runExport(ok.choose(), prompt, tree, 1, {}, open));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.filePath("demo.htm")));
  QFile file(dir.filePath("demo.htm"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), exportBytes(kExportHtml, tree, 1, {}));

  // A file in a missing folder cannot be written: runExport returns false, opens nothing, and the
  // prompt's message names the folder.
  ScriptedDialog bad{{{dir.filePath("missing/demo.csv"), 0}}, {}};
  EXPECT_FALSE(runExport(bad.choose(), prompt, tree, 1, {}, open));
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_NE(prompt.texts[0].find("missing"), std::string::npos);
}

// With ORV_EXPORT_SHOTS set to a folder: the demo installation exported as CSV, HTML, text and
// PDF, the HTML in a browser view and the preview at two zoom levels as pictures.
TEST(ExportShots, DemoInstallationInEveryKind) {
  const QByteArray folder = qgetenv("ORV_EXPORT_SHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "ORV_EXPORT_SHOTS not set";
  const QDir out(QString::fromLocal8Bit(folder));
  const DeviceTree tree = installation(0);
  const ExportSettings settings{1, {','}};
  for (const auto& [kind, name] :
       {std::pair{kExportCsv, "demo.csv"}, {kExportHtml, "demo.htm"}, {kExportText, "demo.txt"}})
    ASSERT_TRUE(exportToFile(out.filePath(name).toStdString(), kind, tree, 1, settings).ok);
  ASSERT_EQ(writePdf(out.filePath("demo.pdf"), tree, 1, settings, kPrinted), QString());

  QTextBrowser browser;
  browser.resize(1200, 800);
  QFile html(out.filePath("demo.htm"));
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  // The HTML file is converted from CP1250 to UTF-8 before the browser view reads it.
  browser.setHtml(QString::fromStdString(cp1250ToUtf8(html.readAll().toStdString())));
  browser.show();
  EXPECT_TRUE(browser.grab().save(out.filePath("html-in-browser.png")));

  PrintPreviewWindow preview(tree, 1, settings);
  preview.setPrintedAt(kPrinted);
  preview.resize(1000, 1200);
  preview.show();
  EXPECT_TRUE(preview.grab().save(out.filePath("preview-zoom2.png")));
  preview.zoomIn();
  preview.resize(1000, 1200);
  EXPECT_TRUE(preview.grab().save(out.filePath("preview-zoom3.png")));
}

}  // namespace
}  // namespace orv

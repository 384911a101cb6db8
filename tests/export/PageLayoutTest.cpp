// The drawn page: every text the page back end draws is recorded through a paint engine of
// our own, with the rectangle its glyphs cover, and the pages are checked the way a reader
// sees them: no text over another, no text across a column line, the header's date apart from
// the page number, and a control unit's continuation header above the rows it heads.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <cmath>
#include <map>

#include "controlunit/KeyArea.h"
#include "export/ui/PagePainter.h"
#include "records/DeviceRecord.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "tree/DeviceTree.h"

namespace orv {
namespace {

// One drawn text: what it says and the rectangle its glyphs cover, in millimetres of the page
// (the table's origin at 0, 0).
struct DrawnText {
  QString text;
  QRectF ink;
};

struct DrawnPage {
  std::vector<DrawnText> texts;
  // One device pixel: glyph rectangles are known to a pixel, and no closer.
  double pixelMm = 0;
};

// A paint engine that keeps the texts drawn through it (everything else it takes and drops).
class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  void drawLines(const QLineF*, int) override {}
  void drawRects(const QRectF*, int) override {}
  void drawTextItem(const QPointF& baseline, const QTextItem& item) override {
    const QFontMetricsF metrics(item.font());
    const QRectF glyphs = metrics.tightBoundingRect(item.text()).translated(baseline);
    texts.push_back({item.text(), transform_.mapRect(glyphs)});
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<DrawnText> texts;

 private:
  QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
      case PdmHeight:
        return 100000;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return QPaintDevice::metric(m);
    }
  }
  mutable RecordingEngine engine;
};

// A page surface with the geometry of a real one (the preview at a zoom, or a PDF writer)
// whose pages are recorded instead of painted.
class RecordingSurface : public PageSurface {
 public:
  explicit RecordingSurface(const PageSurface& geometry) : geometry_(geometry) {}
  ~RecordingSurface() override { finish(); }

  QPainter* beginPage(int) override {
    finish();
    device_ = std::make_unique<RecordingDevice>();
    painter_ = std::make_unique<QPainter>(device_.get());
    return painter_.get();
  }
  void finish() override {
    if (!painter_) return;
    painter_->end();
    DrawnPage page;
    const double mm = pixelsPerMm();
    page.pixelMm = 1 / mm;
    for (const DrawnText& t : device_->engine.texts)
      page.texts.push_back(
          {t.text, QRectF((t.ink.topLeft() - originPx()) / mm, t.ink.size() / mm)});
    pages.push_back(page);
    painter_.reset();
    device_.reset();
  }
  double pixelsPerMm() const override { return geometry_.pixelsPerMm(); }
  QPointF originPx() const override { return geometry_.originPx(); }
  double fontPixels() const override { return geometry_.fontPixels(); }

  std::vector<DrawnPage> pages;

 private:
  const PageSurface& geometry_;
  std::unique_ptr<RecordingDevice> device_;
  std::unique_ptr<QPainter> painter_;
};

void addModule(DeviceTree& tree, const std::string& record) {
  const std::string model = field(record, 6, 6);
  int group = tree.findKey(model);
  if (group == 0) group = tree.add(1, model, model);
  tree.add(group, {}, field(record, 1, 5), "ONL" + record);
}

// The demo installation, a relay module more, and a control unit whose first key has more cue
// rows than a page holds, so that its rows go on over a page break under a continuation
// header.
DeviceTree longInstallation() {
  DeviceTree tree;
  tree.add(0, "ORV", "ORV", "ORV");
  for (const std::string& record : test::demoRecordList()) addModule(tree, record);
  std::string unit = test::demoRecord(test::demo::kUnit);
  setField(unit, 1, "95077");
  const DeviceRecord r(unit);
  const KeyAreaShape shape = keyAreaShape(r.firmwareChar());
  std::vector<std::string> rows;
  for (int i = 0; i < shape.rows; ++i) rows.push_back(i % 2 ? "02030:00" : "01010500");
  setField(unit, r.layout().blockPos(1), withCueRows(r.keyArea(1), rows, shape));
  addModule(tree, unit);
  return tree;
}

// A date whose text is as long as it gets ("d.m.yy h:nn").
// The page header's frame ends here; the table starts below it.
constexpr double kFrameBottomMm = 9;

const QDateTime kLongDate(QDate(2026, 12, 13), QTime(14, 30));

std::string describe(const DrawnText& t) {
  const QRectF& r = t.ink;
  return "\"" + t.text.toStdString() + "\" at x " + std::to_string(r.left()) + "-" +
         std::to_string(r.right()) + ", y " + std::to_string(r.top()) + "-" +
         std::to_string(r.bottom());
}

// What overlaps on a page: pairs of texts whose glyphs share space, and texts across a column
// line of the table (the lines lie 1 mm left of the column edges; the table starts at y 10).
// A pixel on each side is within what the rectangles of hinted glyphs can tell.
std::vector<std::string> overlaps(const DrawnPage& page) {
  std::vector<std::string> found;
  const auto& t = page.texts;
  const double h = page.pixelMm;
  auto ink = [&](std::size_t i) { return t[i].ink.adjusted(h, h, -h, -h); };
  for (std::size_t i = 0; i < t.size(); ++i) {
    for (std::size_t j = i + 1; j < t.size(); ++j)
      if (ink(i).intersects(ink(j))) found.push_back(describe(t[i]) + " over " + describe(t[j]));
    if (t[i].ink.top() < kTableTopMm) continue;
    for (int c = 0; c <= kExportColumns; ++c) {
      const double line = (c < kExportColumns ? kColumnEdgesMm[c] : kTableRightMm) - 1;
      if (ink(i).left() < line && ink(i).right() > line)
        found.push_back(describe(t[i]) + " across the column line at " + std::to_string(line));
    }
  }
  return found;
}

// The preview at every zoom level and a PDF writer's pages.
struct Geometry {
  std::string name;
  std::unique_ptr<PageSurface> surface;
  std::unique_ptr<QBuffer> buffer;
  std::unique_ptr<QPdfWriter> pdf;
};

std::vector<Geometry> everyGeometry() {
  std::vector<Geometry> out;
  for (int zoom = 1; zoom <= 4; ++zoom)
    out.push_back({"preview zoom " + std::to_string(zoom),
                   std::make_unique<PreviewSurface>(0, zoom), nullptr, nullptr});
  Geometry pdf{"PDF", nullptr, std::make_unique<QBuffer>(), nullptr};
  pdf.buffer->open(QIODevice::WriteOnly);
  pdf.pdf = std::make_unique<QPdfWriter>(pdf.buffer.get());
  pdf.pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  pdf.surface = std::make_unique<DeviceSurface>(*pdf.pdf);
  out.push_back(std::move(pdf));
  return out;
}

std::vector<DrawnPage> drawnPages(const PageSurface& geometry, const DeviceTree& tree, int mode) {
  RecordingSurface recording(geometry);
  const int total = countPages(tree, 1, {mode, {','}});
  drawTable(recording, tree, 1, {mode, {','}}, kLongDate, total);
  recording.finish();
  return recording.pages;
}

TEST(PageLayout, NoTextLiesOverAnotherOrAcrossAColumnLineOnAnyPage) {
  const DeviceTree tree = longInstallation();
  for (const Geometry& g : everyGeometry()) {
    for (int mode : {0, 1}) {
      const std::vector<DrawnPage> pages = drawnPages(*g.surface, tree, mode);
      ASSERT_GE(pages.size(), 2u) << g.name;
      for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto found = overlaps(pages[p]);
        EXPECT_TRUE(found.empty())
            << g.name << ", address mode " << mode << ", page " << p + 1 << ": " << found.size()
            << " overlaps, the first " << (found.empty() ? "" : found.front());
      }
    }
  }
}

// The page header's texts by what they say.
const DrawnText* find(const DrawnPage& page, const QString& text) {
  for (const DrawnText& t : page.texts)
    if (t.text == text) return &t;
  return nullptr;
}

TEST(PageLayout, HeaderCellsAndTheDateStandApart) {
  const DeviceTree tree = longInstallation();
  for (const Geometry& g : everyGeometry()) {
    const std::vector<DrawnPage> pages = drawnPages(*g.surface, tree, 1);
    ASSERT_FALSE(pages.empty());
    const DrawnPage& first = pages.front();
    const DrawnText* date = find(first, "13.12.26 14:30");
    const DrawnText* number = find(first, "1/" + QString::number(pages.size()));
    ASSERT_TRUE(date && number) << g.name;
    // Apart by at least a blank's width.
    EXPECT_GT(number->ink.left() - date->ink.right(), 1.0 - first.pixelMm)
        << g.name << ": " << describe(*date) << " and " << describe(*number);
    EXPECT_LE(number->ink.right(), kTableRightMm) << g.name;
    const DrawnText* interfaceHeading = find(first, "Interface");
    const DrawnText* serialHeading = find(first, "Serial");
    ASSERT_TRUE(interfaceHeading && serialHeading) << g.name;
    // Each on its own side of the column line between them (at 13 mm).
    const double line = kColumnEdgesMm[1] - 1, h = first.pixelMm / 2;
    EXPECT_LT(interfaceHeading->ink.right() - h, line)
        << g.name << ": " << describe(*interfaceHeading);
    EXPECT_GT(serialHeading->ink.left() + h, line) << g.name << ": " << describe(*serialHeading);
  }
}

bool isNumber(const QString& text) {
  static const QRegularExpression digits("^[0-9]+$");
  return digits.match(text).hasMatch();
}

// The texts of the table column `c` (0-based) on a page, top to bottom.
std::vector<const DrawnText*> columnTexts(const DrawnPage& page, int c) {
  const double left = kColumnEdgesMm[c] - 1;
  const double right = (c + 1 < kExportColumns ? kColumnEdgesMm[c + 1] : kTableRightMm) - 1;
  std::vector<const DrawnText*> out;
  for (const DrawnText& t : page.texts)
    if (t.ink.top() >= kTableTopMm - 0.5 && t.ink.center().x() > left && t.ink.center().x() < right)
      out.push_back(&t);
  std::sort(out.begin(), out.end(),
            [](const DrawnText* a, const DrawnText* b) { return a->ink.top() < b->ink.top(); });
  return out;
}

TEST(PageLayout, ContinuationHeaderStandsAboveTheRowsItHeads) {
  const DeviceTree tree = longInstallation();
  for (const Geometry& g : everyGeometry()) {
    const std::vector<DrawnPage> pages = drawnPages(*g.surface, tree, 1);
    int continuations = 0;
    for (std::size_t p = 1; p < pages.size(); ++p) {
      // A page whose first row has "Cue" in the "Ch." column and no key number before it
      // goes on with the rows of the key before the break.
      const auto cue = columnTexts(pages[p], 4);
      const auto keys = columnTexts(pages[p], 3);
      if (cue.empty() || cue[0]->text != "Cue") continue;
      if (!keys.empty() && keys[0]->ink.top() < cue[0]->ink.bottom()) continue;  // a key row
      ++continuations;
      const std::string where = g.name + " page " + std::to_string(p + 1);
      EXPECT_GE(cue[0]->ink.top(), kFrameBottomMm) << where << ": " << describe(*cue[0]);
      ASSERT_GE(cue.size(), 2u) << where;
      // Under it the next cue row, not another heading, and below it, not over it.
      EXPECT_TRUE(isNumber(cue[1]->text))
          << where << ": " << describe(*cue[1]) << " under " << describe(*cue[0]);
      EXPECT_GE(cue[1]->ink.top() + pages[p].pixelMm, cue[0]->ink.bottom())
          << where << ": " << describe(*cue[1]) << " over " << describe(*cue[0]);
    }
    EXPECT_GE(continuations, 1) << g.name;
  }
}

// A DALI gateway with its inputs on groups 3 and 7, input 2 solid state 0/60/90.
DeviceTree gatewayOnGroupsThreeAndSeven() {
  DeviceRecord gateway(test::daliInputsOnGroupsThreeAndSeven(test::demoRecord(test::demo::kDali)));
  gateway.set(7, BlockField::Function, "B");
  gateway.set(7, BlockField::Minimum, "00");
  gateway.set(7, BlockField::Inter, "60");
  gateway.set(7, BlockField::Maximum, "90");
  DeviceTree tree;
  tree.add(0, "ORV", "ORV", "ORV");
  addModule(tree, gateway.text());
  return tree;
}

TEST(PageLayout, DaliInputsArePrintedOnTheRowsOfTheirGroups) {
  const DeviceTree tree = gatewayOnGroupsThreeAndSeven();
  const std::vector<Geometry> geometries = everyGeometry();
  const std::vector<DrawnPage> pages = drawnPages(*geometries.back().surface, tree, 1);
  ASSERT_EQ(pages.size(), 1u);
  // The function texts of the page by the channel number on their row.
  std::map<std::string, std::string> functions;
  const auto channels = columnTexts(pages[0], 4);
  for (const DrawnText* f : columnTexts(pages[0], 5))
    for (const DrawnText* ch : channels)
      if (std::abs(ch->ink.bottom() - f->ink.bottom()) < kRowHeightMm / 2)
        functions[ch->text.toStdString()] = f->text.toStdString();
  EXPECT_EQ(functions, (std::map<std::string, std::string>{
                           {"Ch.", "Function"}, {"3", "dimmer"}, {"7", "solid state"}}));
}

// With ORV_PAGE_SHOTS set to a folder: the pages of the long installation as the preview draws
// them at zoom 2 and 4, and a DALI gateway with its inputs on groups 3 and 7, to look at.
TEST(PageShots, LongInstallationPages) {
  const QByteArray folder = qgetenv("ORV_PAGE_SHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "ORV_PAGE_SHOTS not set";
  const QDir out(QString::fromLocal8Bit(folder));
  const DeviceTree tree = longInstallation();
  const int total = countPages(tree, 1, {1, {','}});
  for (int zoom : {2, 4})
    for (int page = 1; page <= total; ++page) {
      PreviewSurface surface(page, zoom);
      drawTable(surface, tree, 1, {1, {','}}, kLongDate, total);
      surface.finish();
      EXPECT_TRUE(
          surface.image().save(out.filePath(QString("page%1-zoom%2.png").arg(page).arg(zoom))));
    }
  PreviewSurface gateway(1, 4);
  drawTable(gateway, gatewayOnGroupsThreeAndSeven(), 1, {1, {','}}, kLongDate, 1);
  gateway.finish();
  EXPECT_TRUE(gateway.image().save(out.filePath("dali-inputs-zoom4.png")));
}

}  // namespace
}  // namespace orv

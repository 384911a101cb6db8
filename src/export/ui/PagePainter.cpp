/*
 * Draws the export table onto pages. PageTable takes the table sink calls (start, cells and rows,
 * separators, newPage, finish), keeps positions in millimetres and turns them into device pixels
 * through a PageSurface. DeviceSurface paints every page on a printer or PDF writer;
 * PreviewSurface paints only one page into an image. A first pass on a surface that shows no page
 * gives the page total, which the second pass prints in each header. writePdf builds the PDF in a
 * buffer and saves it atomically after checking the page limit.
 */
#include "PagePainter.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>

#include "records/ZarFile.h"
#include "text/Cp1250.h"
#include "tree/DeviceTree.h"

// The logo is compiled into the ui library; a program that only prints registers it here.
static void initPageResources() {
  // Q_INIT_RESOURCE has to stand outside any namespace, which is why this helper sits above the
  // orv namespace.
  Q_INIT_RESOURCE(icons);
}

namespace orv {

namespace {

// Header layout in millimetres from the table's origin: the logo box, the top of the header texts,
// their left ends and the header frame.
constexpr double kLogoX = 0, kLogoY = 1, kLogoWidth = 30, kLogoHeight = 6;
constexpr double kHeaderTextY = 3;
constexpr double kNodeTextX = 75;
constexpr double kDateX = 145;
constexpr double kPageNumberX = 170;
constexpr double kFrameLeft = -1, kFrameBottom = 9;
constexpr double kSeparatorLineRight = 178, kSeparatorLineLeft = -1;
constexpr double kCentredShiftMm = 1;     // centred cells sit 1 mm left of the middle
constexpr double kRightInsetMm = 2;       // right-aligned cells end 2 mm inside the column
constexpr double kColumnLineShiftMm = 1;  // column lines lie 1 mm left of the column edges
// A text keeps this far from a line or from the next header text, so that neighbours never
// run together whatever the font's widths.
constexpr double kTextGapMm = 0.5;
constexpr double kHeaderGapMm = 1.5;

// The index is clamped, so an index past the last column gives the last edge (128) rather than
// reading past the array.
double columnLeft(int index) {
  return kColumnEdgesMm[std::clamp(index, 0, kExportColumns - 1)];
}

// The last column ends at the table's right edge (179), every other one at the next column's left
// edge; column 5 spans 54 to 74.
double columnRight(int index) {
  return index + 1 < kExportColumns ? kColumnEdgesMm[index + 1] : kTableRightMm;
}

// The pixel size is rounded and kept at least 1; the preview at zoom 1 asks for 9 * 25.4 / 72 =
// 3.175 pixels, which becomes 3.
QFont tableFont(double pixels, bool bold) {
  QFont font("Arial");
  font.setPixelSize(std::max(1, qRound(pixels)));
  font.setBold(bold);
  return font;
}

}  // namespace

PageTable::PageTable(PageSurface& surface, QString nodeText, QDateTime printed, int total)
    : surface_(surface),
      nodeText_(std::move(nodeText)),
      printed_(std::move(printed)),
      total_(total) {}

PageTable::~PageTable() = default;

// The origin plus millimetres times the scale; at preview zoom 2, (10, 3) mm gives (18 + 20, 12 +
// 6) = (38, 18) pixels.
QPointF PageTable::at(double xMm, double yMm) const {
  return surface_.originPx() + QPointF(xMm, yMm) * surface_.pixelsPerMm();
}

// Measured against the painter's device so that the width matches what is drawn; it dereferences
// painter_, so callers run it only after their painter check.
double PageTable::textWidthMm(const QString& s, bool bold) const {
  const QFontMetricsF metrics(tableFont(surface_.fontPixels(), bold), painter_->device());
  return metrics.horizontalAdvance(s) / surface_.pixelsPerMm();
}

// Text whose top lies at y, kept between `left` and `right`: it moves inside them, and a text
// wider than they are is narrowed to their width, so that it never runs into its neighbour.
void PageTable::text(double xMm, double yMm, const QString& s, bool bold, double left,
                     double right) {
  // A page nobody sees has no painter; the text is skipped, while the caller's cell counting has
  // already moved on.
  if (!painter_ || s.isEmpty()) return;
  const QFont font = tableFont(surface_.fontPixels(), bold);
  painter_->setFont(font);
  const QFontMetricsF metrics(font, painter_->device());
  const double width = textWidthMm(s, bold);
  const double room = std::max(0.0, right - left);
  double narrowed = 1;
  // A text 30 mm wide in 20 mm of room is drawn at `left`, squeezed to 2/3 of its width. Otherwise
  // x is only moved inside: x 50 with bounds 44 to 54 and width 6 becomes 48. That branch runs
  // only when the text fits, so the clamp's lower bound never exceeds its upper.
  if (width > room) {
    narrowed = room / width;
    xMm = left;
  } else {
    xMm = std::clamp(xMm, left, right - width);
  }
  painter_->save();
  // drawText takes a baseline, so the top is moved down by the ascent; save and restore keep the
  // squeeze from reaching later drawing.
  painter_->translate(at(xMm, yMm) + QPointF(0, metrics.ascent()));
  painter_->scale(narrowed, 1);
  painter_->drawText(QPointF(0, 0), s);
  painter_->restore();
}

void PageTable::start() {
  page_ = 1;
  painter_ = surface_.beginPage(page_);
  pageHeader();
}

// The counters and y are reset even without a painter, so unseen pages break at the same rows as
// drawn ones.
void PageTable::pageHeader() {
  lines_ = 0;
  cells_ = 0;
  y_ = kTableTopMm;
  if (!painter_) return;
  painter_->setPen(QPen(Qt::black, 0));
  // The function-local static makes the resource registration run once per process.
  static const bool registered = (initPageResources(), true);
  (void)registered;
  QSvgRenderer logo(QStringLiteral(":/icons/logo.svg"));
  if (logo.isValid())
    logo.render(painter_,
                QRectF(at(kLogoX, kLogoY), at(kLogoX + kLogoWidth, kLogoY + kLogoHeight)));
  // Each header text has the room up to the next one, so the date never runs into the page
  // number however wide the font draws it.
  text(kNodeTextX, kHeaderTextY, nodeText_, true, kNodeTextX, kDateX - kHeaderGapMm);
  text(kDateX, kHeaderTextY, printed_.toString(QStringLiteral("d.M.yy h:mm")), false, kDateX,
       kPageNumberX - kHeaderGapMm);
  // The counting pass has no total (0) and shows "?".
  const QString total = total_ > 0 ? QString::number(total_) : QStringLiteral("?");
  text(kPageNumberX, kHeaderTextY, QString::number(page_) + "/" + total, true, kPageNumberX,
       kTableRightMm - kTextGapMm);
  painter_->drawRect(QRectF(at(kFrameLeft, 0), at(kTableRightMm, kFrameBottom)));
}

void PageTable::cell(const std::string& bytes, int style) {
  // The column index is taken before the painter check, so cells keep their columns on unseen
  // pages too.
  const int column = cells_++;
  if (!painter_) return;
  const QString s = QString::fromStdString(cp1250ToUtf8(bytes));
  const bool bold = style & kStyleBold;
  const double left = columnLeft(column);
  double x = left;
  // In column 1 (14 to 26) a 4 mm text is centred at 14 + (12 - 4) / 2 - 1 = 17 or right-aligned
  // at 26 - 4 - 2 = 20; its bounds are 13.5 to 24.5.
  if (!(style & kStyleLeft)) {
    const double width = textWidthMm(s, bold);
    x = (style & kStyleCentred) ? left + (columnRight(column) - left - width) / 2 - kCentredShiftMm
                                : columnRight(column) - width - kRightInsetMm;
  }
  // Between the column's lines, a little inside them.
  text(x, y_, s, bold, left - kColumnLineShiftMm + kTextGapMm,
       columnRight(column) - kColumnLineShiftMm - kTextGapMm);
}

// A negative count leaves the column unchanged.
void PageTable::emptyCells(int count) {
  cells_ += std::max(0, count);
}

void PageTable::endRow() {
  cells_ = 0;
  y_ += kRowHeightMm;
  ++lines_;
}

// The line lies 2 mm above the next row's top, and the extra 2 mm is counted as one more line, so
// pageLines covers the separator.
void PageTable::separator() {
  endRow();
  if (painter_)
    painter_->drawLine(at(kSeparatorLineRight, y_ - kSeparatorExtraMm),
                       at(kSeparatorLineLeft, y_ - kSeparatorExtraMm));
  y_ += kSeparatorExtraMm;
  ++lines_;
}

// Fourteen vertical lines, one per column edge plus the right edge, from the last separator up to
// the header frame.
void PageTable::columnLines() {
  if (!painter_) return;
  for (int c = 0; c <= kExportColumns; ++c) {
    const double x = (c < kExportColumns ? kColumnEdgesMm[c] : kTableRightMm) - kColumnLineShiftMm;
    painter_->drawLine(at(x, y_ - kSeparatorExtraMm), at(x, kFrameBottom));
  }
}

// The current page is closed with a separator and then column lines, which start from the y that
// separator left.
void PageTable::newPage() {
  separator();
  columnLines();
  painter_ = surface_.beginPage(++page_);
  pageHeader();
}

// painter_ is cleared, so namesWanted gives false once the table is done.
void PageTable::finish() {
  columnLines();
  surface_.finish();
  painter_ = nullptr;
}

DeviceSurface::DeviceSurface(QPagedPaintDevice& device) : device_(device) {}

DeviceSurface::~DeviceSurface() {
  finish();
}

// The painter begins on page 1; when begin fails, failed_ is set and every later page also gets
// nullptr because painter_ stays null.
QPainter* DeviceSurface::beginPage(int number) {
  if (number == 1) {
    painter_ = new QPainter();
    if (!painter_->begin(&device_)) {
      delete painter_;
      painter_ = nullptr;
      failed_ = true;
      return nullptr;
    }
  } else if (painter_) {
    device_.newPage();
  }
  return painter_;
}

// The destructor calls this again; the null check makes the second call do nothing.
void DeviceSurface::finish() {
  if (!painter_) return;
  painter_->end();
  delete painter_;
  painter_ = nullptr;
}

double DeviceSurface::pixelsPerMm() const {
  // 25.4 mm per inch, so 1200 dpi gives about 47.2 pixels per mm.
  return device_.logicalDpiX() / 25.4;
}

QPointF DeviceSurface::originPx() const {
  return QPointF(15, 10) * pixelsPerMm();
}

double DeviceSurface::fontPixels() const {
  // Points are 1/72 inch: 9 points at 1200 dpi are 150 pixels.
  return kPrinterFontPoints * device_.logicalDpiY() / 72.0;
}

PreviewSurface::PreviewSurface(int shown, int zoom)
    : shown_(shown), zoom_(zoom), image_(200 * zoom, 270 * zoom, QImage::Format_RGB32) {
  image_.fill(Qt::white);
}

PreviewSurface::~PreviewSurface() {
  finish();
}

// The previous page's painter is ended first; only the shown page gets a fresh white image and a
// painter, so the image holds that page alone.
QPainter* PreviewSurface::beginPage(int number) {
  finish();
  if (number != shown_) return nullptr;
  image_.fill(Qt::white);
  painter_ = new QPainter(&image_);
  painter_->setRenderHint(QPainter::Antialiasing);
  painter_->setRenderHint(QPainter::TextAntialiasing);
  return painter_;
}

void PreviewSurface::finish() {
  if (!painter_) return;
  painter_->end();
  delete painter_;
  painter_ = nullptr;
}

int drawTable(PageSurface& surface, const DeviceTree& tree, int node,
              const ExportSettings& settings, const QDateTime& printed, int total) {
  const QString nodeText =
      tree.valid(node) ? QString::fromStdString(tree.node(node).text) : QString();
  PageTable table(surface, nodeText, printed, total);
  EXPORTS(tree, node, table, settings);
  return table.pages();
}

// Page 0 is never shown, so nothing is drawn; zoom 1 keeps the unused image small. Page breaks
// follow line counts, so this count matches every surface.
int countPages(const DeviceTree& tree, int node, const ExportSettings& settings) {
  PreviewSurface nothingShown(0, 1);
  return drawTable(nothingShown, tree, node, settings, {}, 0);
}

namespace {

int printCountedTable(QPagedPaintDevice& device, const DeviceTree& tree, int node,
                      const ExportSettings& settings, const QDateTime& printed, int total) {
  DeviceSurface surface(device);
  const int pages = drawTable(surface, tree, node, settings, printed, total);
  // A device that could not be painted gives 0 even though the pages were counted.
  return surface.failed() ? 0 : pages;
}

}  // namespace

int printTable(QPagedPaintDevice& device, const DeviceTree& tree, int node,
               const ExportSettings& settings, const QDateTime& printed) {
  // The counting pass comes first so that each header can show "page/total".
  return printCountedTable(device, tree, node, settings, printed, countPages(tree, node, settings));
}

QString writePdf(const QString& path, const DeviceTree& tree, int node,
                 const ExportSettings& settings, const QDateTime& printed, int maxPages) {
  const int total = countPages(tree, node, settings);
  // A table over the limit is refused before any page is drawn into memory.
  if (total > maxPages)
    return path + ": the table has " + QString::number(total) + " pages, more than the " +
           QString::number(maxPages) + " a PDF is made with";
  // The document is made in memory and saved like every other file, so a failed save leaves
  // the old PDF as it was.
  QBuffer document;
  document.open(QIODevice::WriteOnly);
  int pages = 0;
  {
    QPdfWriter pdf(&document);
    // With zero margins, DeviceSurface's 15 mm and 10 mm origin is measured from the paper's edge.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    pdf.setTitle(tree.valid(node) ? QString::fromStdString(tree.node(node).text) : QString());
    pages = printCountedTable(pdf, tree, node, settings, printed, total);
  }
  // 0 pages means the PDF writer could not be painted.
  if (pages == 0) return path + ": cannot be written";
  const QByteArray& bytes = document.data();
  const ZarWriteResult written =
      writeFileAtomically(std::filesystem::path(QFile::encodeName(path).toStdString()),
                          std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return written.ok ? QString() : QString::fromStdString(written.error);
}

}  // namespace orv

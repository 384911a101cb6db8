#pragma once

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QString>

#include "export/ExportTable.h"

class QPagedPaintDevice;
class QPainter;

namespace orv {

class DeviceTree;

// Page geometry in millimetres: the table's column left edges and right edge, row height, the
// separator's extra space, where the table starts below the page header.
inline constexpr double kColumnEdgesMm[kExportColumns] = {0,  14, 26,  34,  44,  54, 74,
                                                          84, 94, 104, 112, 120, 128};
inline constexpr double kTableRightMm = 179;
inline constexpr double kRowHeightMm = 3.5;
inline constexpr double kSeparatorExtraMm = 2;
inline constexpr double kTableTopMm = 10;
inline constexpr double kPrinterFontPoints = 9;
inline constexpr double kMmPerPoint = 25.4 / 72;

// Where the pages of the table go. Page numbers count from 1.
class PageSurface {
 public:
  virtual ~PageSurface() = default;
  // Starts page `number`; the painter to draw it with, or nullptr for a page nobody sees (it
  // is still counted, so page breaks stay the same for every surface).
  virtual QPainter* beginPage(int number) = 0;
  virtual void finish() {}
  // Device pixels per millimetre, where the table's (0, 0) lies, the font's pixel size.
  virtual double pixelsPerMm() const = 0;
  virtual QPointF originPx() const = 0;
  virtual double fontPixels() const = 0;
};

// The page back end: draws the table operations on a page surface in millimetres, with the
// page header (logo, node text, page/total, the date "d.m.yy h:nn"), separators and column
// lines, and breaks pages by line count.
class PageTable : public TableSink {
 public:
  // `nodeText` is the node the table was made for; `total` the page count from an earlier
  // pass (0 while counting).
  PageTable(PageSurface& surface, QString nodeText, QDateTime printed, int total);
  ~PageTable() override;

  void start() override;
  void cell(const std::string& text, int style) override;
  void emptyCells(int count) override;
  void endRow() override;
  void separator() override;
  void newPage() override;
  void finish() override;
  bool paged() const override { return true; }
  int pageLines() const override { return lines_; }
  bool namesWanted() const override { return painter_ != nullptr; }

  int pages() const { return page_; }

 private:
  void pageHeader();
  void columnLines();
  QPointF at(double xMm, double yMm) const;
  void text(double xMm, double yMm, const QString& s, bool bold, double left, double right);
  double textWidthMm(const QString& s, bool bold) const;

  PageSurface& surface_;
  QString nodeText_;
  QDateTime printed_;
  int total_ = 0;
  QPainter* painter_ = nullptr;
  int page_ = 0;
  int lines_ = 0;
  int cells_ = 0;
  double y_ = kTableTopMm;
};

// Pages on a printer or a PDF writer: every page drawn, the first already begun.
class DeviceSurface : public PageSurface {
 public:
  explicit DeviceSurface(QPagedPaintDevice& device);
  ~DeviceSurface() override;
  QPainter* beginPage(int number) override;
  void finish() override;
  double pixelsPerMm() const override;
  QPointF originPx() const override;
  double fontPixels() const override;
  // The device could not be painted (a printer not ready, a file that cannot be written).
  bool failed() const { return failed_; }

 private:
  QPagedPaintDevice& device_;
  bool failed_ = false;
  QPainter* painter_ = nullptr;
};

// The preview's page picture: 200 x 270 units of `zoom` pixels with the origin 9 units from
// the left and 6 from the top; only page `shown` is drawn. The font is the printer's, at the
// page's scale: a larger one would not fit the 3.5 mm rows and the columns, and the preview
// would show texts running together that print apart.
class PreviewSurface : public PageSurface {
 public:
  PreviewSurface(int shown, int zoom);
  ~PreviewSurface() override;
  QPainter* beginPage(int number) override;
  void finish() override;
  double pixelsPerMm() const override { return zoom_; }
  QPointF originPx() const override { return {9.0 * zoom_, 6.0 * zoom_}; }
  double fontPixels() const override { return kPrinterFontPoints * kMmPerPoint * zoom_; }
  const QImage& image() const { return image_; }

 private:
  int shown_;
  int zoom_;
  QImage image_;
  QPainter* painter_ = nullptr;
};

// Draws the table of node `node` onto the surface; returns the page count.
int drawTable(PageSurface& surface, const DeviceTree& tree, int node,
              const ExportSettings& settings, const QDateTime& printed, int total);
// The page count of the table (a pass that draws nothing).
int countPages(const DeviceTree& tree, int node, const ExportSettings& settings);
// Prints every page in black and white onto a printer or PDF writer: a counting pass for the
// page total, then the pages. Returns the page count, 0 when the device could not be painted.
int printTable(QPagedPaintDevice& device, const DeviceTree& tree, int node,
               const ExportSettings& settings, const QDateTime& printed);
// The most pages a PDF is made with. The document is made in memory before it is saved, at
// some 10 kB a page: an installation's table takes a few hundred pages, and no file the
// readers take comes near this many unless it is made to.
inline constexpr int kMaxPdfPages = 10000;
// The same pages as a PDF file; an empty text when it was written, else why not. A table of
// more than `maxPages` pages is refused after it is counted, before any page is drawn.
QString writePdf(const QString& path, const DeviceTree& tree, int node,
                 const ExportSettings& settings, const QDateTime& printed,
                 int maxPages = kMaxPdfPages);

}  // namespace orv

#pragma once

#include <QDateTime>
#include <QDialog>
#include <QImage>

#include "export/ExportTable.h"

class QAction;
class QLineEdit;
class QPrinter;

namespace orv {

class DeviceTree;
class PageView;

// The print preview `Uka`: the table's pages one at a time on a dark background, with the
// toolbar `Toolbar1` (previous, next, zoom in, zoom out, print, save as PDF, close) and the
// page boxes `Strana` / `MaxStrana`. Every page change draws the whole table again and shows
// only the page in the page box, so the pages break as they do on the printer.
class PrintPreviewWindow : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kFirstZoom = 2;
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 4;

  PrintPreviewWindow(const DeviceTree& tree, int node, const ExportSettings& settings,
                     QWidget* parent = nullptr);

  int page() const { return page_; }
  int pageCount() const { return total_; }
  int zoom() const { return zoom_; }
  const QImage& pageImage() const { return image_; }
  // The time in the page headers (the preview's opening); tests fix it.
  void setPrintedAt(const QDateTime& when);

  void previousPage();
  void nextPage();
  void zoomIn();
  void zoomOut();
  // Every page onto the printer in black and white; returns the number of pages printed.
  int printTo(QPrinter& printer);
  // The same pages as a PDF file; an empty text when it was written, else why not.
  QString saveAsPdf(const QString& path);

 protected:
  // Losing the focus closes the window (not while one of its own dialogs is up).
  void changeEvent(QEvent* event) override;

 private:
  void redraw();
  void updateButtons();
  void printWithDialog();
  void saveAsPdfWithDialog();

  const DeviceTree& tree_;
  int node_;
  ExportSettings settings_;
  QDateTime printed_;
  int page_ = 1;
  int total_ = 0;
  int zoom_ = kFirstZoom;
  QImage image_;
  PageView* view_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* next_ = nullptr;
  QAction* zoomIn_ = nullptr;
  QAction* zoomOut_ = nullptr;
  QLineEdit* pageBox_ = nullptr;
  QLineEdit* totalBox_ = nullptr;
  bool ownDialog_ = false;  // the print or file dialog, or a message, is up
};

}  // namespace orv

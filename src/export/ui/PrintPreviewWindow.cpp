/*
 * Shows one page of the export table at a time in a maximised dialog, with toolbar actions for
 * paging, zoom, printing, saving as PDF and closing. Every change of page, zoom or print time
 * calls redraw, which renders the page through a PreviewSurface and then refreshes the page boxes
 * and the buttons' enabled state. PageView shows the picture and lets the user drag it. Printing
 * and the PDF go through printTable and writePdf with the same time the preview shows. The window
 * closes when it loses activation, except while ownDialog_ marks one of its own dialogs as open.
 */
#include "PrintPreviewWindow.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "PagePainter.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/DeviceTree.h"
#include "widgets/QtText.h"

namespace orv {

// The page picture on the dark background: centred when shown, moved by dragging it with the
// left mouse button.
class PageView : public QWidget {
 public:
  explicit PageView(QWidget* parent) : QWidget(parent) {
    setObjectName("STR");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(p);
  }

  // `centre` places the picture in the middle; the drag offset is kept otherwise.
  void setImage(const QImage& image, bool centre) {
    image_ = image;
    if (centre) offset_ = centredOffset();
    update();
  }
  QPoint offset() const { return offset_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(offset_, image_);
  }
  void resizeEvent(QResizeEvent*) override { offset_ = centredOffset(); }
  // The grab point is the cursor's distance from the picture's corner, so a drag keeps that spot
  // under the cursor.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) grab_ = e->position().toPoint() - offset_;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton)) return;
    offset_ = e->position().toPoint() - grab_;
    update();
  }

 private:
  // Horizontally the offset may go negative, so a wider picture hangs over both sides; vertically
  // it stays at least 0, so the page's top stays visible.
  QPoint centredOffset() const {
    return QPoint((width() - image_.width()) / 2, std::max(0, (height() - image_.height()) / 2));
  }

  QImage image_;
  QPoint offset_;
  QPoint grab_;
};

// The time is taken once here, so every page, the print and the PDF carry the same time.
PrintPreviewWindow::PrintPreviewWindow(const DeviceTree& tree, int node,
                                       const ExportSettings& settings, QWidget* parent)
    : QDialog(parent),
      tree_(tree),
      node_(node),
      settings_(settings),
      printed_(QDateTime::currentDateTime()) {
  setObjectName("Uka");
  setWindowTitle(qs(ownText(OwnText::PreviewCaption)));
  setWindowState(Qt::WindowMaximized);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setObjectName("Toolbar1");
  layout->addWidget(bar);
  view_ = new PageView(this);
  layout->addWidget(view_, 1);

  // Each action gets the object name "Toolbar1(n)" from its index, a tooltip and the given slot.
  auto add = [&](int index, QStyle::StandardPixmap icon, const QString& tip, auto slot) {
    QAction* a = bar->addAction(style()->standardIcon(icon), tip);
    a->setObjectName(QString("Toolbar1(%1)").arg(index));
    a->setToolTip(tip);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  previous_ = add(1, QStyle::SP_ArrowLeft, qs(ownText(OwnText::PreviewPrevious)),
                  [this] { previousPage(); });
  next_ = add(2, QStyle::SP_ArrowRight, qs(ownText(OwnText::PreviewNext)), [this] { nextPage(); });
  bar->addSeparator();
  zoomIn_ = add(4, QStyle::SP_ArrowUp, qs(ownText(OwnText::PreviewZoomIn)), [this] { zoomIn(); });
  zoomOut_ =
      add(5, QStyle::SP_ArrowDown, qs(ownText(OwnText::PreviewZoomOut)), [this] { zoomOut(); });
  bar->addSeparator();
  add(7, QStyle::SP_DialogApplyButton, qs(ownText(OwnText::PreviewPrint)),
      [this] { printWithDialog(); });
  QAction* pdf = add(8, QStyle::SP_DialogSaveButton, qs(ownText(OwnText::PreviewSavePdf)),
                     [this] { saveAsPdfWithDialog(); });
  // The PDF action's indexed name is replaced by "SavePdf".
  pdf->setObjectName("SavePdf");
  bar->addSeparator();
  add(9, QStyle::SP_DialogCloseButton, qs(RE(193)), [this] { reject(); });

  // The expanding spacer pushes the page boxes to the toolbar's right end.
  auto* spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  auto box = [&](const char* name, const QString& text, int width) {
    auto* b = new QLineEdit(text, bar);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setFixedWidth(width);
    // Read-only and without focus, the boxes only display the page numbers.
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
  };
  box("Lomitko", "Page      /", 80);
  pageBox_ = box("Strana", "1", 40);
  totalBox_ = box("MaxStrana", "", 40);

  // The page count first (nothing drawn), then page 1 with the right total.
  total_ = countPages(tree_, node_, settings_);
  redraw();
}

void PrintPreviewWindow::setPrintedAt(const QDateTime& when) {
  printed_ = when;
  redraw();
}

// total_ goes in for the header and comes back from the same pass, so it stays current; page 3 at
// zoom 2 draws a 400 x 540 picture showing page 3 only.
void PrintPreviewWindow::redraw() {
  PreviewSurface surface(page_, zoom_);
  total_ = drawTable(surface, tree_, node_, settings_, printed_, total_);
  surface.finish();
  image_ = surface.image();
  view_->setImage(image_, true);
  pageBox_->setText(QString::number(page_));
  totalBox_->setText(QString::number(total_));
  updateButtons();
}

void PrintPreviewWindow::updateButtons() {
  previous_->setEnabled(page_ > 1);
  next_->setEnabled(page_ < total_);
  zoomIn_->setEnabled(zoom_ < kMaxZoom);
  zoomOut_->setEnabled(zoom_ > kMinZoom);
}

// The slots check their bounds themselves as well as through the buttons' enabled state.
void PrintPreviewWindow::previousPage() {
  if (page_ <= 1) return;
  --page_;
  redraw();
}

void PrintPreviewWindow::nextPage() {
  if (page_ >= total_) return;
  ++page_;
  redraw();
}

void PrintPreviewWindow::zoomIn() {
  if (zoom_ >= kMaxZoom) return;
  ++zoom_;
  redraw();
}

void PrintPreviewWindow::zoomOut() {
  if (zoom_ <= kMinZoom) return;
  --zoom_;
  redraw();
}

// Returns the page count, 0 when the printer could not be painted.
int PrintPreviewWindow::printTo(QPrinter& printer) {
  printer.setColorMode(QPrinter::GrayScale);
  return printTable(printer, tree_, node_, settings_, printed_);
}

QString PrintPreviewWindow::saveAsPdf(const QString& path) {
  return writePdf(path, tree_, node_, settings_, printed_);
}

// ownDialog_ stays set while the print dialog is open, so its taking the activation does not close
// the preview. A print that succeeds closes the preview; one that fails shows a warning and leaves
// it open.
void PrintPreviewWindow::printWithDialog() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setColorMode(QPrinter::GrayScale);
  ownDialog_ = true;
  QPrintDialog dialog(&printer, this);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  const bool printed = chosen && printTo(printer) > 0;
  if (chosen && !printed) QMessageBox::warning(this, windowTitle(), "Printer not ready.");
  ownDialog_ = false;
  if (printed) accept();
}

// The proposal is the node's text with ".pdf"; an empty path means the dialog was cancelled. The
// preview stays open after saving either way.
void PrintPreviewWindow::saveAsPdfWithDialog() {
  const QString proposal =
      tree_.valid(node_) ? QString::fromStdString(tree_.node(node_).text) + ".pdf" : QString();
  ownDialog_ = true;
  const QString path = QFileDialog::getSaveFileName(this, "Save as PDF", proposal, "PDF (*.pdf)");
  if (!path.isEmpty())
    if (const QString error = saveAsPdf(path); !error.isEmpty())
      QMessageBox::warning(this, windowTitle(), error);
  ownDialog_ = false;
}

// Losing the activation while shown, and not to one of its own dialogs, closes the preview.
void PrintPreviewWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A window being hidden is already marked hidden when it gives up the activation on its way
  // out; closing it again from there would drop its modality while it is still on screen, and
  // the main window would stay blocked for the mouse for good.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isHidden() &&
      !isActiveWindow() && !ownDialog_)
    reject();
}

}  // namespace orv

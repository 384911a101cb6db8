/*
 * Hooks the light view into the main window's menu. createActions stores the tool context and
 * connects the menu entry `menVizu` to openView. openView selects the first tree root, builds the
 * VizuWindow once with the bus, the tree and the program-folder file paths, and then translates,
 * shows and opens it. The QPointer window_ reads null again once a close deletes the window, so
 * the next menu use builds a fresh one.
 */
#include "VisualisationTool.h"

#include <QAction>
#include <QMainWindow>
#include <QTreeWidget>

#include "platform/ProgramFiles.h"
#include "text/Texts.h"
#include "tree/BusServices.h"
#include "tree/DeviceTree.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/OwnCaptions.h"
#include "widgets/QtText.h"

namespace orv {

void VisualisationTool::createActions(const ToolContext& context) {
  context_ = context;
  QAction* entry = context.window->findChild<QAction*>("menVizu");
  // Without the menu entry the tool gets no action, and openView is never reached.
  if (!entry) return;
  // The main window is the connection's context object, so the connection ends when that window is
  // destroyed.
  QObject::connect(entry, &QAction::triggered, context.window, [this] { openView(); });
}

namespace {
// The view's captions in the current language (they are built in English).
void applyOwnTexts(QWidget* window) {
  retranslateOwnTexts(
      window, {OwnText::VizuTurn, OwnText::VizuOnline, OwnText::VizuLoad, OwnText::VizuSave,
               OwnText::VizuFloorPicture, OwnText::VizuHeight, OwnText::VizuAmbient,
               OwnText::VizuDirection, OwnText::VizuCone, OwnText::VizuPenumbra, OwnText::VizuType,
               OwnText::VizuConstant, OwnText::VizuLinear, OwnText::VizuQuadratic,
               OwnText::VizuFloorX, OwnText::VizuFloorY, OwnText::VizuDistance});
  // Column 4 (Name) of the channel list's header is set apart from the captions above.
  if (auto* list = window->findChild<QTreeWidget*>("Lis"))
    list->headerItem()->setText(4, qs(RE(123)));
}
}  // namespace

void VisualisationTool::applyTexts() {
  if (window_) applyOwnTexts(window_);
}

void VisualisationTool::openView() {
  // The view reads the channels of the whole tree: the root is selected first.
  if (auto* view = context_.window->findChild<DeviceTreeView*>()) {
    const auto roots = context_.tree->roots();
    if (!roots.empty()) view->selectNode(roots.front());
  }
  // A QPointer clears itself when the window it points to is deleted, so a closed view is rebuilt
  // here.
  if (!window_) {
    VizuWindow::Services services;
    services.bus = context_.bus;
    services.tree = context_.tree;
    // The folder is read once per built window, and the lambda keeps its own copy of it.
    const QString folder = context_.programFolder ? context_.programFolder() : QString();
    services.programFile = [folder](const QString& name) { return programFilePath(folder, name); };
    auto* window = new VizuWindow(std::move(services), context_.window);
    window->setWindowFlag(Qt::Window);
    // This is set after construction because the constructor turns the attribute off; closing then
    // deletes the window and clears window_.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A renderer that did not start leaves the window useless. It is deleted before window_ takes
    // it, and the bus shows the message instead.
    if (!window->rendererReady()) {
      delete window;
      context_.bus->message(kRendererMissingText);
      return;
    }
    window_ = window;
  }
  // Captions are applied on every open, so a language change made since the last open shows.
  applyOwnTexts(window_);
  window_->showMaximized();
  window_->raise();
  window_->open();
}

}  // namespace orv

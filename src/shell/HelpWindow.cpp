/*
 * HelpWindow is a top-level window around a text browser that opens a local HTML help file and
 * scrolls to a named anchor. HelpTool connects the Help menu entry to it and makes the window only
 * the first time help is asked for. The topic comes from the text of the selected node's parent in
 * the device tree. show() opens whatever file setFile() last gave, so the language switch must set
 * the file before help is shown.
 */
#include "shell/HelpWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include "records/ModelTraits.h"
#include "text/LanguageData.h"
#include "text/Texts.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// Text number of the Help menu's caption entry; the same number gives the menu its title, so the
// window and the menu read alike.
constexpr int kHelpMenuCaption = 542;  // "menPom^&Help"

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser) {
  setObjectName("HelpWindow");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->setOpenExternalLinks(true);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  applyTexts();
  resize(720, 560);
}

void HelpWindow::applyTexts() {
  const auto entry = parseCaptionEntry(kHelpMenuCaption, RE(kHelpMenuCaption));
  // An entry that cannot be parsed leaves the title as "Help".
  QString caption = entry ? qs(entry->caption) : QStringLiteral("Help");
  // The '&' only marks a menu accelerator and would show literally in a title bar.
  caption.remove('&');
  setWindowTitle("ORV " + caption);
}

void HelpWindow::showTopic(const QString& file, std::optional<int> topic) {
  // Topic 7 gives the anchor "topic7"; no topic gives "contents".
  anchor_ = topic ? QString("topic%1").arg(*topic) : QString("contents");
  QUrl url = QUrl::fromLocalFile(file);
  // Reloading only for a different file keeps the loaded document, so a second F1 just scrolls.
  if (browser_->source() != url) browser_->setSource(url);
  browser_->scrollToAnchor(anchor_);
  show();
  raise();
  activateWindow();
}

HelpTool::~HelpTool() {
  // window_ is a QPointer, so a window already destroyed reads as null and the delete does
  // nothing.
  delete window_;
}

void HelpTool::createActions(const ToolContext& context) {
  context_ = context;
  // Without a main window there is no menu entry to connect.
  if (!context.window) return;
  if (QAction* entry = context.window->findChild<QAction*>("menPomHelp"))
    QObject::connect(entry, &QAction::triggered, context.window, [this] { show(); });
}

void HelpTool::applyTexts() {
  if (window_) window_->applyTexts();
}

void HelpTool::show() {
  if (!window_) window_ = new HelpWindow();
  std::optional<int> topic;
  const DeviceTree* model = context_.tree;
  const auto* view = context_.window ? context_.window->findChild<DeviceTreeView*>() : nullptr;
  // Node 0 stands for "no view"; a topic is chosen only for a valid node with a non-zero parent,
  // from that parent's text.
  if (const int node = view ? view->currentNode() : 0;
      model && model->valid(node) && model->node(node).parent)
    topic = helpTopicForModel(model->node(model->node(node).parent).text);
  window_->showTopic(file_, topic);
}

void HelpTool::close() {
  if (window_) window_->close();
}

}  // namespace orv

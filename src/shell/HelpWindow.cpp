#include "shell/HelpWindow.h"

#include <QUrl>
#include <QVBoxLayout>

namespace orv {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser) {
  setObjectName("HelpWindow");
  setWindowTitle("ORV Help");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->setOpenExternalLinks(true);
  resize(720, 560);
}

void HelpWindow::showTopic(const QString& file, std::optional<int> topic) {
  anchor_ = topic ? QString("topic%1").arg(*topic) : QString("contents");
  QUrl url = QUrl::fromLocalFile(file);
  if (browser_->source() != url) browser_->setSource(url);
  browser_->scrollToAnchor(anchor_);
  show();
  raise();
  activateWindow();
}

}  // namespace orv

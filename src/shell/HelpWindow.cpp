#include "shell/HelpWindow.h"

#include <QKeySequence>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include "text/LanguageData.h"
#include "text/Texts.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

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
  QString caption = entry ? qs(entry->caption) : QStringLiteral("Help");
  caption.remove('&');
  setWindowTitle("ORV " + caption);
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

#pragma once

#include <QTextBrowser>
#include <QWidget>
#include <optional>

namespace orv {

// Shows a help file (HTML) at a topic or at its contents. Esc closes it.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Opens `file` at "topicNN", or at "contents" when there is no topic.
  void showTopic(const QString& file, std::optional<int> topic);
  QString currentAnchor() const { return anchor_; }
  QTextBrowser* browser() const { return browser_; }
  // The title in the current language: the program's name and the Help menu's caption.
  void applyTexts();

 private:
  QTextBrowser* browser_;
  QString anchor_;
};

}  // namespace orv

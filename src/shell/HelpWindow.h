#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>
#include <optional>

#include "widgets/Tool.h"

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

// "Help" (F1) of the Help menu: the help file of the language at the topic of the selected
// module's model. Its window is made the first time help is asked for.
class HelpTool : public Tool {
 public:
  ~HelpTool() override;
  void createActions(const ToolContext& context) override;
  void applyTexts() override;
  // The help file of the active language.
  void setFile(const QString& file) { file_ = file; }
  // Shows the topic of the tree's selected node.
  void show();
  void close();
  HelpWindow* window() const { return window_; }

 private:
  ToolContext context_;
  QString file_;
  QPointer<HelpWindow> window_;  // a window of its own, not one of the main window's controls
};

}  // namespace orv

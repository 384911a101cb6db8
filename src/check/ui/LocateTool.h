#pragma once

#include <QObject>

#include "check/Locate.h"
#include "widgets/Tool.h"

class QMainWindow;
class QPushButton;

namespace orv {

// F3 "&Locate": finds the module whose test button the installer presses. The search polls the
// present bus modules channel by channel, letting the window's events run before every node and
// every poll, so the STOP button (and Escape) work at any time.
class LocateTool : public QObject, public Tool {
  Q_OBJECT
 public:
  void createActions(const ToolContext& context) override;
  void applyTexts() override;

  // Runs Locate to its end (found, nothing to poll, STOP or refused).
  LocateResult run();
  // STOP: the search ends before its next poll.
  void stop();
  bool running() const { return running_; }
  QPushButton* stopButton() const { return stopka_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Offers to save the online file before the search.
  void offerToSaveOnlineFile();
  // The pressed channel's function box takes the focus.
  void focusChannel(const LocatePoll& pressed);

  ToolContext context_;
  QMainWindow* window_ = nullptr;
  QPushButton* stopka_ = nullptr;
  bool stopRequested_ = false;
  bool running_ = false;
};

}  // namespace orv

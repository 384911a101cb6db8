#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "dali/DaliProcedures.h"
#include "link/WriteGuard.h"
#include "widgets/Tool.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace orv {

class DaliGroupPanel;

// What the DALI window works with: the gateway, the bus and the main window's status panel
// and progress bar.
struct DaliWindowContext {
  std::string serial;
  DaliProcedures::Query query;
  // Whether the last query carried (see DaliProcedures::setLineCheck); none: always.
  DaliProcedures::LineCheck lineCheck;
  Clock* clock = nullptr;
  Prompt* prompt = nullptr;
  bool makerEdition = false;
  // Names of the gateway's groups 1 to 15 as the dimmer editor shows them ("" unnamed).
  QStringList groupNames;
  std::function<void(const std::string&)> status;
  std::function<void(int maximum, int value)> progress;
  // The write journal: the gateway's record is kept before ballasts are addressed or their
  // groups change (nullptr: none).
  WriteGuard* guard = nullptr;
};

// The window `Dali` ("Ballasts groups configuration"): addresses the ballasts behind a DALI
// gateway, lists them, blinks the selected one, shows and changes its groups and switches all
// ballasts or one group. The maker's edition shows the log of every frame sent.
class DaliWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kBlinkIntervalMs = 500;
  static constexpr int kLogEntries = 200;
  static constexpr int kMakerWidthTwips = 8955;
  static constexpr int kPartnerWidthTwips = 5730;

  explicit DaliWindow(DaliWindowContext context, QWidget* parent = nullptr);
  ~DaliWindow() override;

  // `DaliConfigure`: the check (full = false) or a new addressing (full = true), then the list.
  void DaliConfigure(bool full);
  // `DaliEnableControls`.
  void DaliEnableControls(bool enabled);
  // `Hlaska`: the status text in the caption and the main window's status panel.
  void Hlaska(const std::string& text);

  // Selects ballast row `row` of the list (the click of `ComPred`).
  void selectBallast(int row);
  // One tick of the blink timer.
  void blinkStep();
  // The blink button pressed or released.
  void setBlinking(bool on);
  // `butPrik(i)`.
  void command(int i);
  // `butVpred(0)` previous, `butVpred(1)` next.
  void step(int direction);
  // "Reset ballasts".
  void resetBallasts();

  QListWidget* groupList() const { return groups_; }
  QListWidget* ballastList() const { return ballasts_; }
  QListWidget* log() const { return log_; }
  QPushButton* button(int i) const { return buttons_.at(i); }
  QPushButton* arrow(int i) const { return arrows_.at(i); }
  QPushButton* blinkButton() const { return blink_; }
  QPushButton* resetButton() const { return reset_; }
  QPushButton* closeButton() const { return close_; }
  QCheckBox* newOnlyBox() const { return newOnly_; }
  QTimer* timer() const { return timer_; }
  QLabel* statusLabel() const { return statusLabel_; }
  // The short address of the selected ballast, -1 before a selection.
  int selectedBallast() const { return selected_; }
  // `BlinkPhase`: -1 while the selected ballast is at minimum, else the ballast at maximum.
  int blinkPhase() const { return blinkPhase_; }
  bool running() const { return running_; }
  DaliProcedures& procedures() { return *procedures_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  void applyTexts();
  void groupChanged(QListWidgetItem* item);
  void readGroups();
  void send(const std::string& text);
  void logText(const std::string& text);
  void closing();

  DaliWindowContext context_;
  std::unique_ptr<DaliProcedures> procedures_;
  QListWidget* groups_ = nullptr;
  QListWidget* ballasts_ = nullptr;
  QListWidget* log_ = nullptr;
  std::array<QPushButton*, 7> buttons_{};
  std::array<QPushButton*, 2> arrows_{};
  QPushButton* blink_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* close_ = nullptr;
  QCheckBox* newOnly_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  std::array<QLabel*, 2> headings_{};
  QTimer* timer_ = nullptr;
  int selected_ = -1;
  int blinkPhase_ = -1;
  // The group list's tag: while set, ticks load without sending.
  bool groupsQuiet_ = false;
  bool running_ = false;
  bool configured_ = false;
  bool closed_ = false;
};

// The DALI window as a tool of the main window: opened by the gateway panel's "Configure DALI"
// for the selected gateway. The panel is the one the editors registered (none: the tool opens
// only when asked, with unnamed groups).
class DaliTool : public QObject, public Tool {
  Q_OBJECT
 public:
  explicit DaliTool(DaliGroupPanel* groups = nullptr) : panel_(groups) {}
  void createActions(const ToolContext& context) override;
  void nodeSelected(int index) override;
  // Opens the window for the gateway of the selected node (modal, not waiting for it).
  DaliWindow* open();
  DaliWindow* window() const { return window_; }

 private:
  ToolContext context_;
  DaliGroupPanel* panel_ = nullptr;
  int node_ = 0;
  DaliWindow* window_ = nullptr;
};

}  // namespace orv

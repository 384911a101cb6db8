#include "check/ui/LocateTool.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <vector>

#include "files/FileOperations.h"
#include "link/Clock.h"
#include "text/Texts.h"
#include "tree/BusServices.h"
#include "widgets/QtText.h"

namespace orv {

void LocateTool::createActions(const ToolContext& context) {
  context_ = context;
  window_ = context.window;
  if (!window_ || !context.bus || !context.clock || !context.tree) return;
  if (QAction* entry = window_->findChild<QAction*>("menNaj"))
    connect(entry, &QAction::triggered, this, [this] {
      if (!running_) run();
    });
  // The STOP button lies at the end of the button bar while the search runs.
  QWidget* bar = window_->findChild<QWidget*>("frameZapisDoJednotky");
  stopka_ = new QPushButton("STOP", bar);
  stopka_->setObjectName("Stopka");
  stopka_->setShortcut(QKeySequence(Qt::Key_Escape));
  stopka_->hide();
  if (bar && bar->layout()) bar->layout()->addWidget(stopka_);
  connect(stopka_, &QPushButton::clicked, this, &LocateTool::stop);
  // Escape on the button is STOP too, also when the window is not the active one.
  stopka_->installEventFilter(this);
}

bool LocateTool::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stopka_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    stop();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void LocateTool::applyTexts() {}

void LocateTool::stop() {
  stopRequested_ = true;
  stopka_->hide();
}

void LocateTool::offerToSaveOnlineFile() {
  if (context_.files) context_.files->offerToSaveOnlineFile();
}

void LocateTool::focusChannel(const LocatePoll& pressed) {
  const QString n = QString("(%1)").arg(pressed.channel);
  if (pressed.relay) {
    if (auto* w = window_->findChild<QWidget*>("RelFun" + n)) w->setFocus();
    return;
  }
  // DALI groups past the first two have no function box: their enable box instead.
  for (const QString& name : {"StmFun" + n, "StmEnb" + n}) {
    auto* w = window_->findChild<QWidget*>(name);
    if (w && w->isVisible()) {
      w->setFocus();
      return;
    }
  }
}

LocateResult LocateTool::run() {
  BusServices& bus = *context_.bus;
  Clock& clock = *context_.clock;
  LocateResult result;
  // Step 1: no search while two channels share a pair.
  if (bus.addressConflicts()) {
    bus.message(RE(kLocateRefusedText));
    result.outcome = LocateOutcome::Refused;
    return result;
  }
  // Step 2.
  running_ = true;
  stopRequested_ = false;
  offerToSaveOnlineFile();
  auto* tree = window_->findChild<QWidget*>("Tre");
  QStatusBar* statusBar = window_->statusBar();
  auto* ram = window_->findChild<QWidget*>("Ram");
  auto* popisUvod = window_->findChild<QLabel*>("PopisUvod");
  tree->setEnabled(false);
  statusBar->setEnabled(false);
  stopka_->show();
  stopka_->setFocus();
  const QString keptText = popisUvod->text();
  const bool ramShown = ram->isVisible();
  ram->hide();
  // The shown module's panels lie over the text that says which button to press: they step
  // aside while the search runs and come back when it ends; a find then shows the found module's
  // own through its selection.
  std::vector<QPointer<QWidget>> covering;
  for (QWidget* w : popisUvod->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != popisUvod && w != ram && w->isVisible()) {
      covering.emplace_back(w);
      w->hide();
    }

  LocateHooks hooks;
  hooks.query = [&bus](const std::string& text) { return bus.query(text, true); };
  hooks.showText = [popisUvod](const std::string& text) {
    popisUvod->setText(qs(text).replace(QChar('\r'), QChar('\n')));
  };
  hooks.letEventsRun = [&clock] { clock.processEvents(); };
  hooks.stopRequested = [this] { return stopRequested_; };
  hooks.nowMs = [&clock] { return clock.nowMs(); };
  // Step 3.
  result = runLocate(*context_.tree, hooks);
  for (QWidget* w : covering)
    if (w) w->show();
  if (result.outcome == LocateOutcome::Found) {
    ram->show();
    ram->setEnabled(true);
    tree->setEnabled(true);
    statusBar->setEnabled(true);
    stopka_->hide();
    popisUvod->setText(keptText);
    running_ = false;
    if (context_.selectNode) context_.selectNode(result.pressed.node);
    focusChannel(result.pressed);
    return result;
  }
  if (result.outcome == LocateOutcome::NothingToPoll) bus.message(RE(kLocateNothingText));
  // Step 4.
  if (ramShown) ram->show();
  popisUvod->setText(keptText);
  ram->setEnabled(true);
  tree->setEnabled(true);
  statusBar->setEnabled(true);
  stopka_->hide();
  running_ = false;
  return result;
}

}  // namespace orv

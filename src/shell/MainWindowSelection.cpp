// Selecting tree nodes, the popup set-up, the one-second refresh and the transfer buttons.
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "editors/HeaderPanel.h"
#include "editors/LevelPanel.h"
#include "editors/RelayPanel.h"
#include "link/Frame.h"
#include "widgets/ChangeMarks.h"
#include "records/ModuleReader.h"
#include "startup/ReadAllModules.h"
#include "shell/MainWindow.h"
#include "widgets/QtText.h"
#include "shell/StatusPanels.h"
#include "text/Texts.h"
#include "startup/PanelSets.h"

namespace orv {
namespace {

constexpr int kAfterForcedDownload = 99999;

}  // namespace

void MainWindow::Tre_NodeClick(int index) {
  if (selecting_ || !model_.valid(index)) return;
  popupSetup(index);
  if (index == rememberedIndex_) return;
  for (int k = 1; k <= 2; ++k) level_->onLineBox(k)->setChecked(false);

  // A module left with changes that were not downloaded.
  QWidget* fileChanged = widget("PrenSouJed(0)");
  const bool hasCurrent = model_.valid(currentNode_);
  const std::string currentMarker = hasCurrent ? model_.node(currentNode_).marker() : "";
  if (widget("Uloz")->isEnabled() && hasCurrent && currentMarker.rfind("ON", 0) == 0 &&
      !(fileChanged->isHidden() && currentMarker == "ON2")) {
    tblik_->stop();
    const Answer a = prompt_->ask(RE(133), Buttons::YesNoCancel);
    if (a == Answer::Cancel) {
      selectQuietly(currentNode_);
      tblik_->start();
      return;
    }
    if (a == Answer::Yes) {
      selectQuietly(currentNode_);
      Uloz();
      selectQuietly(index);
      rememberedIndex_ = kAfterForcedDownload;
    }
  }

  ram_->hide();
  popisUvod_->setText("Loading...");
  clock_.processEvents();
  showNode(index);

  rememberedIndex_ = index;
  widget("Uloz")->setEnabled(!widget("PrenSouJed(0)")->isHidden() ||
                             !widget("PrenSouJed(1)")->isHidden());
  currentNode_ = index;
  tblik_->start();
}

void MainWindow::selectQuietly(int index) {
  selecting_ = true;
  tree_->selectNode(index);
  selecting_ = false;
}

void MainWindow::popupSetup(int index) {
  if (!makerEdition_ || !model_.valid(index)) return;
  auto* popup = qobject_cast<QMenu*>(control("MenPop"));
  const TreeNode& node = model_.node(index);
  popup->setTitle(qs(RE(56)) + " '" + qs(node.text) + "'");
  popup->setEnabled(true);
  const std::string marker = node.marker();
  auto show = [this](std::initializer_list<int> entries, bool firmware) {
    for (int i = 0; i < 12; ++i) action(QString("menPOPs(%1)").arg(i))->setVisible(false);
    for (int i : entries) action(QString("menPOPs(%1)").arg(i))->setVisible(true);
    action("menPop_PrepisFirmware")->setVisible(firmware);
  };
  if (marker.empty()) {
    showPanelSet(kPanelsNone);
  } else if (marker == "ORV") {
    show({2, 7, 8}, false);
    popup->setEnabled(model_.childCount(index) > 0);
    showPanelSet(kPanelsNone);
  } else if (marker == "DSL") {
    show({0, 7, 8}, false);
    showPanelSet(kPanelsNone);
  } else if (marker == "ON1") {
    show({4, 5, 9, 11}, false);
  } else if (marker == "ONL" || marker == "ON2" || marker == "ON3") {
    show({4, 5}, true);
  } else if (marker == "QVO") {
    show({1, 2, 3, 6, 7, 8}, false);
    action("menPOPs(6)")->setText(qs(RE(66)) + "'" + qs(node.text) + "'");
  } else {
    popup->setEnabled(false);
  }
}

void MainWindow::refreshTick() {
  if (ram_->isHidden()) return;
  const int node = tree_->currentNode();
  if (!model_.valid(node)) return;
  const TreeNode& shown = model_.node(node);
  const bool offLine = shown.picture >= 11 && shown.picture <= 20;
  if (link_->transportMode() != TransportMode::Http && header_->firmware()->text() != "1.00" &&
      !offLine && shown.tag.size() >= 8) {
    const std::string query = headerQuery(shown.tag.substr(3, 5));
    tblik_->stop();
    while (link_->LinkQuery(query, false).empty() && !link_->restartRequested()) {
      // Cancel (the default) asks the module again; OK scans the bus again.
      if (prompt_->ask(RE(96), Buttons::OkCancel) != Answer::Cancel) {
        scanBus(false);
        readAllModules();
        break;
      }
    }
    tblik_->start();
    if (ram_->isHidden()) return;
  }
  if (ovFr_->isVisible()) blinkLeds();
  if (relay_->onLine()) relay_->refreshStates();
  if (level_->onLine(1) || level_->onLine(2)) level_->refreshLevels();
}

void MainWindow::blinkLeds() {
  // A blinking LED label carries the state "3" in its property "ledState"; its back colour
  // swaps between the two greens (Windows colours 4259711 and 7397247).
  const QColor on(0x7f, 0xff, 0x40);
  const QColor off(0x7f, 0xdf, 0x70);
  for (int i = 0; i < 24; ++i) {
    auto* led = qobject_cast<QLabel*>(control(QString("OVLPop(%1)").arg(i)));
    if (!led || led->property("ledState").toString() != "3") continue;
    QPalette palette = led->palette();
    const bool wasOn = palette.color(QPalette::Window) == on;
    palette.setColor(QPalette::Window, wasOn ? off : on);
    led->setAutoFillBackground(true);
    led->setPalette(palette);
  }
}

void MainWindow::Uloz() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  status_->setStatusText("Downloading to interface...");
  if (!widget("PrenSouJed(1)")->isHidden()) downloadToModule();
  if (!widget("PrenSouJed(0)")->isHidden()) RebuildRecordFromEditors();
  SmazZmenu();
  ReloadEditorsFromNode(currentNode_);
  tree_->setFocus();
  addressConflicts();
  QApplication::restoreOverrideCursor();
  status_->setStatusText({});
  widget("Uloz")->setEnabled(!widget("PrenSouJed(0)")->isHidden() ||
                             !widget("PrenSouJed(1)")->isHidden());
}

void MainWindow::Obnovit() {
  if (!model_.valid(currentNode_)) return;
  Tag_ZTaguDoFramu(model_.node(currentNode_).tag);
  Zmena(true);
  widget("PrenSouJed(0)")->hide();
  widget("Uloz")->setEnabled(!widget("PrenSouJed(1)")->isHidden());
}

void MainWindow::Obnovit2() {
  if (!model_.valid(currentNode_)) return;
  const std::string read = Tag_ZeZarizeniDoTagu(*link_, *prompt_, moduleRef(model_, currentNode_));
  if (read.empty()) return;
  Tag_ZTaguDoFramu(read);  // the previous values stay: module differences show as changes
  Zmena(true);
}

}  // namespace orv

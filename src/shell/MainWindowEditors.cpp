// Loading records into the editor panels, change state and record rebuild.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editors/HeaderPanel.h"
#include "editors/ModuleAddress.h"
#include "editors/RelayPanel.h"
#include "records/ChangeMarks.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/ModuleReader.h"
#include "records/RecordText.h"
#include "shell/MainWindow.h"
#include "shell/Texts.h"

namespace orv {
namespace {

bool isOnLineMarker(const std::string& marker) {
  return marker == "ON2" || marker == "ON3" || marker == "ONL";
}

// Channel addresses of a record that the module address drives, and the divisor.
std::vector<int> drivenAddresses(const DeviceRecord& record, int& channels) {
  std::vector<int> addresses;
  const std::string model = record.model();
  const char kind = record.kindLetter();
  if (kind == 'E' || !record.layout().known()) {
    channels = 0;
    return addresses;
  }
  if (model == "QVF162") {
    for (int g = 1; g <= 15; ++g) {
      const auto a = record.address(g);
      if (!a.switchedOff) addresses.push_back(a.value);
    }
    channels = addresses.empty() ? 2 : static_cast<int>(addresses.size());
    return addresses;
  }
  channels = model == "QVW281" ? 2 : record.channelDigit();
  for (int k = 1; k <= channels; ++k) addresses.push_back(record.address(k).value);
  return addresses;
}

}  // namespace

QString MainWindow::derivedModuleAddress(const std::string& record, bool shown) const {
  const DeviceRecord r(record);
  int channels = 0;
  const std::vector<int> addresses = drivenAddresses(r, channels);
  if (channels <= 0 || addresses.empty()) return {};
  if (!shown) {
    for (std::size_t k = 1; k < addresses.size(); ++k)
      if (addresses[k] != addresses[0] + static_cast<int>(k)) return {};
  }
  return QString::number(std::max(0, addresses[0] - 1) / channels);
}

void MainWindow::applyModuleAddress(int M) {
  const std::string model = ram_->title().left(6).toStdString();
  int enabledGroups = 0;  // DALI groups switched on; their rows come with the DALI panel
  const ModuleAddressing addressing = channelAddressesFor(model, M, enabledGroups);
  if (addressing.moduleAddress != M) {
    // Lowered so that no group passes the largest address: the change runs again.
    header_->address()->setText(QString::number(addressing.moduleAddress));
    return;
  }
  if (model == "QVR637") {
    for (int k = 1; k <= 6; ++k)
      relay_->address(k)->setText(QString::number(addressing.addresses[k - 1]));
  }
  // The rows with levels and the IR channels take theirs once their panels exist.
}

bool MainWindow::addressConflicts() {
  return false;
}

void MainWindow::downloadToModule() {}

void MainWindow::PrVymaz() {
  header_->clear();
  relay_->clear();
}

void MainWindow::Tag_KontrolaZmen(const std::string& Ttag) {
  if (Ttag.size() <= 17) return;
  const std::string record = Ttag.substr(3);
  header_->loadPrevious(record);
  if (field(record, 6, 6) == "QVR637" && !relay_->loadPrevious(record)) {
    message("tag is short");
    return;
  }
  setPreviousValue(header_->address(),
                   addressMode_ == 0 ? derivedModuleAddress(record, false) : QString());
}

void MainWindow::Tag_ZTaguDoFramu(const std::string& Ttag) {
  ram_->show();
  PrVymaz();
  const std::string record = Ttag.size() > 3 ? Ttag.substr(3) : std::string();
  const int node = tree_->currentNode();
  applyTitle(record, model_.valid(node) ? model_.node(node).picture : 0);
  if (Ttag.size() <= 9) {
    readAllModules();
    return;
  }
  header_->load(record);
  if (field(record, 6, 6) == "QVR637") relay_->load(record);

  if (addressMode_ == 0)
    header_->setModuleAddress(derivedModuleAddress(record, true));
  else
    header_->setModuleAddress(QString());

  onLineNode_ = isOnLineMarker(Ttag.substr(0, 3));
  relay_->setOnLineAllowed(onLineNode_);
  layOut();
  Zmena(true);
  widget("PrenSouJed(0)")->hide();
}

void MainWindow::ReloadEditorsFromNode(int index) {
  if (!model_.valid(index)) return;
  std::string tag = model_.node(index).tag;
  if (!action("menRych")->isChecked()) {
    ReadHooks hooks;
    hooks.progress = [this](int maximum, int value) { setProgress(maximum, value); };
    bool rescanned = false;
    hooks.rescan = [this, &rescanned] {
      rescanned = true;
      scanBus(false);
    };
    tag = Tag_ZeZarizeniDoTagu(*link_, *prompt_, model_, index, hooks);
    if (rescanned || tag.empty()) return;
    model_.node(index).tag = tag;
    tree_->refreshNode(index);
  }
  loadedTag_ = tag;
  Tag_KontrolaZmen(tag);
  Tag_ZTaguDoFramu(tag);
}

bool MainWindow::Zmena(bool ZmenaVseho) {
  (void)ZmenaVseho;  // the IR list rows are re-marked once the IR panel exists
  if (ram_->isHidden()) return false;
  const QString caption = ram_->title();
  const QString prefix = caption.size() >= 3 ? panelPrefix(caption[2].toLatin1()) : QString();
  const bool found = anyMarked(work_, prefix);
  QWidget* moduleChanged = widget("PrenSouJed(1)");
  QWidget* fileChanged = widget("PrenSouJed(0)");
  const std::string marker =
      model_.valid(currentNode_) ? model_.node(currentNode_).marker() : std::string();
  if (marker != "ON1") moduleChanged->setVisible(found);
  if (model_.count() > 0 && model_.node(1).tag.rfind("ORV", 0) != 0) fileChanged->show();
  widget("Uloz")->setEnabled(!moduleChanged->isHidden() || !fileChanged->isHidden());
  return found;
}

void MainWindow::SmazZmenu() {
  orv::SmazZmenu(work_);
}

void MainWindow::RebuildRecordFromEditors() {
  if (!model_.valid(currentNode_)) return;
  TreeNode& node = model_.node(currentNode_);
  if (node.marker() != "ON1" && node.marker() != "ON2") return;
  const HeaderValues h = header_->values();
  std::string text = node.tag.substr(0, 15);
  text += std::to_string(h.bank);
  text += std::to_string(h.filterMs / HeaderPanel::kFilterStepMs);
  text += std::to_string(h.longPressMs / HeaderPanel::kLongPressStepMs);
  const std::string serial = node.record().substr(0, 5);
  switch (charAt(node.record(), 8)) {
    case 'R':
      for (int k = 1; k <= 6; ++k) {
        const RelayRowValues row = relay_->values(k);
        text += KodRel(serial, k, row, relay_->firmware111(), RelayPanel::numberFormat()).substr(7);
        text += ZAROVNEJ(row.name, 22);
      }
      break;
    default:
      break;  // the other kinds are rebuilt once their panels exist
  }
  if (text.size() != node.tag.size()) {
    message(RE(201));
    return;
  }
  node.tag = text;
}

}  // namespace orv

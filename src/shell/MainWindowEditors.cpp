// Loading records into the editor panels, change state and record rebuild.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editors/DaliGroupPanel.h"
#include "editors/HeaderPanel.h"
#include "editors/LevelPanel.h"
#include "editors/ModuleAddress.h"
#include "editors/RelayPanel.h"
#include "widgets/ChangeMarks.h"
#include "records/DeviceRecord.h"
#include "records/Download.h"
#include "records/Encoders.h"
#include "records/ModuleReader.h"
#include "startup/ReadAllModules.h"
#include "records/RecordText.h"
#include "shell/MainWindow.h"
#include "widgets/QtText.h"
#include "shell/StatusPanels.h"
#include "text/Texts.h"
#include "startup/AddressCheck.h"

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
  const int enabledGroups = model == "QVF162" ? dali_->enabledCount() : 0;
  const ModuleAddressing addressing = channelAddressesFor(model, M, enabledGroups);
  if (addressing.moduleAddress != M) {
    // Lowered so that no group passes the largest address: the change runs again.
    header_->address()->setText(QString::number(addressing.moduleAddress));
    return;
  }
  const std::vector<int>& a = addressing.addresses;
  if (model == "QVR637") {
    for (int k = 1; k <= 6 && k <= static_cast<int>(a.size()); ++k)
      relay_->address(k)->setText(QString::number(a[k - 1]));
  } else if (model == "QVF162") {
    dali_->setAddresses(a);
  } else if (level_->channelCount() > 0) {
    for (int k = 1; k <= level_->channelCount() && k <= static_cast<int>(a.size()); ++k)
      level_->setAddress(k, a[k - 1]);
  }
  // The IR channels take theirs once their panel exists.
}

void MainWindow::reapplyModuleAddress() {
  const QString text = header_->address()->text();
  if (addressMode_ == 0 && !text.isEmpty()) applyModuleAddress(text.toInt());
}

bool MainWindow::addressConflicts() {
  const AddressCheckResult result = KontrolAdr(model_);
  QLabel* panel = status_->panel(2);
  panel->setText(qs(result.statusText));
  panel->setToolTip(qs(result.statusToolTip));
  return result.conflicts > 0;
}

ModuleEditorValues MainWindow::editorValues() const {
  ModuleEditorValues v;
  const std::string record =
      model_.valid(currentNode_) ? model_.node(currentNode_).record() : std::string();
  const DeviceRecord stored(record);
  v.model = ram_->title().left(6).toStdString();
  v.firmware = stored.firmwareChar();
  v.header = header_->values();
  v.format = RelayPanel::numberFormat();
  for (int k = 1; k <= kRelayRows; ++k) v.relays[k - 1] = relay_->values(k);
  for (int k = 1; k <= kLevelRows; ++k) {
    v.levels[k - 1] = level_->values(k);
    v.levelNames[k - 1] = level_->nameBytes(k);
  }
  v.amplifierRoom = level_->room();
  v.amplifierInput = level_->input();
  v.dali = level_->daliInputs();
  for (int g = 1; g <= kDaliGroupRows; ++g)
    v.daliGroups[g - 1] = {dali_->address(g), dali_->enabled(g), dali_->nameBytes(g)};
  // The control unit's and the IR interface's own fields have no editors yet: they are
  // written back as stored, so that a header download never changes them.
  if (stored.model() == "QVE154") {
    v.controlUnit.bootScene = std::max(0, stored.bootScene());
    v.controlUnit.daylightSaving = stored.flags() != '4';
    v.controlUnit.unitAddress = std::max(0, stored.unitAddress());
  } else if (stored.model() == "QVW281") {
    for (int k = 1; k <= kIrChannels; ++k) {
      v.irChannels[k - 1].address = std::max(0, stored.address(k).value);
      v.irChannels[k - 1].name = stored.name(k);
    }
  }
  return v;
}

void MainWindow::downloadToModule() {
  runDownload(*link_, downloadCommands(editorValues()));
  if (!action("menRych")->isChecked() || !model_.valid(currentNode_)) return;
  // With quick communication the stored record is what the editors show next: read it again.
  const std::string marker = model_.node(currentNode_).marker();
  if (marker == "ONL") {
    const std::string tag = Tag_ZeZarizeniDoTagu(*link_, *prompt_, moduleRef(model_, currentNode_));
    if (!tag.empty() && model_.valid(currentNode_)) {
      model_.node(currentNode_).tag = tag;
      tree_->refreshNode(currentNode_);
    }
  } else if (marker == "ON3") {
    readAllModules();
  }
}

void MainWindow::storeOpenedLevels(int k, int minimum, int maximum) {
  if (!model_.valid(currentNode_)) return;
  TreeNode& node = model_.node(currentNode_);
  DeviceRecord record(node.record());
  record.set(k, BlockField::Minimum, zeroFilled(minimum, 2));
  record.set(k, BlockField::Maximum, zeroFilled(maximum, 2));
  node.tag = node.marker() + record.text();
}

void MainWindow::PrVymaz() {
  header_->clear();
  relay_->clear();
  level_->clear();
  dali_->clear();
}

void MainWindow::Tag_KontrolaZmen(const std::string& Ttag) {
  if (Ttag.size() <= 17) return;
  const std::string record = Ttag.substr(3);
  header_->loadPrevious(record);
  const std::string model = field(record, 6, 6);
  bool complete = true;
  if (model == "QVR637") {
    complete = relay_->loadPrevious(record);
  } else {
    complete = level_->loadPrevious(record);
    if (complete && model == "QVF162") complete = dali_->loadPrevious(record);
  }
  if (!complete) {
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
  const std::string model = field(record, 6, 6);
  if (model == "QVR637") relay_->load(record);
  level_->load(record);
  level_->setAddressMode(addressMode_);
  if (model == "QVF162") {
    stFr_[3]->show();
    dali_->load(record);
    dali_->setAddressMode(addressMode_);
  }

  if (addressMode_ == 0)
    header_->setModuleAddress(derivedModuleAddress(record, true));
  else
    header_->setModuleAddress(QString());

  onLineNode_ = isOnLineMarker(Ttag.substr(0, 3));
  relay_->setOnLineAllowed(onLineNode_);
  level_->setOnLineAllowed(onLineNode_);
  dali_->setConfigureAllowed(onLineNode_);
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
    tag = Tag_ZeZarizeniDoTagu(*link_, *prompt_, moduleRef(model_, index), hooks);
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
  const ModuleEditorValues v = editorValues();
  const HeaderValues& h = v.header;
  std::string text = node.tag.substr(0, 15);
  text += std::to_string(h.bank);
  text += std::to_string(h.filterMs / HeaderPanel::kFilterStepMs);
  text += std::to_string(h.longPressMs / HeaderPanel::kLongPressStepMs);
  const std::string serial = node.record().substr(0, 5);
  // The data part of a write command: what follows command character, serial number and STX.
  auto data = [](const std::string& command) { return command.substr(7); };
  switch (charAt(node.record(), 8)) {
    case 'R':
      for (int k = 1; k <= kRelayRows; ++k) {
        const RelayRowValues& row = v.relays[k - 1];
        text += data(KodRel(serial, k, row, firmwareAtLeast(v.firmware, 1, 11), v.format));
        text += ZAROVNEJ(row.name, kNameWidth);
      }
      break;
    case 'D':
    case 'F':
    case 'A':
    case 'T': {
      const bool dali = v.model == "QVF162";
      const int channels =
          dali ? kDaliGroupRows : std::max(0, DeviceRecord(node.record()).channelDigit());
      for (int k = 1; k <= channels; ++k) {
        LevelRowValues row = k <= kLevelRows ? v.levels[k - 1] : LevelRowValues{};
        std::string name = k <= kLevelRows ? v.levelNames[k - 1] : std::string();
        if (dali) {
          row.address = v.daliGroups[k - 1].address;
          row.enabled = v.daliGroups[k - 1].enabled;
          name = v.daliGroups[k - 1].name;
        }
        text += ZAROVNEJ(data(KodStm(serial, k, row, v.format)), 14);
        text += ZAROVNEJ(name, kNameWidth);
      }
      break;
    }
    case 'B': {
      const int channels = std::max(0, DeviceRecord(node.record()).channelDigit());
      for (int k = 1; k <= channels && k <= kLevelRows; ++k) {
        text += ZAROVNEJ(
            data(KodQVB(serial, v.levels[k - 1], v.amplifierRoom, v.amplifierInput, v.format)), 15);
        text += ZAROVNEJ(v.levelNames[k - 1], kNameWidth);
      }
      break;
    }
    case 'E':
    case 'W':
      return;  // their own fields have no editors yet: the stored record stands
    default:
      break;  // no rebuild: the length test below refuses it
  }
  if (text.size() != node.tag.size()) {
    message(RE(201));
    return;
  }
  node.tag = text;
}

}  // namespace orv

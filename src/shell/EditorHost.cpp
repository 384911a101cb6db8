#include "shell/EditorHost.h"

#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "editors/HeaderPanel.h"
#include "editors/ModuleAddress.h"
#include "editors/ModuleEditor.h"
#include "editors/RelayPanel.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "widgets/ChangeMarks.h"

namespace orv {

void PendingChanges::apply(QWidget* fileIndicator, QWidget* moduleIndicator,
                           QWidget* downloadButton) const {
  fileIndicator->setVisible(file);
  moduleIndicator->setVisible(module);
  downloadButton->setEnabled(any());
}

EditorHost::EditorHost(QWidget* root, HeaderPanel* header, BusServices& bus)
    : root_(root), header_(header), bus_(bus) {
  add(header);
  QObject::connect(header, &HeaderPanel::moduleAddressChanged, header,
                   [this](int M) { applyModuleAddress(M); });
  QObject::connect(header, &HeaderPanel::bankChanged, header, [this](bool unchanged) {
    for (ModuleEditor* e : editors_) e->setOnLineAllowed(onBus_, unchanged);
  });
}

void EditorHost::add(ModuleEditor* editor) {
  editors_.push_back(editor);
  editor->setServices(&bus_);
  EditorSignals notify;
  notify.edited = [this] {
    if (edited_) edited_();
  };
  notify.channelsEnabledChanged = [this] { reapplyModuleAddress(); };
  editor->connectTo(notify);
}

std::vector<ModuleEditor*> EditorHost::applying() const {
  std::vector<ModuleEditor*> out;
  for (ModuleEditor* e : editors_)
    if (e->appliesTo(shownModel_)) out.push_back(e);
  return out;
}

void EditorHost::show(const std::string& record, bool onBus) {
  shownModel_ = field(record, kModelPos, kModelWidth);
  onBus_ = onBus;
  for (ModuleEditor* e : editors_) {
    if (!e->appliesTo(shownModel_)) continue;
    e->showRecord(record);
    e->setAddressMode(addressMode_);
  }
  header_->setModuleAddress(addressMode_ == 0 ? derivedModuleAddress(record, true) : QString());
  for (ModuleEditor* e : editors_) e->setOnLineAllowed(onBus, true);
}

bool EditorHost::showPrevious(const std::string& record) {
  const std::string model = field(record, kModelPos, kModelWidth);
  for (ModuleEditor* e : editors_) {
    if (e->appliesTo(model) && !e->showPrevious(record)) return false;
  }
  setPreviousValue(header_->address(),
                   addressMode_ == 0 ? derivedModuleAddress(record, false) : QString());
  return true;
}

void EditorHost::clear() {
  for (ModuleEditor* e : editors_) e->clear();
}

ModuleEditorValues EditorHost::values(const std::string& stored) const {
  ModuleEditorValues v;
  v.model = shownModel_;
  v.firmware = DeviceRecord(stored).firmwareChar();
  v.format = RelayPanel::numberFormat();
  for (ModuleEditor* e : editors_) e->collect(v, stored);
  return v;
}

bool EditorHost::anyMarked() const {
  for (ModuleEditor* e : applying())
    if (orv::anyMarked(root_, e->changePrefix())) return true;
  return false;
}

void EditorHost::clearMarks() {
  SmazZmenu(root_);
}

void EditorHost::applyTexts() {
  for (ModuleEditor* e : editors_) e->applyTexts();
}

void EditorHost::setAddressMode(int mode) {
  addressMode_ = mode == 1 ? 1 : 0;
  for (ModuleEditor* e : editors_) e->setAddressMode(addressMode_);
}

void EditorHost::leave() {
  for (ModuleEditor* e : editors_) e->leave();
}

void EditorHost::tick() {
  for (ModuleEditor* e : applying()) e->tick();
}

namespace {

// Channel addresses of a record that the module address drives, and the divisor.
std::vector<int> drivenAddresses(const DeviceRecord& record, int& channels) {
  std::vector<int> addresses;
  const std::string model = record.model();
  if (record.kindLetter() == 'E' || !record.layout().known()) {
    channels = 0;
    return addresses;
  }
  if (model == "QVF162") {
    for (int g = 1; g <= kDaliGroupRows; ++g) {
      const auto a = record.address(g);
      if (!a.switchedOff) addresses.push_back(a.value);
    }
    channels = addresses.empty() ? 2 : static_cast<int>(addresses.size());
    return addresses;
  }
  channels = model == "QVW281" ? kIrChannels : record.channelDigit();
  for (int k = 1; k <= channels; ++k) addresses.push_back(record.address(k).value);
  return addresses;
}

}  // namespace

QString EditorHost::derivedModuleAddress(const std::string& record, bool shown) {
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

void EditorHost::applyModuleAddress(int M) {
  int enabledGroups = 0;
  for (ModuleEditor* e : applying())
    enabledGroups = std::max(enabledGroups, e->addressedChannels());
  const ModuleAddressing addressing = channelAddressesFor(shownModel_, M, enabledGroups);
  if (addressing.moduleAddress != M) {
    // Lowered so that no group passes the largest address: the change runs again.
    header_->address()->setText(QString::number(addressing.moduleAddress));
    return;
  }
  for (ModuleEditor* e : applying()) e->setChannelAddresses(addressing.addresses);
}

void EditorHost::reapplyModuleAddress() {
  const QString text = header_->address()->text();
  if (addressMode_ == 0 && !text.isEmpty()) applyModuleAddress(text.toInt());
}

std::string EditorHost::rebuiltTag(const std::string& tag, bool& lengthError) const {
  lengthError = false;
  const std::string record = tag.size() > 3 ? tag.substr(3) : std::string();
  const ModuleEditorValues v = values(record);
  const HeaderValues& h = v.header;
  // Marker, serial number, model and firmware as they stand.
  std::string text = tag.substr(0, 3 + kFirmwarePos);
  text += std::to_string(h.bank);
  text += std::to_string(h.filterMs / HeaderPanel::kFilterStepMs);
  text += std::to_string(h.longPressMs / HeaderPanel::kLongPressStepMs);
  const std::string serial = record.substr(0, kSerialWidth);
  // The data part of a write command: what follows command character, serial number and STX.
  auto data = [](const std::string& command) { return command.substr(7); };
  switch (charAt(record, kKindLetterPos)) {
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
      const int channels = dali ? kDaliGroupRows : std::max(0, DeviceRecord(record).channelDigit());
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
      const int channels = std::max(0, DeviceRecord(record).channelDigit());
      for (int k = 1; k <= channels && k <= kLevelRows; ++k) {
        text += ZAROVNEJ(
            data(KodQVB(serial, v.levels[k - 1], v.amplifierRoom, v.amplifierInput, v.format)), 15);
        text += ZAROVNEJ(v.levelNames[k - 1], kNameWidth);
      }
      break;
    }
    case 'E':
    case 'W':
      return {};  // their own fields have no editors yet: the stored record stands
    default:
      break;  // no rebuild: the length test below refuses it
  }
  if (text.size() != tag.size()) {
    lengthError = true;
    return {};
  }
  return text;
}

}  // namespace orv

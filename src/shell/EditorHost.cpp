/*
 * Fans one shown module out to a list of ModuleEditor panels, with the header panel first. show
 * records the model and the on-bus flag, decodes the record once and gives the values to each
 * editor that applies to that model. values, anyMarked, tick and the rest walk the same list.
 * Frames are shown either by panel set or while a given editor applies. The header's module
 * address and the editors' channel addresses are kept in step: derivedModuleAddress offers an
 * address only when it reproduces every channel address, and applyModuleAddress pushes one back
 * out.
 */
#include "shell/EditorHost.h"

#include <QEvent>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "editors/ModuleAddress.h"
#include "editors/ui/HeaderPanel.h"
#include "editors/ui/ModuleEditor.h"
#include "records/ChannelCodecs.h"
#include "records/DeviceRecord.h"
#include "records/ModelTraits.h"
#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "tree/NodeKind.h"
#include "widgets/ChangeMarks.h"
#include "widgets/ShownNumbers.h"

namespace orv {

void PendingChanges::apply(QWidget* fileIndicator, QWidget* moduleIndicator,
                           QWidget* downloadButton) const {
  // Each indicator follows its own flag, and the download button is enabled whenever any() holds.
  fileIndicator->setVisible(file);
  moduleIndicator->setVisible(module);
  downloadButton->setEnabled(any());
}

namespace {

// Ends the on-line states while the window closes, before the line is closed.
class LeaveOnClose : public QObject {
 public:
  // Parented to the given object, so it lives as long as that object does.
  LeaveOnClose(EditorHost& host, QObject* parent) : QObject(parent), host_(host) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event is passed on unchanged, so the close itself goes ahead after leave.
    if (event->type() == QEvent::Close) host_.leave();
    return QObject::eventFilter(watched, event);
  }

 private:
  EditorHost& host_;
};

}  // namespace

EditorHost::EditorHost(QWidget* root, HeaderPanel* header, BusServices& bus)
    : root_(root), header_(header), bus_(bus) {
  // The filter sits on root's top-level window, so closing the whole window calls leave.
  root->window()->installEventFilter(new LeaveOnClose(*this, root));
  // The header is wired like any editor and comes first in every loop over editors_.
  add(header);
  // Editing the module address in the header readdresses the channels of the editors that apply.
  QObject::connect(header, &HeaderPanel::moduleAddressChanged, header,
                   [this](int M) { applyModuleAddress(M); });
  QObject::connect(header, &HeaderPanel::bankChanged, header, [this](bool unchanged) {
    // Every editor gets its on-line permission again, using the onBus_ that show last recorded.
    for (ModuleEditor* e : editors_) e->setOnLineAllowed(onBus_, unchanged);
  });
}

void EditorHost::add(ModuleEditor* editor) {
  editors_.push_back(editor);
  editor->setServices(&bus_);
  EditorSignals notify;
  // With no edited_ callback set, an editor's edit goes no further.
  notify.edited = [this] {
    if (edited_) edited_();
  };
  // When an editor changes which channels are enabled, the module address is applied again so the
  // channel addresses follow.
  notify.channelsEnabledChanged = [this] { reapplyModuleAddress(); };
  editor->connectTo(notify);
}

void EditorHost::addFrame(QWidget* frame, int panelSet) {
  frames_.push_back({frame, panelSet, nullptr});
}

void EditorHost::addFrameWhileApplies(QWidget* frame, ModuleEditor* editor) {
  // Panel set -1 makes showPanelSet skip this frame; showFramesFor shows it and reset hides it.
  frames_.push_back({frame, -1, editor});
}

void EditorHost::showPanelSet(int panelSet) {
  // Frames of every other panel set are hidden, so one set shows at a time.
  for (const Frame& f : frames_)
    if (f.panelSet >= 0) f.frame->setVisible(f.panelSet == panelSet);
}

void EditorHost::showFramesFor(const std::string& model) {
  // This only shows frames: a frame whose editor no longer applies stays visible until reset hides
  // it.
  for (const Frame& f : frames_)
    if (f.editor && f.editor->appliesTo(model)) f.frame->show();
}

void EditorHost::loadSettings(SettingsStore& settings) {
  for (ModuleEditor* e : editors_) e->loadSettings(settings);
}

void EditorHost::storeSettings(SettingsStore& settings) const {
  for (ModuleEditor* e : editors_) e->storeSettings(settings);
}

void EditorHost::setUserFilesFolder(const std::string& folder) {
  for (ModuleEditor* e : editors_) e->setUserFilesFolder(folder);
}

std::vector<ModuleEditor*> EditorHost::applying() const {
  std::vector<ModuleEditor*> out;
  for (ModuleEditor* e : editors_)
    if (e->appliesTo(shownModel_)) out.push_back(e);
  return out;
}

void EditorHost::show(const std::string& record, bool onBus) {
  // The model is read first because it decides which editors receive the values.
  shownModel_ = field(record, kModelPos, kModelWidth);
  onBus_ = onBus;
  const ModuleEditorValues shown = decodeRecord(record, shownNumberFormat());
  for (ModuleEditor* e : editors_) {
    if (!e->appliesTo(shownModel_)) continue;
    e->showValues(shown);
    e->setAddressMode(addressMode_);
  }
  // Shown only: the channel addresses stay as the record has them until the user edits it.
  header_->setModuleAddress(addressMode_ == 0 ? derivedModuleAddress(record) : QString());
  // Every editor, applying or not, gets on-line permission with the bank taken as unchanged.
  for (ModuleEditor* e : editors_) e->setOnLineAllowed(onBus, true);
}

bool EditorHost::showPrevious(const std::string& record) {
  const std::string model = field(record, kModelPos, kModelWidth);
  const ModuleEditorValues previous = decodeRecord(record, shownNumberFormat());
  for (ModuleEditor* e : editors_) {
    // Stops at the first applying editor that refuses the previous values. Editors before it have
    // already taken theirs, and the header's previous address is left as it was.
    if (e->appliesTo(model) && !e->showPrevious(previous)) return false;
  }
  // In address mode 1 the previous address is empty.
  setPreviousValue(header_->address(),
                   addressMode_ == 0 ? derivedModuleAddress(record) : QString());
  return true;
}

void EditorHost::clear() {
  for (ModuleEditor* e : editors_) e->clear();
}

void EditorHost::reset() {
  // leave runs first, so on-line states end before the controls are emptied.
  leave();
  clear();
  // A previous value left from the module shown before would mark the emptied controls as
  // changed as soon as anything compares them again (a language switch, a tick).
  for (QWidget* w : root_->findChildren<QWidget*>())
    if (hasPreviousValue(w)) {
      setPreviousValue(w, {});
      markControl(w, false);
    }
  SmazZmenu(root_);
  // No model is shown: no editor applies, so neither do the frames that follow one.
  for (const Frame& f : frames_)
    if (f.editor) f.frame->hide();
  shownModel_.clear();
  onBus_ = false;
}

ModuleEditorValues EditorHost::values(const std::string& stored) const {
  ModuleEditorValues v;
  v.model = shownModel_;
  // The firmware character comes from the stored record, not from any editor.
  v.firmware = DeviceRecord(stored).firmwareChar();
  v.format = shownNumberFormat();
  // Each editor adds its own fields to v, reading from the stored record as needed.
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
  // Any mode other than 1 counts as 0, the mode in which a module address is derived and applied.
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
  // A model with no address form, or a record whose layout is not known, drives nothing: channels
  // 0 and an empty list.
  if (modelTraits(model).addressForm == AddressForm::None || !record.layout().known()) {
    channels = 0;
    return addresses;
  }
  // kModelDaliGateway counts only group rows not switched off. With every row off, channels
  // becomes 2 while the list stays empty.
  if (model == kModelDaliGateway) {
    for (int g = 1; g <= kDaliGroupRows; ++g) {
      const auto a = record.address(g);
      if (!a.switchedOff) addresses.push_back(a.value);
    }
    channels = addresses.empty() ? 2 : static_cast<int>(addresses.size());
    return addresses;
  }
  // Other models take their channel count from the record's channel digit and read channels 1 to
  // that count.
  channels = record.channelDigit();
  for (int k = 1; k <= channels; ++k) addresses.push_back(record.address(k).value);
  return addresses;
}

}  // namespace

QString EditorHost::derivedModuleAddress(const std::string& record) {
  const DeviceRecord r(record);
  int channels = 0;
  const std::vector<int> addresses = drivenAddresses(r, channels);
  // No channels or no addresses means no module address is offered; the gateway with every group
  // off ends here.
  if (channels <= 0 || addresses.empty()) return {};
  // The first channel address fixes M. With 4 channels and a first address of 9, M = (9 - 1) / 4 =
  // 2; a first address of 0 is held at 0 before dividing.
  const int M = std::max(0, addresses[0] - 1) / channels;
  const int largest = modelTraits(r.model()).addressRange;
  // A model with a positive addressRange rejects any M above it.
  if (largest > 0 && M > largest) return {};
  // Only a module address that gives back every channel address the record holds stands for
  // them; any other would readdress channels nobody edited.
  const int enabledGroups = r.model() == kModelDaliGateway ? static_cast<int>(addresses.size()) : 0;
  const ModuleAddressing addressing = channelAddressesFor(r.model(), M, enabledGroups);
  // channelAddressesFor must keep M and return exactly the record's list, in the same order;
  // otherwise the header shows no address.
  if (addressing.moduleAddress != M || addressing.addresses != addresses) return {};
  return QString::number(M);
}

void EditorHost::applyModuleAddress(int M) {
  // The largest addressedChannels among the applying editors is passed as the group count, or 0
  // when none applies.
  int enabledGroups = 0;
  for (ModuleEditor* e : applying())
    enabledGroups = std::max(enabledGroups, e->addressedChannels());
  const ModuleAddressing addressing = channelAddressesFor(shownModel_, M, enabledGroups);
  // On this pass the editors are left untouched.
  if (addressing.moduleAddress != M) {
    // Lowered so that no group passes the largest address: the change runs again.
    header_->address()->setText(QString::number(addressing.moduleAddress));
    return;
  }
  for (ModuleEditor* e : applying()) e->setChannelAddresses(addressing.addresses);
}

void EditorHost::reapplyModuleAddress() {
  const QString text = header_->address()->text();
  // Only in address mode 0 and with text present; toInt gives 0 for text that is not a number.
  if (addressMode_ == 0 && !text.isEmpty()) applyModuleAddress(text.toInt());
}

// Keeps the tag's marker and rebuilds the record part from the editors' values. An empty string
// comes back both when the stored record stands and on a length mismatch, and only the mismatch
// sets lengthError.
std::string EditorHost::rebuiltTag(const std::string& tag, bool& lengthError) const {
  // Cleared first, so the flag is defined on every return.
  lengthError = false;
  const std::string marker(NodeTag::markerOf(tag));
  const std::string record = NodeTag::recordOf(tag);
  const RebuiltRecord rebuilt = rebuildRecord(values(record), record);
  switch (rebuilt.outcome) {
    case RebuildOutcome::Rebuilt:
      return marker + rebuilt.record;
    case RebuildOutcome::KeptAsStored:
      return {};  // their own fields have no editors yet: the stored record stands
    case RebuildOutcome::LengthMismatch:
      break;
  }
  lengthError = true;
  return {};
}

}  // namespace orv

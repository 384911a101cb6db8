#include "shell/FunctionsMenu.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTreeWidgetItem>

#include "editors/ui/ModuleEditor.h"
#include "files/ModuleOperations.h"
#include "files/Presets.h"
#include "files/Transfer.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "records/RelayTime.h"
#include "files/FileOperations.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/DeviceTree.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"
#include "widgets/ShownNumbers.h"

namespace orv {
namespace {

// The module editors the window holds, in the order they were made.
std::vector<ModuleEditor*> editorsOf(QWidget* window) {
  std::vector<ModuleEditor*> editors;
  if (!window) return editors;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (auto* e = dynamic_cast<ModuleEditor*>(w)) editors.push_back(e);
  return editors;
}

QString entryName(int i) {
  return QString("menPOPs(%1)").arg(i);
}

// What a preset line holds of its control.
std::string presetValueOf(QObject* control, PresetValue kind) {
  if (auto* slider = qobject_cast<QAbstractSlider*>(control))
    return std::to_string(slider->value());
  if (auto* list = qobject_cast<QComboBox*>(control))
    return std::to_string(kind == PresetValue::ItemData ? list->currentData().toInt()
                                                        : list->currentIndex());
  if (auto* box = qobject_cast<QLineEdit*>(control)) return utf8ToCp1250(box->text().toStdString());
  return {};
}

// Sets a control from a preset line as the user would; false when the value has no place in
// it (a function code the list does not offer).
bool applyPresetValue(QObject* control, PresetValue kind, const std::string& value) {
  if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
    slider->setValue(std::stoi(value));
    return true;
  }
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    const int index =
        kind == PresetValue::ItemData ? list->findData(std::stoi(value)) : std::stoi(value);
    if (index < 0 || index >= list->count()) return false;
    list->setCurrentIndex(index);
    return true;
  }
  if (auto* box = qobject_cast<QLineEdit*>(control)) {
    box->setText(qs(cp1250ToUtf8(value)));
    return true;
  }
  return true;  // a control this panel does not have keeps nothing
}

// The end of "Transfer this configuration to the interface": how many modules were written,
// then each that was not.
std::string transferEndText(const TransferSummary& summary) {
  std::string text = ownText(OwnText::TransferFinished) + std::to_string(summary.written) + ".";
  if (summary.notWritten.empty()) return text;
  text += "\r";
  text += ownText(OwnText::TransferNotWritten);
  text += std::to_string(summary.notWritten.size()) + ".";
  for (const std::string& line : summary.notWritten) text += "\r" + line;
  return text;
}

}  // namespace

DeviceTreeView* FunctionsMenu::view() const {
  return window_->findChild<DeviceTreeView*>();
}

QObject* FunctionsMenu::control(const QString& name) const {
  return findNamed(window_, name);
}

void FunctionsMenu::createActions(const ToolContext& context) {
  window_ = context.window;
  files_ = context.files;
  prompt_ = context.prompt;
  tree_ = context.tree;
  makerEdition_ = context.makerEdition;
  menu_ = context.addMenu("MenPop", qs(RE(56)));
  menu_->setToolTipsVisible(true);
  for (int i = 0; i < menpop::kEntries; ++i) {
    QAction* a = nullptr;
    if (i == menpop::kLoadPreset) {
      presets_ = new QMenu(qs(RE(60 + i)), menu_);
      presets_->setObjectName("menPOPnac");
      a = presets_->menuAction();
      auto* placeholder = new QAction("-", presets_);
      placeholder->setObjectName("menPOPnac(0)");
      placeholder->setEnabled(false);
      presets_->addAction(placeholder);
    } else {
      a = new QAction(qs(RE(60 + i)), menu_);
      QObject::connect(a, &QAction::triggered, menu_, [this, i] { run(i); });
    }
    a->setObjectName(entryName(i));
    menu_->addAction(a);
  }
  menu_->findChild<QAction*>(entryName(10))->setVisible(false);  // "Add interface": never shown
  menu_->addSeparator();
  const QString firmware = qs(textByNumber(566));
  auto* rewrite = new QAction(firmware.mid(firmware.indexOf('^') + 1), menu_);
  rewrite->setObjectName("menPop_PrepisFirmware");
  menu_->addAction(rewrite);

  // The end of an in-place edit of a serial number.
  DeviceTreeView* tree = view();
  QObject::connect(tree, &QTreeWidget::itemChanged, menu_, [this](QTreeWidgetItem* item) {
    if (editing_ == 0 || DeviceTreeView::nodeOf(item) != editing_) return;
    const int node = editing_;
    // A change of the item that leaves its number as it was is no edit of it.
    if (tree_->valid(node) && item->text(0).toStdString() == tree_->node(node).text) return;
    editing_ = 0;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    files_->finishSerialEdit(node, item->text(0).toStdString());
  });
}

void FunctionsMenu::nodeSelected(int index) {
  if (!makerEdition_() || !tree_->valid(index)) return;
  const FunctionsEntries e = functionsEntries(*tree_, index);
  menu_->setTitle(qs(e.caption));
  menu_->setEnabled(e.enabled);
  if (!e.setVisibility) return;
  for (int i = 0; i < menpop::kEntries; ++i) {
    const bool shown = std::find(e.shown.begin(), e.shown.end(), i) != e.shown.end();
    menu_->findChild<QAction*>(entryName(i))->setVisible(shown);
  }
  menu_->findChild<QAction*>("menPop_PrepisFirmware")->setVisible(e.firmware);
  QAction* remove = menu_->findChild<QAction*>(entryName(menpop::kDelete));
  remove->setText(e.deleteText.empty() ? qs(RE(66)) : qs(e.deleteText));
  if (!e.presetKindCode.empty()) JEDn(e.presetKindCode);
}

void FunctionsMenu::JEDn(const std::string& kindCode) {
  presetKind_ = kindCode;
  QAction* placeholder = presets_->findChild<QAction*>("menPOPnac(0)");
  for (QAction* a : presets_->actions())
    if (a != placeholder) {
      presets_->removeAction(a);
      a->deleteLater();
    }
  placeholder->setVisible(true);
  int n = 0;
  for (const std::string& name : listPresets(files_->workingFolder(), kindCode)) {
    auto* a = new QAction(qs(cp1250ToUtf8(name)), presets_);
    a->setObjectName(QString("menPOPnac(%1)").arg(++n));
    QObject::connect(a, &QAction::triggered, presets_, [this, name] { loadPreset(name); });
    presets_->addAction(a);
  }
  placeholder->setVisible(n == 0);
  presets_->menuAction()->setEnabled(n > 0);
}

std::string FunctionsMenu::shownModel() const {
  return field(files_->shownRecord(), kModelPos, kModelWidth);
}

bool FunctionsMenu::loadPreset(const std::string& name) {
  const std::string record = files_->shownRecord();
  const std::string model = field(record, kModelPos, kModelWidth);
  Prompt& prompt = *prompt_;
  if (model.size() < 4) {  // no module shown: no kind code to read a preset for
    prompt.message(RE(132));
    return false;
  }
  const char firmware = charAt(record, kFirmwarePos);
  const std::vector<PresetField> fields = presetFields(model, firmware);
  const auto path = findPreset(files_->workingFolder(), name, presetKindCode(model));
  PresetRead read;
  if (path) read = readPreset(*path, fields);
  // The relay times in this module's form, all of them before any control changes: a time
  // the module cannot hold leaves every panel as it was, so a download cannot write half a
  // preset.
  const PresetRelayTimes times =
      presetRelayTimes(read, fields, relayTimeUnitsOn(firmware), shownNumberFormat());
  if (!times.refusal.empty()) {
    prompt.message(times.refusal);
    return false;
  }
  bool applied = true;
  const std::vector<ModuleEditor*> editors = editorsOf(window_);
  for (std::size_t i = 0; i < read.values.size() && applied; ++i) {
    // A value a panel keeps itself (a control unit's scene line is a key area) goes to it.
    const auto taken = [&](ModuleEditor* e) {
      return e->takePresetValue(fields[i], read.values[i]);
    };
    if (std::any_of(editors.begin(), editors.end(), taken)) continue;
    QObject* target = control(qs(fields[i].control));
    if (fields[i].value == PresetValue::RelayTime && times.rows[i]) {
      // The unit first: the text is written in it.
      const PresetTimeOnRow& time = *times.rows[i];
      const QString unitName =
          QString("RelComboReleVyberHhMmSs(%1)").arg(presetRelayChannel(fields[i]));
      if (auto* unit = qobject_cast<QComboBox*>(control(unitName)); unit && time.unit)
        unit->setCurrentIndex(*time.unit);
      applied = applyPresetValue(target, PresetValue::Text, time.text);
      continue;
    }
    applied = applyPresetValue(target, fields[i].value, read.values[i]);
  }
  for (ModuleEditor* e : editors) e->presetLoaded(model);
  if (!read.ok || !applied) {
    prompt.message(RE(132));
    return false;
  }
  return true;
}

bool FunctionsMenu::savePreset() {
  const std::string record = files_->shownRecord();
  const std::string model = field(record, kModelPos, kModelWidth);
  if (model.size() < 4) return false;
  const std::vector<PresetField> fields = presetFields(model, charAt(record, kFirmwarePos));
  std::vector<std::string> values;
  const std::vector<ModuleEditor*> editors = editorsOf(window_);
  for (const PresetField& f : fields) {
    std::optional<std::string> kept;
    for (const ModuleEditor* e : editors)
      if (!kept) kept = e->presetValue(f);
    if (kept) {
      values.push_back(*kept);
    } else if (f.value == PresetValue::RelayTime) {
      // The time with its unit: the same digits are another time in another unit.
      const auto* unit = qobject_cast<QComboBox*>(
          control(QString("RelComboReleVyberHhMmSs(%1)").arg(presetRelayChannel(f))));
      values.push_back(presetTimeLine(presetValueOf(control(qs(f.control)), f.value),
                                      unit ? std::max(0, unit->currentIndex()) : kRelaySeconds,
                                      shownNumberFormat()));
    } else {
      values.push_back(presetValueOf(control(qs(f.control)), f.value));
    }
  }
  const bool saved = orv::savePreset(
      [this](const std::string& label, const std::string& proposal) {
        return files_->askText(label, proposal);
      },
      *prompt_, files_->workingFolder(), presetKindCode(model), values);
  if (saved) JEDn(presetKindCode(model));
  return saved;
}

void FunctionsMenu::startSerialEdit(int node) {
  QTreeWidgetItem* item = view()->item(node);
  if (!item) return;
  // Changing the flags reports the item as changed: the edit starts being watched only after.
  editing_ = 0;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  editing_ = node;
  view()->editItem(item, 0);
}

void FunctionsMenu::run(int entry) {
  FileOperations& w = *files_;
  const int node = view()->currentNode();
  switch (entry) {
    case menpop::kSendOnline:
      w.sendToOnline(node);
      break;
    case menpop::kTransfer:
      if (const auto summary = w.transferOnlineFile()) {
        // A module that was not written is a failure of the whole transfer.
        if (summary->notWritten.empty())
          prompt_->message(transferEndText(*summary));
        else
          prompt_->error(transferEndText(*summary));
      }
      break;
    case menpop::kSaveToFile:
      w.saveToNewFile();
      break;
    case menpop::kSendToArchive:
      w.sendToArchive();
      break;
    case menpop::kSavePreset:
      savePreset();
      break;
    case menpop::kDelete:
      w.deleteOnlineFile();
      break;
    case menpop::kChangeSerial:
      startSerialEdit(node);
      break;
    // Print and export are tools of their own on the same entries.
    case menpop::kRemoveInterface:
      w.removeInterfaceNode(node);
      break;
    default:
      break;
  }
}

void FunctionsMenu::applyTexts() {
  for (int i = 0; i < menpop::kEntries; ++i)
    menu_->findChild<QAction*>(entryName(i))->setText(qs(RE(60 + i)));
  menu_->menuAction()->setText(qs(RE(56)));
}

}  // namespace orv

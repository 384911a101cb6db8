#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {

class BusServices;
class SettingsStore;
struct PresetField;

// What a panel tells the editor host.
struct EditorSignals {
  // A control was edited and marked: the host recomputes the pending changes (`Zmena`).
  std::function<void()> edited;
  // A channel was switched on or off: the module address applies again.
  std::function<void()> channelsEnabledChanged;
};

// One panel of the module editor area (header, relay rows, level rows, DALI group list, key
// panel, IR panel). The editor host runs the loading, change-state, rebuild and download loops
// over every registered editor; an editor only shows values and hands them back, and never
// reads a record itself.
class ModuleEditor {
 public:
  virtual ~ModuleEditor() = default;

  // Does the panel show a part of this model's record?
  virtual bool appliesTo(const std::string& model) const = 0;
  virtual void connectTo(const EditorSignals& notify) = 0;
  virtual void setServices(BusServices* bus) { (void)bus; }

  // Shown values of a record (`Tag_ZTaguDoFramu`), for a model the panel applies to. The
  // host decodes the record once and hands the same values to every panel.
  virtual void showValues(const ModuleEditorValues& shown) = 0;
  // Previous values of a record (`Tag_KontrolaZmen`); false: the record is too short for the
  // panel's part (`previous.fit`), and the controls before the short block keep what they got.
  virtual bool showPrevious(const ModuleEditorValues& previous) = 0;
  // Adds what the panel shows to the values a download or a record rebuild encodes.
  // `stored` is the shown node's record. The host asks every panel; one whose model the values
  // are not (`collectsFor`) leaves the family's values of the model alone.
  virtual void collect(ModuleEditorValues& values, const std::string& stored) const = 0;
  // Are values being collected of a model the panel applies to (their own model, else the
  // stored record's)?
  bool collectsFor(const ModuleEditorValues& values, const std::string& stored) const {
    return appliesTo(std::string(std::string_view(values.model).substr(0, kModelWidth))) ||
           appliesTo(field(stored, kModelPos, kModelWidth));
  }
  // Writes the panel adds to a download after the header and channel writes (the IR list's
  // marked entries).
  virtual void addDownloadCommands(std::vector<std::string>& commands) const { (void)commands; }
  // Empties the panel (`PrVymaz`).
  virtual void clear() = 0;
  // Language texts after a language switch.
  virtual void applyTexts() {}
  // 0: one address per module (channel addresses follow it), 1: one per channel.
  virtual void setAddressMode(int mode) { (void)mode; }
  // On-line controls: `onBus` while the shown module answers on the bus, `bankAsStored` while
  // the header shows the bank the module has.
  virtual void setOnLineAllowed(bool onBus, bool bankAsStored) { (void)onBus, (void)bankAsStored; }
  // The shown module is left: on-line states end.
  virtual void leave() {}
  // One step of the one-second refresh while the panel is shown.
  virtual void tick() {}
  // Object-name prefix of the panel's controls for the change scan ("Rel", "Stm", "Ovl", "Iro").
  virtual QString changePrefix() const = 0;
  // How many channels take an address from the module address when that depends on the
  // panel's state (the DALI groups switched on); 0 when it does not.
  virtual int addressedChannels() const { return 0; }
  // The channel addresses that follow from the module address, in channel order.
  virtual void setChannelAddresses(const std::vector<int>& addresses) { (void)addresses; }

  // Window settings the panel keeps (column widths): read at start, written at the end.
  virtual void loadSettings(SettingsStore& settings) { (void)settings; }
  virtual void storeSettings(SettingsStore& settings) const { (void)settings; }
  // The folder of the files the program writes for its user (it may not exist yet).
  virtual void setUserFilesFolder(const std::string& folder) { (void)folder; }

  // Presets. A preset field that is no control of the window but a value the panel keeps (a
  // key's whole area): the panel takes it and says true.
  virtual bool takePresetValue(const PresetField& field, const std::string& value) {
    (void)field, (void)value;
    return false;
  }
  // The value of such a field for a preset being saved; nullopt for a field not the panel's.
  virtual std::optional<std::string> presetValue(const PresetField& field) const {
    (void)field;
    return std::nullopt;
  }
  // Every value of a preset for `model` was applied.
  virtual void presetLoaded(const std::string& model) { (void)model; }
};

}  // namespace orv

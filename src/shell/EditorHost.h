#pragma once

#include <QString>
#include <string>
#include <vector>

#include "records/Download.h"

class QWidget;

namespace orv {

class BusServices;
class HeaderPanel;
class ModuleEditor;
class SettingsStore;

// What the shown node has that is not yet written: to the on-line file (`file`, the picture
// `PrenSouJed(0)`) or to the module (`module`, the picture `PrenSouJed(1)`). The download
// button works while either is pending.
struct PendingChanges {
  bool file = false;
  bool module = false;
  bool any() const { return file || module; }
  // Shows the two pictures and enables the download button accordingly.
  void apply(QWidget* fileIndicator, QWidget* moduleIndicator, QWidget* downloadButton) const;
};

// The module editors: every registered panel gets the same loading, change-state, rebuild
// and download loops, so a new panel is one `add` line.
class EditorHost {
 public:
  // `root` holds every editor control (the change scan walks it); the header panel is the
  // first editor and drives the module address.
  EditorHost(QWidget* root, HeaderPanel* header, BusServices& bus);

  void add(ModuleEditor* editor);
  // A frame of a registered panel, shown while the shown model's panel set is `panelSet`.
  void addFrame(QWidget* frame, int panelSet);
  // A frame shown, after the panel set, whenever `editor` applies to the shown model.
  void addFrameWhileApplies(QWidget* frame, ModuleEditor* editor);
  // The registered frames of a panel set shown, every other one hidden (`NastavAktivni`).
  void showPanelSet(int panelSet);
  // The frames shown whenever their editor applies to the model.
  void showFramesFor(const std::string& model);
  const std::vector<ModuleEditor*>& editors() const { return editors_; }
  template <class Editor>
  Editor* find() const {
    for (ModuleEditor* e : editors_)
      if (auto* found = dynamic_cast<Editor*>(e)) return found;
    return nullptr;
  }
  HeaderPanel* header() const { return header_; }

  // Called after every edit (the window recomputes the pending changes).
  void setEditedHandler(std::function<void()> handler) { edited_ = std::move(handler); }

  // Shown values of a record in every editor that applies to its model (`Tag_ZTaguDoFramu`),
  // with the module address derived in mode 0 (shown only: no channel address changes) and the
  // on-line controls of a module on the bus.
  void show(const std::string& record, bool onBus);
  // Previous values (`Tag_KontrolaZmen`); false: the record is too short for its model.
  bool showPrevious(const std::string& record);
  // Empties every editor (`PrVymaz`).
  void clear();
  // As at start, when no module is shown any more (the tree was rebuilt): on-line states
  // ended, every editor emptied, previous values and change marks gone, no model shown (the
  // frames shown while their editor applies hidden).
  void reset();
  // The model of the record shown last.
  const std::string& shownModel() const { return shownModel_; }

  // Everything the editors show, as a download or a record rebuild encodes it. `stored` is
  // the shown node's record.
  ModuleEditorValues values(const std::string& stored) const;
  // The shown node's tag rebuilt from the editors; "" when the model has no rebuild (its
  // stored record stands); `lengthError` when the rebuilt record would not keep its length.
  std::string rebuiltTag(const std::string& tag, bool& lengthError) const;

  // Is a shown control of the shown model marked?
  bool anyMarked() const;
  // Removes every change mark (`SmazZmenu`).
  void clearMarks();

  void applyTexts();
  // The editors' window settings, read at start and written at the end; the user's folder.
  void loadSettings(SettingsStore& settings);
  void storeSettings(SettingsStore& settings) const;
  void setUserFilesFolder(const std::string& folder);
  void setAddressMode(int mode);
  int addressMode() const { return addressMode_; }
  // The shown module is left: on-line states end (also when the window closes).
  void leave();
  // One step of the one-second refresh of the shown editors.
  void tick();

  // The module address that follows from a record's channel addresses: (address of channel 1
  // - 1) / channels, and only when that module address gives back every channel address of
  // the record (DALI: of its groups switched on); "" otherwise, and for models without one.
  static QString derivedModuleAddress(const std::string& record);

 private:
  std::vector<ModuleEditor*> applying() const;
  void applyModuleAddress(int M);
  void reapplyModuleAddress();

  QWidget* root_;
  HeaderPanel* header_;
  BusServices& bus_;
  std::vector<ModuleEditor*> editors_;
  struct Frame {
    QWidget* frame;
    int panelSet;  // -1: shown while `editor` applies
    ModuleEditor* editor;
  };
  std::vector<Frame> frames_;
  std::function<void()> edited_;
  std::string shownModel_;
  int addressMode_ = 0;
  bool onBus_ = false;
};

}  // namespace orv

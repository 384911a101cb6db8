#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelRow.h"
#include "ModuleEditor.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/ModelTraits.h"
#include "tree/BusServices.h"

class QCheckBox;
class QGridLayout;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSlider;

namespace orv {

class AmplifierLevels;
class ClimateLevels;
class DaliInputLevels;
class DimmerLevels;
class LevelKind;

// The level rows: row 1 in the frame `StFr(1)`, row 2 in `StFr(2)`. One set of rows serves the
// dimmers, the analog output, the fluorescent dimmer, the amplifier controller (row 1 with its
// room and audio input lists), the climate controller (row 1 in degrees Celsius) and the two
// double-button inputs of the DALI gateway (each showing the block of the group assigned to it).
// The rows are the same for all (`LevelRow`); where the models differ the panel asks the kind of
// the loaded block (`LevelKind`).
//
// The panel owns both frames, named "StFr(1)" and "StFr(2)" (`frame(k)`), laid out one above
// the other. A window that places the frames itself takes them out of the panel (reparents
// them) and does not create frames of those names of its own, so each name exists once; the
// panel reaches its controls through pointers, never by name, so the move does not matter.
class LevelPanel : public QWidget, public ModuleEditor {
  Q_OBJECT
 public:
  explicit LevelPanel(QWidget* parent = nullptr);
  ~LevelPanel() override;
  // The bus and the shown module (none: on-line actions do nothing). When on-line dimming
  // opened a row on the module (the write was acknowledged), the minimum and maximum (0 and 99)
  // are stored into the block of the shown record: the row's channel, for a DALI input the
  // group the input shows.
  void setServices(BusServices* services) override { bus_ = services; }

  // `NastavAktivni` for the rows: 2 percent, 6 DALI inputs, 7 climate (slider ranges, ticks,
  // limit captions, which boxes and lists show); the enable boxes are hidden and set again.
  // Other numbers change nothing but the enable boxes.
  void setPanelSet(int set);
  int panelSet() const { return panelSet_; }

  // The rows of a record, decoded as the editor host decodes it: shown values
  // (`Tag_ZTaguDoFramu`) and previous values (`Tag_KontrolaZmen`).
  void load(const std::string& record);
  bool loadPrevious(const std::string& record);
  // Empties the rows (`PrVymaz`).
  void clear() override;
  // Language texts of labels, function lists and frame captions after a language switch.
  void retranslate();

  // What the encoders need.
  LevelRowValues values(int k) const;
  int room() const;   // amplifier room index 0-14
  int input() const;  // amplifier audio input index 0-3
  // The DALI gateway: the groups chosen in the assignment lists and the two input rows.
  DaliInputs daliInputs() const;
  // The rows the loaded model uses: 2 for two-channel models and the DALI inputs, else 1.
  int channelCount() const { return channels_; }
  const std::string& serial() const { return serial_; }

  // Module address in the per-module mode: one row M + 1, two rows 2M + k. Nothing for the
  // DALI inputs, whose addresses are those of groups (the group list takes the module address).
  void setModuleAddress(int M);
  void setAddress(int k, int address);
  // The addressing mode: address boxes editable and up-downs shown in mode 1.
  void setAddressMode(int mode) override;
  // On-line boxes exist only for modules on the bus with the bank as stored; a row's box is
  // enabled while the row is shown and its address equals its previous value and that is not
  // "0". The climate controller has no levels to dim: its box stays disabled.
  //
  // Checking a box runs the conflict check (text 88 and the box cleared on conflicts), then
  // opens the row on the module: minimum "00" (previous value "0") and maximum "99" (previous
  // value "99") are written with the row's encoder (`KodStm(k)`; the amplifier's `KodQVB` and,
  // for a DALI input, `KodStmQVF162` of the group it shows, so that room, input and the
  // group's input mark stay whole), the shown record stores them, and the kept minimum and maximum
  // are shown again, marked as changes to download. When the write is not acknowledged the
  // previous values stay as they were. While the box is checked every slider move of the row
  // sends the level frame through `sendFrame`. Unchecking the box (also leaving the module)
  // writes the minimum and maximum the module held back, and the shown record and the previous
  // values take them again; a new record loaded forgets the opening (a download wrote it).
  void setOnLineAllowed(bool allowed);
  bool onLine(int k) const;
  // One refresh of the level labels of the rows on line (the window's one-second timer):
  // "JINA?f", bank, address, STX; the label shows the number in characters 10 and 11 and " %".
  void refreshLevels();

  // ModuleEditor.
  bool appliesTo(const std::string& model) const override;
  void connectTo(const EditorSignals& notify) override;
  // Shown values (steps 6 to 9 of `Tag_ZTaguDoFramu`). Values of a model without level rows
  // only empty the rows.
  void showValues(const ModuleEditorValues& shown) override;
  // Previous values; false: "tag is short" (the rows before the short block keep the values
  // loaded).
  bool showPrevious(const ModuleEditorValues& previous) override;
  void collect(ModuleEditorValues& values, const std::string& stored) const override;
  void applyTexts() override { retranslate(); }
  void setOnLineAllowed(bool onBus, bool bankAsStored) override;
  void leave() override;
  void tick() override;
  QString changePrefix() const override { return "Stm"; }
  void setChannelAddresses(const std::vector<int>& addresses) override;

  QGroupBox* frame(int k) const { return row(k).frame; }
  QCheckBox* enableBox(int k) const { return row(k).enable; }
  QLineEdit* address(int k) const { return row(k).address; }
  QWidget* upDown(int k) const { return row(k).upDown; }
  QComboBox* function(int k) const { return row(k).function; }
  // Level j of row k: 0 minimum, 1 intermediate, 2 maximum.
  QLineEdit* level(int k, int j) const { return row(k).levels.at(j); }
  QSlider* slider(int k, int j) const { return row(k).sliders.at(j); }
  QLineEdit* shortFade(int k) const { return row(k).shortFade; }
  QLineEdit* longFade(int k) const { return row(k).longFade; }
  QLineEdit* name(int k) const { return row(k).name; }
  std::string nameBytes(int k) const;  // the name in Windows-1250, as the record holds it
  QCheckBox* onLineBox(int k) const { return row(k).onLine; }
  QLabel* levelLabel(int k) const { return row(k).levelLabel; }
  QComboBox* groupList(int k) const { return row(k).group; }
  // Label j (0-7, texts 10-17) of row k: `StPop(8(k-1)+j)`.
  QLabel* caption(int k, int j) const { return row(k).captions.at(j); }
  // The unit shown after the box of label j ("%", "s", "°C"); empty for labels without one.
  QLabel* unit(int k, int j) const { return row(k).units.at(j); }
  QComboBox* roomList() const;
  QComboBox* inputList() const;
  QLabel* roomPicture() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // A control was edited and marked; the window recomputes the change state (`Zmena`).
  void edited();
  // `StmEnb(k)` was clicked: the window applies the module address again.
  void enabledChanged(int k);

 private:
  static constexpr int kRows = 2;

  LevelRow& row(int k) const { return *rows_.at(k - 1); }
  void connectRow(int k);
  void setFrameTitles();
  // The two rows' grids take the same column widths, so that they line up column by column.
  void alignColumns();
  // The kind of block a model's rows show; the dimmer family's for models without level rows.
  LevelKind& kindOf(BlockKind kind) const;
  // Loading.
  void loadRow(int k, const LevelRowValues& values, const std::string& name);
  void resetOnLine(int k);
  // Handlers.
  void enableClicked(int k);
  void updateRowEnabled(int k);
  void addressChanged(int k);
  bool addressLeft(int k);
  void functionChanged(int k);
  void levelTyped(int k, int j);
  // The end of an entry in a level box (Enter or leaving it): the other levels are pushed.
  void levelEntered(int k, int j);
  void sliderMoved(int k, int j, int value);
  // Keeps the levels the row shows in order after level j of row k became `value`.
  void pushLevels(int k, int j, int value);
  void copyOnLineLevel(int k, int j);
  void shortFadeChanged(int k);
  // Keys and focus of the typed boxes of row k; true: the event is taken.
  bool filterRowEvent(int k, QObject* watched, QEvent* event);
  void markAll();
  void changed();
  // On-line dimming.
  void onLineToggled(int k, bool on);
  void openOnModule(int k);
  // Writes back the minimum and maximum the module held before the row was opened; when the
  // write fails the kept levels stay marked against 0 and 99.
  void closeOnModule(int k);
  // The write that opens row k on the module, and the record block it writes.
  std::string openingCommand(int k, int* block) const;
  void updateOnLineEnabled(int k);
  int bank() const;

  std::array<std::unique_ptr<LevelRow>, kRows> rows_;
  std::unique_ptr<DimmerLevels> dimmer_;
  std::unique_ptr<ClimateLevels> climate_;
  std::unique_ptr<AmplifierLevels> amplifier_;
  std::unique_ptr<DaliInputLevels> dali_;
  LevelKind* kind_ = nullptr;  // of the record loaded
  int panelSet_ = 2;
  int channels_ = 0;
  int addressMode_ = 0;
  bool onLineAllowed_ = false;
  bool loading_ = false;  // filling from a record: handlers only mark
  bool opening_ = false;  // on-line opening: the slider moves send nothing
  bool pushing_ = false;  // levels pushed by another: they push nothing in turn
  std::string serial_;
  std::string model_;
  BusServices* bus_ = nullptr;
};

}  // namespace orv

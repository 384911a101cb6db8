#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editors/ModuleEditor.h"
#include "records/DeviceRecord.h"
#include "records/Encoders.h"
#include "records/ModelTraits.h"
#include "startup/BusServices.h"

class QCheckBox;
class QGridLayout;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QSlider;

namespace orv {

// The level rows: row 1 in the frame `StFr(1)`, row 2 in `StFr(2)`. One set of rows serves the
// dimmers, the analog output, the fluorescent dimmer, the amplifier controller (row 1 with its
// room and audio input lists), the climate controller (row 1 in degrees Celsius) and the two
// double-button inputs of the DALI gateway (each showing the block of the group assigned to it).
//
// The panel owns both frames, named "StFr(1)" and "StFr(2)" (`frame(k)`), laid out one above
// the other. A window that places the frames itself takes them out of the panel (reparents
// them) and does not create frames of those names of its own, so each name exists once; the
// panel reaches its controls through pointers, never by name, so the move does not matter.
class LevelPanel : public QWidget, public ModuleEditor {
  Q_OBJECT
 public:
  explicit LevelPanel(QWidget* parent = nullptr);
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

  QGroupBox* frame(int k) const { return rows_.at(k - 1).frame; }
  QCheckBox* enableBox(int k) const { return rows_.at(k - 1).enable; }
  QLineEdit* address(int k) const { return rows_.at(k - 1).address; }
  QWidget* upDown(int k) const { return rows_.at(k - 1).upDown; }
  QComboBox* function(int k) const { return rows_.at(k - 1).function; }
  // Level j of row k: 0 minimum, 1 intermediate, 2 maximum.
  QLineEdit* level(int k, int j) const { return rows_.at(k - 1).levels.at(j); }
  QSlider* slider(int k, int j) const { return rows_.at(k - 1).sliders.at(j); }
  QLineEdit* shortFade(int k) const { return rows_.at(k - 1).shortFade; }
  QLineEdit* longFade(int k) const { return rows_.at(k - 1).longFade; }
  QLineEdit* name(int k) const { return rows_.at(k - 1).name; }
  std::string nameBytes(int k) const;  // the name in Windows-1250, as the record holds it
  QCheckBox* onLineBox(int k) const { return rows_.at(k - 1).onLine; }
  QLabel* levelLabel(int k) const { return rows_.at(k - 1).levelLabel; }
  QComboBox* groupList(int k) const { return rows_.at(k - 1).group; }
  // Label j (0-7, texts 10-17) of row k: `StPop(8(k-1)+j)`.
  QLabel* caption(int k, int j) const { return rows_.at(k - 1).captions.at(j); }
  // The unit shown after the box of label j ("%", "s", "°C"); empty for labels without one.
  QLabel* unit(int k, int j) const { return rows_.at(k - 1).units.at(j); }
  QComboBox* roomList() const { return roomList_; }
  QComboBox* inputList() const { return inputList_; }
  QLabel* roomPicture() const { return roomPicture_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // A control was edited and marked; the window recomputes the change state (`Zmena`).
  void edited();
  // `StmEnb(k)` was clicked: the window applies the module address again.
  void enabledChanged(int k);

 private:
  struct Row {
    QGroupBox* frame = nullptr;          // StFr(k)
    QCheckBox* enable = nullptr;         // StmEnb(k)
    QLineEdit* address = nullptr;        // StmAdr(k)
    QWidget* upDown = nullptr;           // UpStr(k)
    QComboBox* function = nullptr;       // StmFun(k)
    std::array<QLineEdit*, 3> levels{};  // StmMIM(3k-2..3k)
    std::array<QSlider*, 3> sliders{};   // StSlid(3k-2..3k)
    QLineEdit* shortFade = nullptr;      // StmCas1(k)
    QLineEdit* longFade = nullptr;       // StmCas2(k)
    QLineEdit* name = nullptr;           // StmNaz(k)
    QCheckBox* onLine = nullptr;         // onStmivac(k-1)
    QLabel* levelLabel = nullptr;        // onStmivacStav(k-1)
    QComboBox* group = nullptr;          // StmPriraditAdresa(k)
    std::array<QLabel*, 8> captions{};   // StPop(8(k-1)+0..7)
    std::array<QLabel*, 8> units{};      // the unit the text of caption j ends with
    QGridLayout* grid = nullptr;
    int drivingLevel = -1;     // the level box whose typing moves its slider
    bool opened = false;       // on line: the module holds minimum 0, maximum 99
    QString heldMin, heldMax;  // what it held before, written back off line
  };
  static constexpr int kRows = 2;

  void buildRow(int k);
  void buildAmplifier();
  void setFrameTitles();
  // Shows a label text: the words in the label, a unit after a run of spaces after the box.
  void setCaption(int k, int j, const QString& text);
  // The two rows' grids take the same column widths, so that they line up column by column.
  void alignColumns();
  void fillFunctions(int k, const std::vector<FunctionChoice>& choices);
  void StmFunNastav(int k, int code);
  int functionCode(int k) const;
  // Loading.
  void loadRow(int k, const LevelRowValues& values, const std::string& name);
  void loadPreviousRow(int k, const LevelRowValues& values, const std::string& name, bool climate);
  void showRow(int k, bool shown);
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
  bool levelShown(int k, int j) const;
  void copyOnLineLevel(int k, int j);
  bool shortFadeKey(int k, QKeyEvent* e);
  void shortFadeChanged(int k);
  void shortFadeLeft(int k);
  void roomChanged();
  // Marks.
  void markEnable(int k);
  void markFunction(int k);
  static void markListByIndex(QComboBox* list);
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

  std::array<Row, kRows> rows_;
  QComboBox* roomList_ = nullptr;   // StmComboQVBAdresaZesilovace
  QComboBox* inputList_ = nullptr;  // StmComboQVBVstupZesilovace
  QLabel* roomPicture_ = nullptr;   // PictureQVBAdresaZesilovace
  QLabel* roomCaption_ = nullptr;   // "Room:"
  QLabel* inputCaption_ = nullptr;  // StPop(26) "Audio input:"
  QWidget* amplifier_ = nullptr;    // the amplifier lists and their captions
  int panelSet_ = 2;
  int channels_ = 0;
  BlockKind blockKind_ = BlockKind::None;  // of the record loaded
  int addressMode_ = 0;
  bool onLineAllowed_ = false;
  bool loading_ = false;  // filling from a record: handlers only mark
  bool opening_ = false;  // on-line opening: the slider moves send nothing
  bool pushing_ = false;  // levels pushed by another: they push nothing in turn
  std::string serial_;
  std::string model_;
  DaliInputGroups loadedGroups_;
  BusServices* bus_ = nullptr;
};

}  // namespace orv

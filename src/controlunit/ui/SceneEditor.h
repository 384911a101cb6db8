#pragma once

#include <QGroupBox>
#include <QValidator>
#include <array>
#include <functional>
#include <string>

#include "controlunit/CueRow.h"
#include "controlunit/KeyArea.h"
#include "controlunit/SceneEdits.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace orv {

// Accepts only the characters of a box's filter as they are typed; a comma typed into a box
// that takes a period becomes a period.
class KeyCharacterFilter : public QValidator {
 public:
  KeyCharacterFilter(QString accepted, QChar commaBecomes, QObject* parent)
      : QValidator(parent), accepted_(std::move(accepted)), commaBecomes_(commaBecomes) {}
  State validate(QString& input, int& pos) const override;

 private:
  QString accepted_;
  QChar commaBecomes_;
};
// Digits only; digits and `extra`.
void acceptDigits(QLineEdit* box, int maxLength);
void acceptDigitsAnd(QLineEdit* box, QChar extra, int maxLength, QChar commaBecomes = {});

// The edit frame `OVLFrEdit` of the key panel: one cue row's type, target and parameter. Each
// edit writes the row's cells through the host, which re-encodes the key area at once. While
// the frame is filled from a row (`EditFillGuard`) the handlers only show; they write nothing.
class SceneEditor : public QGroupBox {
  Q_OBJECT
 public:
  struct Host {
    std::function<CueListItem()> row;                // the selected row
    std::function<void(const CueListItem&)> commit;  // stores it and re-encodes the key
    // `NajdiJmeno` for the row: bank, address, type entry, the number of the parameter cell.
    std::function<std::string(int, int, int, int)> name;
  };

  explicit SceneEditor(QWidget* parent = nullptr);
  void setHost(Host host) { host_ = std::move(host); }
  // Scene numbers up to the unit's keys; wait times with the locale's separator.
  void setShape(const KeyAreaShape& shape, char decimalSeparator);

  // Opens the frame on the selected row, caption "Cue " and its number.
  void open(int rowNumber);
  // "Close": releases "Set" and hides the frame.
  void close();
  bool filling() const { return filling_; }

  // "Set" (`OVLUka`): picking the row's target in the device tree.
  QPushButton* setButton() const { return set_; }
  bool picking() const;
  void releaseSet();
  // A module clicked while "Set" is down: its bank, its row type and a unit's address.
  void takeModule(const TargetMenu& module);
  // An entry of the module's popup: the channel address, a key or an IR list entry; then the
  // name is looked up and "Set" is released.
  void takeEntry(const TargetEntry& entry);
  // Bank and address boxes into the row, then the type change (the release of "Set").
  void applyTargetBoxes();

  // Captions after the language data.
  void applyTexts();

  // The on-line check box goes off (another key shown).
  void clearOnLine();
  bool onLine() const;
  // The bank and address boxes as typed, and the IR box's number (the live-test frames).
  std::string bankText() const;
  int address() const;
  int irCommand() const;
  // The cover frame over the edit fields while the whole scene is replayed.
  void setCovered(bool covered);

 signals:
  // "Set" pressed or released by the user or by the frame.
  void setToggled(bool down);
  // "TEST" of an IR row.
  void irTestClicked();
  // "On-line" ticked: the whole scene is to be replayed.
  void onLineTicked();
  // A dimmer or relay row changed while on line: its frame is to be sent.
  void playRow();

 private:
  struct FillGuard;
  void build();
  void typeChanged();
  // The parameter box of the row's type (or the key-enable text) into cell 3.
  void writeParameter(CueListItem& row) const;
  void lookUpName(CueListItem& row) const;
  void commit(const CueListItem& row);
  // A box released by the user: its cell, the name where it names the target, re-encoding.
  void bankEdited();
  void addressEdited();
  void levelEdited();
  void sliderMoved(int value);
  void relaySecondsEdited();
  void relayOptionChosen();
  void irEdited();
  void waitEdited();
  void sceneEdited();
  void keyStateClicked();
  int typeEntry() const;
  int number(const QLineEdit* box) const;

  Host host_;
  KeyAreaShape shape_;
  char separator_ = ',';
  bool filling_ = false;     // `EditFillGuard`
  bool targetShown_ = true;  // bank and address boxes shown (every type but wait)

  QComboBox* type_ = nullptr;
  QLabel* bankCaption_ = nullptr;
  QLabel* addressCaption_ = nullptr;
  QLineEdit* bank_ = nullptr;
  QLineEdit* address_ = nullptr;
  QPushButton* set_ = nullptr;
  QPushButton* key_ = nullptr;
  QCheckBox* keyState_ = nullptr;
  std::array<QGroupBox*, 5> frames_{};
  QLabel* levelCaption_ = nullptr;
  QLineEdit* level_ = nullptr;
  QSlider* slider_ = nullptr;
  std::array<QRadioButton*, 3> relayOptions_{};
  QLineEdit* seconds_ = nullptr;
  QLineEdit* ir_ = nullptr;
  QPushButton* irTest_ = nullptr;
  QLineEdit* wait_ = nullptr;
  QLineEdit* scene_ = nullptr;
  QCheckBox* onLine_ = nullptr;
  QLabel* cover_ = nullptr;
  QPushButton* close_ = nullptr;
  int rowShown_ = 0;  // the row the frame shows, for its caption
};

}  // namespace orv

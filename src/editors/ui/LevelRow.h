#pragma once

#include <QString>
#include <array>
#include <string>
#include <vector>

#include "records/Encoders.h"
#include "records/ModelTraits.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QSlider;
class QWidget;

namespace orv {

// One level row, the frame `StFr(k)` with its controls: every kind of level block shows the same
// row, so its controls are built here once. The row knows its own controls (captions, which boxes
// its function shows, marks, loading and reading its values); what a row does on the bus and
// between rows is the panel's.
struct LevelRow {
  // Label positions within a row (j of `StPop(8(k-1)+j)`).
  static constexpr int kCapAddress = 0;
  static constexpr int kCapName = 1;
  static constexpr int kCapMinimum = 2;
  static constexpr int kCapInter = 3;
  static constexpr int kCapShortFade = 5;
  static constexpr int kCapLongFade = 6;
  static constexpr int kCapFunction = 7;
  // Level j of a row.
  static constexpr int kMin = 0;
  static constexpr int kInter = 1;
  static constexpr int kMax = 2;
  static constexpr int kMaxAddress = 32;

  // Builds row k in a new frame of `parent`; `filter` watches the typed boxes (address, fades,
  // levels).
  LevelRow(int k, QWidget* parent, QObject* filter);

  // Shows a label text: the words in the label, a unit after a run of spaces after the box.
  void setCaption(int j, const QString& text);
  // The function list's entries in the current language.
  void retranslateFunctions();
  void fillFunctions(const std::vector<FunctionChoice>& choices);
  // `StmFunNastav`: selects the entry of a code; an unknown code leaves the list as it is.
  void StmFunNastav(int code);
  int functionCode() const;
  // The boxes the chosen function uses are shown, the others hidden.
  void showFunctionBoxes();
  bool levelShown(int j) const;
  // The enable box and the address in the addressing mode; `dali`: the groups are switched in
  // the group list.
  void updateEnabled(bool perChannel, bool dali);

  // Empties the boxes and the marks; what is loaded next is what the module holds.
  void clear();
  // The levels, fades and name of a record (enable, address and function are the panel's to
  // load, as their handlers reach beyond the row). The climate row has no intermediate level
  // and no fades.
  void load(const LevelRowValues& values, const std::string& name, bool climate);
  // The previous values in the text form the marks compare: "1"/"0" for the enable box, the
  // function's item data, numbers as the record holds them, the short fade as shown. The climate
  // row's intermediate level and fades stay empty.
  void loadPrevious(const LevelRowValues& values, const std::string& name, bool climate);
  LevelRowValues values() const;

  // Marks against the previous values.
  void markEnable();
  void markFunction();
  void markGroup();
  void markAll();

  // The short fade's typing: true when the key is taken (not a digit, or a separator the row
  // inserted or dropped itself).
  bool shortFadeKey(QKeyEvent* e);
  // A short fade beyond 99.9 s: the box is emptied (true).
  bool shortFadeTooLong();
  // Leaving the short fade shows it rounded to tenths.
  void shortFadeLeft();

  // The shown times and fades with the user's decimal separator.
  static NumberFormat shownFormat();
  static bool typesCharacter(const QKeyEvent* e);

  int k = 0;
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

 private:
  void buildCaptions();
  void buildAddressLine();
  void buildFunctionAndFades();
  void buildLevels();
  void buildOnLine();
  QHBoxLayout* boxWithUnit(QWidget* box, int j);
  // The boxes whose marks compare their text.
  std::array<QWidget*, 7> textBoxes() const;
};

}  // namespace orv

#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "ModuleEditor.h"
#include "records/Encoders.h"
#include "tree/BusServices.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QIcon;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace orv {

// The relay panel `ReFr`: six rows of the relay module (address, function, time and unit, pairing,
// name, on-line state). Every control carries its previous value and change mark; the panel
// tells the window after each edit (`edited`) so that the window recomputes the change state.
class RelayPanel : public QWidget, public ModuleEditor {
  Q_OBJECT
 public:
  explicit RelayPanel(QWidget* parent = nullptr);
  // The bus and the shown module (none: on-line actions do nothing).
  void setServices(BusServices* services) override { bus_ = services; }

  // The six rows of a record, decoded as the editor host decodes it: shown values
  // (`Tag_ZTaguDoFramu`) and previous values (`Tag_KontrolaZmen`; false: "tag is short").
  void load(const std::string& record);
  bool loadPrevious(const std::string& record);
  // Empties the rows (`PrVymaz`).
  void clear() override;

  // What the encoders need of row k (1 to 6).
  RelayRowValues values(int k) const;
  bool firmware111() const { return firmware111_; }

  // The module address of the header sets the six channel addresses: M x 6 + k.
  void setModuleAddress(int M);
  // The addressing mode: channel address boxes enabled and their up-downs shown in mode 1.
  void setAddressMode(int mode) override;
  // On-line controls exist only for modules on the bus; a changed bank disables them.
  void setOnLineAllowed(bool allowed);
  bool onLine() const;
  // One refresh of the state column (the window's one-second timer).
  void refreshStates();

  // ModuleEditor.
  bool appliesTo(const std::string& model) const override;
  void connectTo(const EditorSignals& notify) override;
  void showValues(const ModuleEditorValues& shown) override;
  bool showPrevious(const ModuleEditorValues& previous) override;
  void collect(ModuleEditorValues& values, const std::string& stored) const override;
  void applyTexts() override;
  void setOnLineAllowed(bool onBus, bool bankAsStored) override;
  void tick() override;
  QString changePrefix() const override { return "Rel"; }
  void setChannelAddresses(const std::vector<int>& addresses) override;

  QLineEdit* address(int k) const { return rows_.at(k - 1).address; }
  QComboBox* function(int k) const { return rows_.at(k - 1).function; }
  QLineEdit* time(int k) const { return rows_.at(k - 1).time; }
  QComboBox* unit(int k) const { return rows_.at(k - 1).unit; }
  QLabel* pairing(int k) const { return rows_.at(k - 1).pairing; }
  QLabel* number(int k) const { return rows_.at(k - 1).number; }
  QLineEdit* name(int k) const { return rows_.at(k - 1).name; }
  QToolButton* state(int k) const { return rows_.at(k - 1).state; }
  QCheckBox* onLineBox() const { return onLine_; }
  // The headings over the time and label columns (the words of `RePop(0)`'s text after the first).
  QLabel* timeHeading() const { return timeHeading_; }
  QLabel* nameHeading() const { return nameHeading_; }

  // Entry 0 to 15 of the classic 16-colour palette (row numbers of pairs).
  static QColor classicColour(int entry);
  // The decimal separator of shown times: the user's number settings.
  static NumberFormat numberFormat();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // A control was edited and marked; the window recomputes the change state (`Zmena`).
  void edited();

 private:
  struct Row {
    QLabel* number = nullptr;       // ReCis(k)
    QLabel* pairing = nullptr;      // RelPar(k)
    QLineEdit* address = nullptr;   // RelAdr(k)
    QWidget* upDown = nullptr;      // UpRel(k)
    QComboBox* function = nullptr;  // RelFun(k)
    QLineEdit* time = nullptr;      // RelCas(k)
    QComboBox* unit = nullptr;      // RelComboReleVyberHhMmSs(k)
    QLineEdit* name = nullptr;      // RelNaz(k)
    QToolButton* state = nullptr;   // onRelStav(k)
    int shownFunction = -1;         // the function the row was last set up for
    int shownUnit = 0;              // the unit the time text is written in
  };
  static constexpr int kRows = 6;
  // Grid columns.
  static constexpr int kColNumber = 0;
  static constexpr int kColPairing = 1;
  static constexpr int kColAddress = 2;
  static constexpr int kColFunction = 3;
  static constexpr int kColTime = 4;
  static constexpr int kColUnit = 5;
  static constexpr int kColName = 6;
  static constexpr int kColState = 7;

  void buildRow(QGridLayout* grid, int k, const QIcon& statePicture);
  void buildRowNumber(QGridLayout* grid, int k);
  void buildRowAddress(QGridLayout* grid, int k);
  void buildRowFunction(QGridLayout* grid, int k);
  void buildRowName(QGridLayout* grid, int k, const QIcon& statePicture);
  void connectRow(int k);
  // Loading: the controls of row k from values, and their previous values.
  void showRow(int k, const RelayRowValues& values);
  void showPreviousRow(int k, const RelayRowValues& values, const std::string& timeDigits);
  // Addresses.
  bool neverConfigured() const;
  void addressChanged(int k);
  bool addressLeft(int k);
  void updateStateEnabled(int k);
  // Functions and pairing.
  void functionChanged(int k);
  void dissolvePair(int k);
  void makePair(int k, int j);
  void setPairing(int k, const QString& text);
  void setNumberColour(int k, std::optional<QColor> colour);  // none: the button face
  void setTimeVisible(int k, bool visible);
  // Time and unit.
  char separator(int k) const;
  bool timeKey(int k, QKeyEvent* e);
  void convertTime(int k);
  void unitChanged(int k);
  // Change marks.
  static void markListByIndex(QComboBox* list);
  void markFunction(int k);
  void markUnit(int k);
  void markTime(int k);
  void markAll();
  // On-line mode.
  void setStateColumnVisible(bool visible);
  void onLineToggled(bool on);
  int bank() const;
  void switchRelay(int k, bool down);

  std::array<Row, kRows> rows_;
  QCheckBox* onLine_ = nullptr;  // onRele
  QLabel* timeHeading_ = nullptr;
  QLabel* nameHeading_ = nullptr;
  bool firmware111_ = true;
  bool loading_ = false;  // filling from a record: handlers only mark
  BusServices* bus_ = nullptr;
};

}  // namespace orv

#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "ModuleEditor.h"
#include "records/ChannelCodecs.h"
#include "records/ModuleValues.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace orv {

// The DALI group list `StFr(3)` of the DALI gateway: 15 groups, each switched on or off, with its
// address (0 to 32) and name. The rows lie two groups side by side on an inner widget
// (`stFrScroluje`) that scrolls vertically; its bar `stFrScroll` shows only when the rows do not
// fit. Every control carries its previous value and change mark like the other panels.
//
// Groups 3 to 15 use the window's names (`StmEnb(g)`, `StmAdr(g)`, `UpStr(g)`, `StmNaz(g)`).
// Names 1 and 2 belong to the level rows, so groups 1 and 2 are named `StmEnbGroup(g)` and so
// on; the level rows of the two inputs show function, levels and fades of the assigned groups.
class DaliGroupPanel : public QWidget, public ModuleEditor {
  Q_OBJECT
 public:
  static constexpr int kGroups = 15;
  static constexpr int kMaxAddress = 32;

  explicit DaliGroupPanel(QWidget* parent = nullptr);

  // The 15 groups of a record, decoded as the editor host decodes it: shown and previous
  // values.
  void load(const std::string& record);
  bool loadPrevious(const std::string& record);
  // Empties the addresses and names (`PrVymaz`).
  void clear() override;

  int enabledCount() const;
  std::vector<int> enabledGroups() const;
  // The module address applied: the enabled groups get these addresses in group order.
  void setAddresses(const std::vector<int>& addressesOfEnabledGroups);
  // Addressing mode 1 (per channel) makes the address boxes of enabled groups editable and
  // shows the up-downs; mode 0 derives them from the module address.
  void setAddressMode(int mode) override;
  int addressMode() const { return addressMode_; }
  // The DALI configuration button works only for a module on the bus.
  void setConfigureAllowed(bool allowed);
  // Headings and the button caption in the current language.
  void applyTexts() override;

  // What the encoders need of group g (1 to 15).
  int address(int g) const;
  bool enabled(int g) const;
  QString name(int g) const;
  std::string nameBytes(int g) const;  // Windows-1250, as the record holds it

  // ModuleEditor.
  bool appliesTo(const std::string& model) const override;
  void connectTo(const EditorSignals& notify) override;
  // Shown values of the 15 groups: enabled state, address without its flag, name.
  void showValues(const ModuleEditorValues& shown) override;
  // Previous values of the same fields ("1"/"0", address, name); false: "tag is short" (the
  // groups after the short block keep their old previous values).
  bool showPrevious(const ModuleEditorValues& previous) override;
  void collect(ModuleEditorValues& values, const std::string& stored) const override;
  void setOnLineAllowed(bool onBus, bool bankAsStored) override;
  QString changePrefix() const override { return "Stm"; }
  int addressedChannels() const override { return enabledCount(); }
  void setChannelAddresses(const std::vector<int>& addresses) override { setAddresses(addresses); }

  QCheckBox* enableBox(int g) const { return rows_.at(g - 1).enable; }
  QLineEdit* addressBox(int g) const { return rows_.at(g - 1).address; }
  QWidget* upDown(int g) const { return rows_.at(g - 1).upDown; }
  QLineEdit* nameBox(int g) const { return rows_.at(g - 1).name; }
  QScrollBar* scrollBar() const;
  QPushButton* configureButton() const { return configure_; }

 signals:
  // A control was edited and marked; the window recomputes the change state.
  void edited();
  // A group was switched on or off; the window applies the module address again.
  void enabledChanged();
  // "Configure DALI" was pressed.
  void configureRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QCheckBox* enable = nullptr;   // StmEnb(g)
    QLineEdit* address = nullptr;  // StmAdr(g)
    QWidget* upDown = nullptr;     // UpStr(g)
    QLineEdit* name = nullptr;     // StmNaz(g)
  };
  static constexpr int kColumnsPerGroup = 4;  // enable, address, up-down, name
  static constexpr int kHeadingRows = 1;

  Row makeOwnRow(int g);
  void showGroup(int g, const DaliGroupValues& group);
  void placeRow(int g);
  void connectRow(int g);
  void enableClicked(int g);
  void addressChanged(int g);
  void addressLeft(int g);
  void updateRowState(int g);
  void markEnable(int g);
  void markAll();

  std::array<Row, kGroups> rows_;
  QGridLayout* grid_ = nullptr;
  QWidget* inner_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  std::array<QLabel*, 2> headings_{};  // StPop(27), StPop(28)
  QPushButton* configure_ = nullptr;
  int addressMode_ = 0;
  bool loading_ = false;  // filling from a record: handlers only mark
};

}  // namespace orv

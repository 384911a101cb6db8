#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "ModuleEditor.h"
#include "records/Encoders.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

namespace orv {
class UpDown;
}

namespace orv {

// The module header `Ram`: serial number and firmware (read only), bank, filter and long press
// sliders with their millisecond labels, the module address of the per-module addressing mode
// and the DALI power option.
class HeaderPanel : public QWidget, public ModuleEditor {
  Q_OBJECT
 public:
  explicit HeaderPanel(QWidget* parent = nullptr);

  QLineEdit* bank() const { return bank_; }                    // Textaa
  QLineEdit* address() const { return address_; }              // Texa
  UpDown* addressUpDown() const { return addressUpDown_; }     // Posuva
  QLabel* prefix() const { return prefix_; }                   // VcD
  QLabel* serial() const { return serial_; }                   // VC
  QLabel* firmware() const { return firmware_; }               // CF
  QSlider* slider(int k) const { return sliders_.at(k - 1); }  // Posuv(k)
  QLabel* milliseconds(int k) const { return ms_.at(k - 1); }  // Text(k)
  QCheckBox* daliPower() const { return daliPower_; }          // StmCheckQVFNapajeniDALI
  QLineEdit* bootScene() const { return bootScene_; }          // OvlBoot
  QLineEdit* unitAddress() const { return unitAddress_; }      // OvlAdrZar

  // The flags character of an on-line control unit's header answer: bit 0 and bit 1 show
  // texts 140 and 141 in the labels `OVLtest(0)` ("Display:") and `OVLtest(1)` ("Timing:");
  // 0 empties them.
  void showUnitFlags(int flags);

  // Empties the module address, the bank, the serial number and its catalogue prefix
  // (`PrVymaz`).
  void clear() override;
  HeaderValues values() const;

  void setAddressRange(int maximum);
  int addressRange() const;
  // Shows the module address and its label only in addressing mode 0.
  void setAddressMode(int mode) override;
  // Shows a module address derived from a record, marked against its previous value; the
  // channel addresses stay as they are (only an edit of the box applies it to them).
  void setModuleAddress(const QString& text);

  // ModuleEditor.
  bool appliesTo(const std::string& model) const override;
  void connectTo(const EditorSignals& notify) override;
  // Serial number, firmware, bank, sliders and the DALI power option.
  void showValues(const ModuleEditorValues& shown) override;
  // Previous values of bank, DALI power and millisecond labels, when the header is whole.
  bool showPrevious(const ModuleEditorValues& previous) override;
  void collect(ModuleEditorValues& values, const std::string& stored) const override;
  void applyTexts() override;
  QString changePrefix() const override { return "Text"; }

 signals:
  // A control was edited and marked; the window recomputes the change state.
  void edited();
  // The module address changed to M while it is shown: the channel addresses follow.
  void moduleAddressChanged(int M);
  // The bank changed; `unchanged` tells whether it equals its previous value again.
  void bankChanged(bool unchanged);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void bankEdited();
  void addressEdited();
  void sliderMoved(int k);
  void buildUnitBox(QGridLayout* grid);
  void buildLabels(QGridLayout* grid);
  void buildBank(QGridLayout* grid);
  void buildSliders(QGridLayout* grid);
  void buildSerial(QGridLayout* grid);
  void buildAddress(QGridLayout* grid);

  QLineEdit* bank_ = nullptr;
  UpDown* bankUpDown_ = nullptr;
  QLineEdit* address_ = nullptr;
  UpDown* addressUpDown_ = nullptr;
  QLabel* addressLabel_ = nullptr;
  QLabel* prefix_ = nullptr;
  QLabel* serial_ = nullptr;
  QLabel* firmware_ = nullptr;
  std::array<QSlider*, 2> sliders_{};
  std::array<QLabel*, 2> ms_{};
  QCheckBox* daliPower_ = nullptr;
  // The control unit's settings line `OVLBootPoz`.
  QWidget* unitBox_ = nullptr;
  QLineEdit* bootScene_ = nullptr;
  QLineEdit* unitAddress_ = nullptr;
  std::array<QLabel*, 2> unitFlags_{};
  bool loading_ = false;
};

// Only digits and backspace reach a numeric box; other keys are dropped.
bool isNumericKeyAllowed(int key, const QString& text);

}  // namespace orv

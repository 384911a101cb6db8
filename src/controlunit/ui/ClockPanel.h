#pragma once

#include <QGroupBox>
#include <functional>
#include <optional>
#include <string>

#include "controlunit/UnitClock.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace orv {

class BusServices;

// The clock frame `OVLNasCas` of the key panel: the unit's time `OVLcasJ` beside the PC's
// `OVLcasPC`, read on opening and every 200 ms while open (`OVLCasTim`); "Synchronize" sends
// the PC's time, "OK" a typed one; the daylight-saving box `OvlCasLetni` with its change mark.
// The key panel's "Set time" button `OVLcas` opens it (open()) and turns red while the unit's
// clock is unreadable or more than a minute from the PC's.
class ClockPanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit ClockPanel(QWidget* parent = nullptr);

  void setServices(BusServices* bus) { bus_ = bus; }
  // The shown unit's serial number.
  void setUnit(const std::string& serial) { serial_ = serial; }
  // The button coloured red by the ticks (`OVLcas`); may be none.
  void setSetTimeButton(QAbstractButton* button) { setTimeButton_ = button; }
  // The PC's time; tests fix it.
  void setPcClock(std::function<ClockTime()> now) { pcNow_ = std::move(now); }

  // The click of `OVLcas`: reads the clock once, starts the timer, shows the frame.
  void open();
  // The click of `OVLNasZav`: stops the timer and hides the frame.
  void closeFrame();
  // The tick of `OVLCasTim`; also run once when a unit on the bus is loaded.
  void tick();
  // The click of `OVLNasSyn`.
  void synchronize();
  // The click of `OVLNasZaOK`: text 134 in a message box for a text that is not a date and
  // time, else the typed time is sent.
  void sendTyped();

  // The daylight-saving switch as loaded (`on` shown, `previous` the record's value).
  void loadDaylightSaving(bool on, bool previous);
  bool daylightSaving() const;

  bool setTimeRed() const { return red_; }
  bool timerRunning() const;

 signals:
  // The daylight-saving box was clicked: the change state is to be recomputed.
  void daylightSavingChanged();

 private:
  void markDaylightSaving();
  void readUnit();
  void showRed(bool red);

  BusServices* bus_ = nullptr;
  std::string serial_;
  QAbstractButton* setTimeButton_ = nullptr;
  std::function<ClockTime()> pcNow_;
  QLabel* unitTime_ = nullptr;
  QLabel* pcTime_ = nullptr;
  QCheckBox* daylight_ = nullptr;
  QLineEdit* typed_ = nullptr;
  QPushButton* typedOk_ = nullptr;
  QPushButton* synchronize_ = nullptr;
  QPushButton* close_ = nullptr;
  QTimer* timer_ = nullptr;
  std::optional<ClockTime> unit_;
  bool red_ = false;
};

}  // namespace orv

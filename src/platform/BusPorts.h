#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/Clock.h"
#include "link/InProcessBus.h"
#include "link/Transport.h"
#include "platform/SerialPortNames.h"

namespace orv {
class SerialTransport;

// The ports the program can talk through: serial ports 1 to 8, a serial device named by its
// path (any device: a USB adapter, a pseudo-terminal) and the built-in simulated bus, made by
// the factory whoever builds the session hands in (without one the simulated port cannot be
// opened). One of them is open at a time.
//
// The link always talks through transport(), which stays the same object: it passes every
// operation to the open port, and with no port open it is a silent line (nothing goes out,
// nothing comes back, a wait lasts until its deadline), so a missing port looks like an empty
// bus. A port that goes away while open (the adapter pulled out, the simulated port closed)
// is reported once: the operation that meets the loss fails, the port is closed, and from then
// on the line is silent until a port is opened again.
class BusPorts {
 public:
  static constexpr int kSimulatedPort = 9;
  static constexpr int kDevicePort = 10;  // the device set by setDevice
  static constexpr const char* kDemoInstallation = "demo.zar";

  explicit BusPorts(Clock& clock);
  ~BusPorts();

  // How the simulated bus is made from its installation file.
  void setSimulatedBusFactory(InProcessBusFactory factory) { simFactory_ = std::move(factory); }
  // The installation the simulated bus loads (empty: the demo installation beside the program).
  void setSimulatedInstallation(const QString& file) { installation_ = file; }
  // The program's folder, where the demo installation lies (default: the running program's).
  void setProgramFolder(const QString& folder) { programFolder_ = folder; }
  // Replaces how serial ports are probed (tests).
  void setSerialProbe(std::function<bool(int)> probe) { probe_ = std::move(probe); }
  // Replaces the system's list of serial devices (tests).
  void setDeviceList(std::function<QList<SerialDevice>()> list) { deviceList_ = std::move(list); }
  // Where the setting "Nastaveni/Com<n>" that names a port's device is read (default: none).
  void setSettingLookup(SettingLookup lookup) { settingLookup_ = std::move(lookup); }
  // The device that kDevicePort opens; empty: none.
  void setDevice(const QString& path) { device_ = path; }
  const QString& device() const { return device_; }

  // Takes the system's serial devices anew and numbers them (start-up and reload do this before
  // probing; until then the numbers come from the first look).
  void refreshDevices();
  // The device port n opens: a numbered port's device, the set device; empty for the
  // simulated bus and a numbered port without a device.
  QString devicePath(int n);
  // How the port menu names port n: the device's name with its description.
  QString menuText(int n);

  // Can port n be opened? (It is opened and closed again at once.)
  bool probe(int n);

  struct OpenError {
    int number = 0;
    std::string description;
  };
  // Opens port n, closing the open one first. Nothing on success.
  std::optional<OpenError> open(int n);
  void close();
  bool isOpen() const { return current_ != 0; }
  int current() const { return current_; }
  // The port that was lost while open (0: none since the last open).
  int lost() const { return lost_; }
  // The link's transport; never null (see above).
  Transport* transport();
  // The simulated bus while it is the open port, as the type its factory made (nullptr when
  // it is not open or of another type).
  template <class Bus = InProcessBus>
  Bus* simulatedBus() {
    return current_ == kSimulatedPort ? dynamic_cast<Bus*>(simBus_.get()) : nullptr;
  }

  void setParityCheck(bool on);
  void setLineEventHandler(std::function<void(const std::string&)> handler);

 private:
  class Line;
  friend class Line;

  // The open port's own transport, nullptr with none.
  Transport* openTransport();
  // After a refused operation: has the open port gone away?
  bool openPortGone() const;
  // Closes the port that went away; the description of the fault to report.
  std::string loseOpenPort(const std::string& description);
  void ensureDevices();

  Clock& clock_;
  QString installation_;
  QString programFolder_;
  std::function<bool(int)> probe_;
  std::function<QList<SerialDevice>()> deviceList_;
  SettingLookup settingLookup_;
  QString device_;
  bool devicesKnown_ = false;
  QList<SerialDevice> systemDevices_;
  QStringList portDevices_;  // ports 1 to 8
  std::unique_ptr<SerialTransport> serial_;
  InProcessBusFactory simFactory_;
  std::unique_ptr<InProcessBus> simBus_;
  std::string simFile_;  // the installation the simulated bus was loaded from
  std::unique_ptr<Transport> simTransport_;
  std::unique_ptr<Line> line_;
  int current_ = 0;
  int lost_ = 0;
  bool parityCheck_ = true;
  std::function<void(const std::string&)> lineEvent_;
};

}  // namespace orv

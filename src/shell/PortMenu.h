#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace orv {

class BusPorts;

// The port menu of the Options menu (`menKomuVol`): ports 1 to 8 named after their devices, a
// device chosen by its path, "Other device..." and the simulated bus, the check mark on the open
// port, and the scanning texts of the splash that name the port.
class PortMenu : public QObject {
 public:
  struct Hooks {
    std::function<void(int n)> choose;  // a port chosen in the menu
    // Asks for the path of another serial device, offering the current one (nullptr: an input
    // box); nothing when the user cancels.
    std::function<std::optional<QString>(const QString& current)> askDevicePath;
    std::function<void(const QString&)> status;  // status panel 1
  };
  // Connects the entries of the menus that `window` holds.
  PortMenu(QWidget& window, BusPorts& ports, Hooks hooks);

  // The entries' names and the check mark on the open port only.
  void showEntries();
  // With no port open, the port menu is put in front of the user (at the centre of `area`).
  void offer(QWidget* area);
  // "Other device...": asks for a device path and chooses it.
  void chooseOtherDevice();
  // The splash's scanning text for port n (0: none open).
  QString scanningText(int n);

 private:
  QWidget& window_;
  BusPorts& ports_;
  Hooks hooks_;
};

}  // namespace orv

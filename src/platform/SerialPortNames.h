#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orv {

// The menus number serial ports 1 to 8.
inline constexpr int kSerialPortCount = 8;

// Reads a setting of the settings store by its "Section/Key" name; nothing when it is not set.
using SettingLookup = std::function<std::optional<QString>(const QString& key)>;

// A serial device the system reports: its path and what the system says it is (a USB
// adapter's product name; often empty for built-in ports).
struct SerialDevice {
  QString path;
  QString description;
};

// The system's serial devices in the order the program numbers them: USB adapters first
// (ttyUSB*, ttyACM* and the like), then the others; each group in name order, with numbers in
// names compared by value (ttyS2 before ttyS10).
QStringList orderSerialDevices(QStringList devices);

// The devices of ports 1 to kSerialPortCount (index n - 1; empty where there is none). On
// Windows port n is "COMn". Elsewhere a port whose setting "Nastaveni/Com<n>" names a device
// takes that device, and the system's devices that no setting names take the other numbers
// in the order above: naming a device for one port never hides another device.
QStringList serialPortDevices(const QStringList& devices, const SettingLookup& setting);

// The device of port n (1 to kSerialPortCount) by the rule above; empty when there is none.
QString serialPortDevice(int n, const QStringList& devices, const SettingLookup& setting);

// The same with the devices the system reports and the program's settings store.
QString serialPortDevice(int n);

// The device paths of the serial ports the system reports, unordered.
QStringList systemSerialDevices();
// The same with what the system says of each.
QList<SerialDevice> systemSerialPorts();

// How a menu names a device: its path without "/dev/" ("ttyUSB0", "pts/3", "COM3"), followed
// by the description in parentheses when there is one.
QString serialDeviceMenuName(const QString& path, const QString& description = {});

// Looks settings up in the program's settings store (organisation and application "QV").
SettingLookup storedSettingLookup();

}  // namespace orv

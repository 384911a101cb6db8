#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orv {

// The menus number serial ports 1 to 8.
inline constexpr int kSerialPortCount = 8;

// Reads a setting of the settings store by its "Section/Key" name; nothing when it is not set.
using SettingLookup = std::function<std::optional<QString>(const QString& key)>;

// The system's serial devices in the order the program numbers them: USB adapters first
// (ttyUSB*, ttyACM* and the like), then the others; each group in name order, with numbers in
// names compared by value (ttyS2 before ttyS10).
QStringList orderSerialDevices(QStringList devices);

// The device of port n (1 to kSerialPortCount). On Windows it is "COMn". Elsewhere it is the
// setting "Nastaveni/Com<n>" when present, else the n-th of `devices` in the order above; empty
// when there is no such device or n is out of range.
QString serialPortDevice(int n, const QStringList& devices, const SettingLookup& setting);

// The same with the devices the system reports and the program's settings store.
QString serialPortDevice(int n);

// The device paths of the serial ports the system reports, unordered.
QStringList systemSerialDevices();

// Looks settings up in the program's settings store (organisation and application "QV").
SettingLookup storedSettingLookup();

}  // namespace orv

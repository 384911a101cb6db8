/*
 * Numbers the system's serial devices as ports 1 to kSerialPortCount. systemSerialPorts asks Qt
 * for the devices, systemSerialDevices keeps only their paths, orderSerialDevices sorts them, and
 * serialPortDevices gives each port its configured device or else the next device that no setting
 * names. On Windows the list is simply COM1 to COM8.
 */
#include "platform/SerialPortNames.h"

#include <QSerialPortInfo>
#include <QSettings>
#include <algorithm>

namespace orv {

namespace {

QString baseName(const QString& device) {
  // With no slash, lastIndexOf gives -1, so the whole string is kept.
  return device.mid(device.lastIndexOf(u'/') + 1);
}

bool isUsbAdapter(const QString& device) {
  const QString name = baseName(device);
  return name.startsWith(u"ttyUSB") || name.startsWith(u"ttyACM") || name.contains(u"usbserial") ||
         name.contains(u"usbmodem");
}

// A run of digits from `from`, without its leading zeros; `end` is set past the run.
QStringView digitRun(const QString& s, qsizetype from, qsizetype& end) {
  end = from;
  while (end < s.size() && s[end].isDigit()) ++end;
  // Leading zeros are skipped but one digit always stays: "007" gives "7", "000" gives "0".
  qsizetype first = from;
  while (first + 1 < end && s[first] == u'0') ++first;
  return QStringView(s).mid(first, end - first);
}

// Name order in which runs of digits compare by value.
bool naturalLess(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = 0, ej = 0;
      const QStringView na = digitRun(a, i, ei), nb = digitRun(b, j, ej);
      // A run with fewer significant digits is smaller: "2" against "10" is decided by length 1 <
      // 2. Equal lengths compare as text.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (const int c = na.compare(nb); c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // When one name runs out first, the one with fewer characters left sorts first, so "ttyS" comes
  // before "ttyS1". Equal remainders give false.
  return a.size() - i < b.size() - j;
}

}  // namespace

QStringList orderSerialDevices(QStringList devices) {
  std::stable_sort(devices.begin(), devices.end(), [](const QString& a, const QString& b) {
    const bool usbA = isUsbAdapter(a), usbB = isUsbAdapter(b);
    if (usbA != usbB) return usbA;
    const QString nameA = baseName(a), nameB = baseName(b);
    // Base names decide first, so the directory does not matter; the full path only breaks ties
    // between equal base names.
    if (nameA != nameB) return naturalLess(nameA, nameB);
    return naturalLess(a, b);
  });
  return devices;
}

QStringList serialPortDevices(const QStringList& devices, const SettingLookup& setting) {
  QStringList ports;
#if defined(Q_OS_WIN)
  (void)devices;
  (void)setting;
  for (int n = 1; n <= kSerialPortCount; ++n) ports << QStringLiteral("COM%1").arg(n);
#else
  for (int n = 1; n <= kSerialPortCount; ++n) {
    const auto chosen = setting ? setting(QStringLiteral("Nastaveni/Com%1").arg(n)) : std::nullopt;
    ports << (chosen ? *chosen : QString());
  }
  QStringList others;
  // Example: Com2 is set to /dev/ttyS0 and the devices are ttyUSB0, ttyS0 and ttyS1. This gives
  // port 1 ttyUSB0, port 2 ttyS0 and port 3 ttyS1.
  for (const QString& device : orderSerialDevices(devices))
    if (!ports.contains(device)) others << device;
  // Empty ports are filled in port order, and devices beyond the last empty port get no number.
  for (QString& port : ports)
    if (port.isEmpty() && !others.isEmpty()) port = others.takeFirst();
#endif
  return ports;
}

QString serialPortDevice(int n, const QStringList& devices, const SettingLookup& setting) {
  if (n < 1 || n > kSerialPortCount) return {};
  // The list always has kSerialPortCount entries, so the index is in range after the check above.
  return serialPortDevices(devices, setting)[n - 1];
}

QString serialPortDevice(int n) {
#if defined(Q_OS_WIN)
  return serialPortDevice(n, {}, {});
#else
  return serialPortDevice(n, systemSerialDevices(), storedSettingLookup());
#endif
}

QStringList systemSerialDevices() {
  QStringList devices;
  for (const SerialDevice& d : systemSerialPorts()) devices << d.path;
  return devices;
}

QList<SerialDevice> systemSerialPorts() {
  QList<SerialDevice> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    devices << SerialDevice{info.systemLocation(), info.description()};
  return devices;
}

QString serialDeviceMenuName(const QString& path, const QString& description) {
  const QString prefix = QStringLiteral("/dev/");
  const QString name = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
  return description.isEmpty() ? name : name + QStringLiteral(" (") + description + u')';
}

SettingLookup storedSettingLookup() {
  return [](const QString& key) -> std::optional<QString> {
    // The store is opened on each lookup, so every call reads the current stored value.
    const QSettings settings(QStringLiteral("QV"), QStringLiteral("QV"));
    if (!settings.contains(key)) return std::nullopt;
    return settings.value(key).toString();
  };
}

}  // namespace orv

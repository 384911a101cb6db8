/*
 * Table tests for ordering the system's serial devices, filling the eight numbered ports from them
 * and from per-port settings, and naming devices in menus. On Windows a port number maps to COMn
 * alone.
 */
#include "platform/SerialPortNames.h"

#include <gtest/gtest.h>

#include <map>

namespace orv {
namespace {

#if !defined(Q_OS_WIN)

TEST(SerialPortNames, DeviceOrder) {
  struct Case {
    const char* what;
    QStringList devices;
    QStringList expected;
  };
  // The cases set the order: ACM before USB, adapters before ttyAMA and ttyS, and numbers compared
  // by value (ttyUSB9 before ttyUSB10, ttyS2 before ttyS10). The same rules hold for names without
  // /dev/.
  const Case cases[] = {
      {"usb adapters first",
       {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyACM0"},
       {"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS1"}},
      {"numbers by value",
       {"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyUSB10", "/dev/ttyUSB9", "/dev/ttyS1"},
       {"/dev/ttyUSB9", "/dev/ttyUSB10", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10"}},
      {"bare names",
       {"ttyS1", "ttyAMA0", "ttyUSB1", "ttyUSB0"},
       {"ttyUSB0", "ttyUSB1", "ttyAMA0", "ttyS1"}},
      {"mac usb adapters",
       {"/dev/cu.Bluetooth-Incoming-Port", "/dev/cu.usbserial-A1", "/dev/cu.usbmodem14"},
       {"/dev/cu.usbmodem14", "/dev/cu.usbserial-A1", "/dev/cu.Bluetooth-Incoming-Port"}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(orderSerialDevices(c.devices), c.expected) << c.what;
}

TEST(SerialPortNames, PortDevice) {
  const QStringList devices = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"};
  struct Case {
    const char* what;
    std::map<QString, QString> settings;
    QStringList ports;  // 1 to 8
  };
  const Case cases[] = {
      {"no settings: usb adapters first",
       {},
       {"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS1", "", "", "", "", ""}},
      // A port named by its setting takes that device; the system's devices fill the other
      // numbers, so none of them is hidden. An empty setting counts as absent.
      {"a setting never hides another device",
       {{"Nastaveni/Com2", "/dev/ttyAMA0"}, {"Nastaveni/Com4", ""}},
       {"/dev/ttyUSB0", "/dev/ttyAMA0", "/dev/ttyS0", "/dev/ttyS1", "", "", "", ""}},
      {"a device named by a setting is not listed twice",
       {{"Nastaveni/Com3", "/dev/ttyUSB0"}},
       {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "", "", "", "", ""}},
      {"a pseudo-terminal on a late number",
       {{"Nastaveni/Com8", "/dev/pts/3"}},
       {"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyS1", "", "", "", "", "/dev/pts/3"}},
  };
  for (const Case& c : cases) {
    // Missing keys yield nullopt. A key present with an empty value, such as Com4 above, still
    // reaches the code under test, which must treat it as absent.
    const SettingLookup lookup = [&c](const QString& key) -> std::optional<QString> {
      const auto it = c.settings.find(key);
      if (it == c.settings.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(serialPortDevices(devices, lookup), c.ports) << c.what;
    for (int n = 1; n <= kSerialPortCount; ++n)
      EXPECT_EQ(serialPortDevice(n, devices, lookup), c.ports[n - 1]) << c.what << ", port " << n;
    // Numbers outside 1 to kSerialPortCount give an empty device rather than an error.
    EXPECT_EQ(serialPortDevice(0, devices, lookup), "") << "out of range";
    EXPECT_EQ(serialPortDevice(9, devices, lookup), "") << "out of range";
  }
  // An empty SettingLookup behaves as no settings at all.
  EXPECT_EQ(serialPortDevice(1, devices, {}), "/dev/ttyUSB0") << "without a settings lookup";
}

TEST(SerialPortNames, MenuName) {
  // The /dev/ prefix is dropped and a description follows in parentheses; a path outside /dev
  // stays whole.
  EXPECT_EQ(serialDeviceMenuName("/dev/ttyUSB0", "FT232R USB UART"), "ttyUSB0 (FT232R USB UART)");
  EXPECT_EQ(serialDeviceMenuName("/dev/ttyS0"), "ttyS0");
  EXPECT_EQ(serialDeviceMenuName("/dev/pts/3"), "pts/3");
  EXPECT_EQ(serialDeviceMenuName("/tmp/orv-bus"), "/tmp/orv-bus");
}

#else

TEST(SerialPortNames, PortDeviceIsComN) {
  // The device list is ignored; port 9 lies beyond the range and gives nothing.
  EXPECT_EQ(serialPortDevice(3, {"ignored"}, {}), "COM3");
  EXPECT_EQ(serialPortDevice(9, {}, {}), "");
}

#endif

}  // namespace
}  // namespace orv

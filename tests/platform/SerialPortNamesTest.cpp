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
  const std::map<QString, QString> settings = {{"Nastaveni/Com2", "/dev/ttyAMA0"},
                                               {"Nastaveni/Com4", ""}};
  const SettingLookup lookup = [&settings](const QString& key) -> std::optional<QString> {
    const auto it = settings.find(key);
    if (it == settings.end()) return std::nullopt;
    return it->second;
  };
  struct Case {
    int port;
    QString expected;
  };
  const Case cases[] = {
      {1, "/dev/ttyUSB0"},  // the usb adapter is the first port
      {2, "/dev/ttyAMA0"},  // the setting names the device
      {3, "/dev/ttyS1"},    // a setting elsewhere does not shift the others
      {4, ""},              // an empty setting counts as absent; only three devices
      {8, ""},              // fewer devices than ports
      {0, ""},              // out of range
      {9, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(serialPortDevice(c.port, devices, lookup), c.expected) << "port " << c.port;
  EXPECT_EQ(serialPortDevice(1, devices, {}), "/dev/ttyUSB0") << "without a settings lookup";
}

#else

TEST(SerialPortNames, PortDeviceIsComN) {
  EXPECT_EQ(serialPortDevice(3, {"ignored"}, {}), "COM3");
  EXPECT_EQ(serialPortDevice(9, {}, {}), "");
}

#endif

}  // namespace
}  // namespace orv

/*
 * Tests the port list that gives the link one transport for whichever port is chosen: no port at
 * all, a device named by its path, or a simulated bus built by a factory that is handed in. Each
 * test opens a port, drives the transport from `ports.transport()`, and checks `isOpen()`,
 * `current()` and `lost()`. When an open port goes away, the first operation that meets the loss
 * throws once, and after that the line is silent. Other tests check how ports are named in paths
 * and menu texts, and where the simulated bus looks for the demo installation.
 */
#include "platform/BusPorts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PseudoTerminal.h"
#include "SimBus.h"
#include "TestApplication.h"
#include "VirtualClock.h"
#include "link/SteadyClock.h"
#include "scan/DataFolders.h"

namespace orv {
namespace {

// Runs every operation of the link's side once; counts the ones that were refused.
int refusedOperations(Transport& line, Clock& clock) {
  // Each operation that throws TransportError adds one, so the result is 0 to 3 for one call.
  // Other exceptions are not caught here and fail the test.
  int refused = 0;
  const auto attempt = [&refused](auto operation) {
    try {
      operation();
    } catch (const TransportError&) {
      ++refused;
    }
  };
  attempt([&] { line.send("x"); });
  attempt([&] { line.read(); });
  // The deadline is only 20 ms ahead, so a silent line costs a round little time.
  attempt([&] { line.waitForData(clock.nowMs() + 20); });
  return refused;
}

// With no port opened, `transport()` still gives a line, and that line refuses nothing.
TEST(BusPorts, WithoutAPortTheLineIsSilent) {
  sim::VirtualClock clock;
  BusPorts ports(clock);
  Transport* line = ports.transport();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(refusedOperations(*line, clock), 0);
  EXPECT_EQ(line->read(), "");
  const std::int64_t deadline = clock.nowMs() + 2000;
  EXPECT_FALSE(line->waitForData(deadline));
  // The wait returns with the clock exactly at its deadline, not before it.
  EXPECT_EQ(clock.nowMs(), deadline) << "a silent wait lasts until its deadline";
  EXPECT_FALSE(ports.isOpen());
  EXPECT_EQ(ports.lost(), 0);
}

// A device named by its path, here a pseudo-terminal, works as a port; when it goes away the
// first operation that meets the loss fails once, the port is closed and the line is silent.
TEST(BusPorts, DeviceByPathIsLostOnce) {
  test::ensureApplication();
  // A real clock is used because the pseudo-terminal does real I/O with real delays.
  SteadyClock clock;
  test::PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  BusPorts ports(clock);
  ports.setDevice(QString::fromStdString(pty.slavePath()));
  EXPECT_EQ(ports.devicePath(BusPorts::kDevicePort).toStdString(), pty.slavePath());
  const auto error = ports.open(BusPorts::kDevicePort);
  ASSERT_FALSE(error) << error->description;
  Transport& line = *ports.transport();
  line.send("abc");
  EXPECT_EQ(pty.read(3, 1000), "abc");
  pty.write("xyz");
  std::string got;
  const std::int64_t deadline = clock.nowMs() + 1000;
  while (got.size() < 3 && line.waitForData(deadline)) got += line.read();
  EXPECT_EQ(got, "xyz");

  // Closing the master takes away the slave's other end, so the open port loses its device.
  pty.closeMaster();
  int refused = 0;
  // Three rounds make nine operations. Only the first one that meets the loss may throw.
  for (int round = 0; round < 3; ++round) refused += refusedOperations(line, clock);
  EXPECT_EQ(refused, 1) << "the loss is reported once";
  EXPECT_FALSE(ports.isOpen());
  // After the loss, `current()` reads as if no port were open, and `lost()` keeps which port went.
  EXPECT_EQ(ports.current(), 0);
  EXPECT_EQ(ports.lost(), BusPorts::kDevicePort);
}

TEST(BusPorts, ClosedSimulatedPortIsLostOnce) {
  sim::VirtualClock clock;
  BusPorts ports(clock);
  ports.setSimulatedBusFactory(sim::simulatedBusFactory());
  ports.setSimulatedInstallation(QString::fromStdString(orv::demoInstallationPath()));
  ASSERT_FALSE(ports.open(BusPorts::kSimulatedPort));
  sim::Fault closed;
  closed.kind = sim::FaultKind::PortClosed;
  // The bus is reached as a SimBus so the fault can be planted. It takes effect on a later
  // operation.
  ports.simulatedBus<sim::SimBus>()->addFault(closed);
  int refused = 0;
  for (int round = 0; round < 3; ++round) refused += refusedOperations(*ports.transport(), clock);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(ports.lost(), BusPorts::kSimulatedPort);
  EXPECT_FALSE(ports.isOpen());
}

TEST(BusPorts, PortsAreNamedByTheirDevices) {
  sim::VirtualClock clock;
  BusPorts ports(clock);
  ports.setDeviceList([] {
    return QList<SerialDevice>{{"/dev/ttyS0", ""}, {"/dev/ttyUSB0", "FT232R USB UART"}};
  });
  ports.setSettingLookup([](const QString& key) -> std::optional<QString> {
    if (key == "Nastaveni/Com1") return QString("/dev/pts/4");
    return std::nullopt;
  });
  ports.setDevice("/dev/pts/7");
  struct Case {
    int port;
    QString path;
    QString menu;
  };
  // Port 1 takes its path from its setting. The listed devices fill ports 2 and 3, with the USB
  // device at port 2. Port 4 has no device, so its path is empty and its menu text is the plain
  // "Com4". A menu text is "&" plus the number, two spaces, the device's last path part, and its
  // description in parentheses when there is one.
  const Case cases[] = {
      {1, "/dev/pts/4", "&1  pts/4"},  // named by its setting
      {2, "/dev/ttyUSB0", "&2  ttyUSB0 (FT232R USB UART)"},
      {3, "/dev/ttyS0", "&3  ttyS0"},  // not hidden by the setting of port 1
      {4, "", "Com4"},
      {BusPorts::kDevicePort, "/dev/pts/7", "pts/7"},
      {BusPorts::kSimulatedPort, "", "Simulated bus"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ports.devicePath(c.port), c.path) << c.port;
    EXPECT_EQ(ports.menuText(c.port), c.menu) << c.port;
  }
}

// The simulated bus loads the demo installation beside the program and nowhere else.
TEST(BusPorts, DemoInstallationLiesBesideTheProgram) {
  sim::VirtualClock clock;
  QTemporaryDir folder;
  BusPorts ports(clock);
  ports.setSimulatedBusFactory(sim::simulatedBusFactory());
  ports.setProgramFolder(folder.path());
  // The temporary folder is empty, so the open fails.
  const auto missing = ports.open(BusPorts::kSimulatedPort);
  ASSERT_TRUE(missing);
  const std::string beside = QDir(folder.path()).filePath("demo.zar").toStdString();
  // rfind(beside, 0) == 0 means the error text starts with the full path of demo.zar in the
  // program folder.
  EXPECT_EQ(missing->description.rfind(beside, 0), 0u) << missing->description;
  EXPECT_EQ(ports.simulatedBus<sim::SimBus>(), nullptr);

  ASSERT_TRUE(QFile::copy(QString::fromStdString(orv::demoInstallationPath()),
                          QString::fromStdString(beside)));
  const auto error = ports.open(BusPorts::kSimulatedPort);
  EXPECT_FALSE(error) << error->description;
  ASSERT_NE(ports.simulatedBus<sim::SimBus>(), nullptr);
}

// The port list knows no simulator of its own: without the factory the session hands in, the
// simulated port is no port and opening it says so.
TEST(BusPorts, SimulatedPortNeedsTheFactoryItIsHandedIn) {
  sim::VirtualClock clock;
  BusPorts ports(clock);
  ports.setSimulatedInstallation(QString::fromStdString(orv::demoInstallationPath()));
  // Without a factory, probe reports the simulated port as unavailable.
  EXPECT_FALSE(ports.probe(BusPorts::kSimulatedPort));
  const auto refused = ports.open(BusPorts::kSimulatedPort);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(ports.isOpen());
  EXPECT_EQ(ports.simulatedBus(), nullptr);

  ports.setSimulatedBusFactory(sim::simulatedBusFactory());
  EXPECT_TRUE(ports.probe(BusPorts::kSimulatedPort));
  const auto error = ports.open(BusPorts::kSimulatedPort);
  EXPECT_FALSE(error) << error->description;
  ASSERT_NE(ports.simulatedBus<sim::SimBus>(), nullptr);
  // A module count above zero shows the installation was loaded.
  EXPECT_GT(ports.simulatedBus<sim::SimBus>()->moduleCount(), 0u);
}

}  // namespace
}  // namespace orv

/*
 * Connects the port entries of the Options menu to a choice hook and keeps their texts and check
 * marks in step with the bus ports. The eight numbered entries, the simulated bus and the device
 * entry each pass their port number to hooks_.choose. The other-device entry first asks for a
 * path, stores it as the device and then chooses the device port. offer pops the port menu up in
 * the middle of an area.
 */
#include "shell/PortMenu.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include "platform/BusPorts.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

QAction* entry(QWidget& window, const QString& name) {
  return qobject_cast<QAction*>(findNamed(&window, name));
}

}  // namespace

PortMenu::PortMenu(QWidget& window, BusPorts& ports, Hooks hooks)
    : QObject(&window), window_(window), ports_(ports), hooks_(std::move(hooks)) {
  const auto choose = [this](int n) {
    if (hooks_.choose) hooks_.choose(n);
  };
  for (int n = 1; n <= 8; ++n)
    connect(entry(window, QString("menCom(%1)").arg(n)), &QAction::triggered, this,
            [choose, n] { choose(n); });
  connect(entry(window, "menComSim"), &QAction::triggered, this,
          [choose] { choose(BusPorts::kSimulatedPort); });
  connect(entry(window, "menComDevice"), &QAction::triggered, this,
          [choose] { choose(BusPorts::kDevicePort); });
  connect(entry(window, "menComOther"), &QAction::triggered, this, [this] { chooseOtherDevice(); });
  // Opening the Options menu (or the port menu on its own) puts the check mark on the open
  // port only.
  for (const char* menu : {"menKomu", "menKomuVol"})
    connect(qobject_cast<QMenu*>(findNamed(&window, menu)), &QMenu::aboutToShow, this,
            [this] { showEntries(); });
}

QString PortMenu::scanningText(int n) {
  const QString text = qs(RE(4));  // ends with "COM", followed by the port number
  // Ports 1 to 8 append their number: with a text ending in "COM", port 3 gives that text followed
  // by "3...". Any other port replaces the trailing "COM" with its menu text, and port 0 with "-".
  if (n >= 1 && n <= 8) return text + QString::number(n) + "...";
  const QString name = n == 0 ? QString("-") : ports_.menuText(n);
  return (text.endsWith("COM") ? text.chopped(3) : text) + name + "...";
}

void PortMenu::showEntries() {
  BusPorts& p = ports_;
  for (int n = 1; n <= 8; ++n) {
    QAction* e = entry(window_, QString("menCom(%1)").arg(n));
    e->setText(p.menuText(n));
    e->setChecked(p.current() == n);
  }
  QAction* device = entry(window_, "menComDevice");
  // The device entry is hidden while no device path is set.
  device->setVisible(!p.device().isEmpty());
  device->setText(p.menuText(BusPorts::kDevicePort));
  device->setChecked(p.current() == BusPorts::kDevicePort);
  entry(window_, "menComOther")->setText(qs(ownText(OwnText::OtherDevice)));
  QAction* simulated = entry(window_, "menComSim");
  simulated->setText(qs(ownText(OwnText::SimulatedBus)));
  simulated->setChecked(p.current() == BusPorts::kSimulatedPort);
}

void PortMenu::offer(QWidget* area) {
  if (!window_.isVisible()) return;
  auto* menu = window_.findChild<QMenu*>("menKomuVol");
  // Nothing happens while the window is hidden or the menu is already open, so repeated offers do
  // not stack popups.
  if (menu->isVisible()) return;
  showEntries();
  if (hooks_.status) hooks_.status(qs(RE(5)));
  menu->popup(area->mapToGlobal(area->rect().center()));
}

void PortMenu::chooseOtherDevice() {
  std::optional<QString> path;
  if (hooks_.askDevicePath) {
    path = hooks_.askDevicePath(ports_.device());
  } else {
    bool ok = false;
    const QString typed = QInputDialog::getText(
        &window_, QString::fromUtf8("Other device"),
        "Path of the serial device (for example /dev/ttyUSB0 or /dev/pts/3):", QLineEdit::Normal,
        ports_.device(), &ok);
    if (ok) path = typed;
  }
  // A cancelled dialog, an empty path or a path of only spaces leaves the device and the port
  // unchanged.
  if (!path || path->trimmed().isEmpty()) return;
  ports_.setDevice(path->trimmed());
  if (hooks_.choose) hooks_.choose(BusPorts::kDevicePort);
}

}  // namespace orv

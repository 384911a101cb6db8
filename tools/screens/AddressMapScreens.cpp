// Saves pictures of the address check window over the simulated demo bus: with a relay line and
// with a dimmer line selected (each with its rows and cursor cell), and with a conflict added
// (a second relay module on the first one's pairs).
//   orv-addressmap-screens OUTPUT_FOLDER
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPixmap>

#include "addressmap/ui/AddressMapWindow.h"
#include "link/Prompt.h"
#include "scan/SettingsStore.h"
#include "shell/MainWindow.h"

namespace {

class QuietPrompt : public orv::Prompt {
 public:
  orv::Answer ask(const std::string&, orv::Buttons) override { return orv::Answer::No; }
  void message(const std::string&, const std::string&) override {}
};

int rowStarting(QListWidget* list, const QString& start) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().startsWith(start)) return i;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  orv::MemorySettings settings;
  QuietPrompt prompt;
  orv::ShellEnvironment env;
  env.settings = &settings;
  env.prompt = &prompt;
  env.programFolder = QCoreApplication::applicationDirPath();
  env.serialProbe = [](int) { return false; };
  env.simulate = true;
  orv::MainWindow window(env);
  if (!window.startUp("/a")) return 1;
  window.show();
  app.processEvents();
  auto shoot = [&](const QString& start, const QString& name) {
    window.action("menChec")->trigger();
    auto* ad = window.findChild<orv::AddressMapWindow*>("Ad");
    if (!ad) return false;
    ad->resize(ad->sizeHint().expandedTo(QSize(640, 760)));
    ad->list()->setCurrentRow(rowStarting(ad->list(), start));
    for (int i = 0; i < 5; ++i) app.processEvents();
    return ad->grab().save(QDir(out).filePath(name));
  };
  if (!shoot("D0 03", "address-map-relay.png")) return 1;
  if (!shoot("A1 04", "address-map-dimmer.png")) return 1;
  // A second relay module on the first one's pairs.
  orv::DeviceTree& tree = window.treeModel();
  for (int i = 1; i <= tree.count(); ++i) {
    const std::string record = tree.node(i).record();
    if (tree.node(i).marker() == "ONL" && record.rfind("10231", 0) == 0) {
      std::string twin = record;
      twin.replace(0, 5, "10999");
      tree.add(tree.node(i).parent, "10999", "10999", "ONL" + twin, 1);
      break;
    }
  }
  if (!shoot("D0 02", "address-map-conflict.png")) return 1;
  return 0;
}

// orv: the configuration program.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/QtSettingsStore.h"
#include "records/ZarFile.h"
#include "shell/MainWindow.h"
#include "shell/ProgramSetup.h"
#include "shell/WidgetMap.h"

int main(int argc, char** argv) {
  orv::ignoreFileSizeSignal();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("QV");
  QCoreApplication::setApplicationName("QV");
  QApplication::setApplicationDisplayName("ORV");
  orv::setUpApplication();

  orv::QtSettingsStore settings;
  orv::ShellEnvironment env;
  env.settings = &settings;
  env.programFolder = QCoreApplication::applicationDirPath();

  // Our own options come first, in any order:
  //   --simulate [FILE.zar]  start on the simulated bus (without a file: the demo installation
  //                          beside the program);
  //   --device PATH          start on this serial device (a USB adapter, a pseudo-terminal).
  // The rest is the command line of the system: "/a", a configuration file, or nothing.
  QStringList args = QCoreApplication::arguments().mid(1);
  for (;;) {
    if (args.isEmpty()) break;
    if (args.first() == "--simulate") {
      env.simulate = true;
      args.removeFirst();
      if (!args.isEmpty() && args.first().endsWith(".zar", Qt::CaseInsensitive) &&
          QFileInfo(args.first()).isFile()) {
        env.simulatedInstallation = QFileInfo(args.takeFirst()).absoluteFilePath();
      }
    } else if (args.first() == "--device" && args.size() > 1) {
      args.removeFirst();
      env.device = args.takeFirst();
    } else if (args.first().startsWith("--device=")) {
      env.device = args.takeFirst().mid(QString("--device=").size());
    } else {
      break;
    }
  }
  env.arguments = args;

  // A scripted tour with a real mouse asks where the controls lie.
  if (const QString map = qEnvironmentVariable("ORV_WIDGET_MAP"); !map.isEmpty())
    orv::startWidgetMap(map);

  orv::MainWindow window(env);
  if (!window.startUp(args.join(' '))) return 0;
  const int result = app.exec();
  // The settings are written last; a failure is told, the old file stays as it was.
  if (const QString why = settings.sync(); !why.isEmpty())
    QMessageBox::warning(nullptr, QStringLiteral("ORV"), why);
  return result;
}

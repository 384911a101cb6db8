// Saves a picture of the main window with each module of the simulated demo bus shown, in both
// languages, so that two builds can be compared picture by picture.
//   orv-editor-screens OUTPUT_FOLDER [/a|""] [WIDTHxHEIGHT] [INSTALLATION.zar]
// The edition defaults to the maker's ("/a"), the size to the window's own default size. The
// pictures are named MODEL-CHANNEL-LANGUAGE.png. An installation replaces the demo one.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "link/Prompt.h"
#include "scan/SettingsStore.h"
#include "shell/MainWindow.h"

namespace {

class QuietPrompt : public orv::Prompt {
 public:
  orv::Answer ask(const std::string&, orv::Buttons) override { return orv::Answer::No; }
  void message(const std::string&, const std::string&) override {}
};

// "1366x768" as a size; an empty size when the text is not one.
QSize parseSize(const QString& text) {
  const auto match = QRegularExpression("^(\\d+)[xX](\\d+)$").match(text);
  if (!match.hasMatch()) return {};
  return {match.captured(1).toInt(), match.captured(2).toInt()};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString edition = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString("/a");
  const QSize size = argc > 3 ? parseSize(QString::fromLocal8Bit(argv[3])) : QSize();
  if (argc > 3 && !size.isValid()) return 2;
  const QString installation = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
  QDir().mkpath(out);
  QTemporaryDir folder;
  orv::MemorySettings settings;
  QuietPrompt prompt;
  orv::ShellEnvironment env;
  env.settings = &settings;
  env.prompt = &prompt;
  env.programFolder = QCoreApplication::applicationDirPath();
  env.serialProbe = [](int) { return false; };
  env.simulate = true;
  env.simulatedInstallation = installation;
  orv::MainWindow window(env);
  if (!window.startUp(edition)) return 1;
  if (size.isValid()) window.resize(size);
  window.show();
  app.processEvents();
  for (int language = 0; language < 2; ++language) {
    window.switchLanguage(language);
    orv::DeviceTree& tree = window.treeModel();
    for (int i = 1; i <= tree.count(); ++i) {
      const std::string marker = tree.node(i).marker();
      if (marker.rfind("ON", 0) != 0) continue;
      window.tree()->selectNode(i);
      app.processEvents();
      const QString name = QString("%1-%2-%3.png")
                               .arg(QString::fromStdString(tree.node(tree.node(i).parent).text))
                               .arg(QString::fromStdString(tree.node(i).text))
                               .arg(language == 0 ? "en" : "cz");
      window.grab().save(QDir(out).filePath(name));
    }
  }
  return 0;
}

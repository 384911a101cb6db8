#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "files/ConfigFile.h"
#include "platform/QtClock.h"
#include "shell/BusStartup.h"
#include "shell/EditorHost.h"
#include "shell/FileCommands.h"
#include "shell/ModuleView.h"
#include "shell/OptionSwitches.h"
#include "shell/Session.h"
#include "shell/ShellEnvironment.h"
#include "shell/WorkArea.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/Tool.h"

namespace orv {

class DeviceTree;
class HelpTool;
class HelpWindow;
class MessageBoxPrompt;
class MonitorTool;
class MonitorWindow;
class PortMenu;
class SplashWindow;
class StatusPanels;

// The main window `Hlavni`: a frame around the device tree, the editor host's panels, the
// button bar, the status bar and the menus. The session holds the bus and the tree, the module
// view the shown module and the transfer buttons, the bus start-up the scan and the refresh,
// the option switches the language, address mode and monitor.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(ShellEnvironment environment, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs start-up with the command line's argument text. False: the program must end.
  bool startUp(const QString& argumentText);
  // The F5 "&Reload": end steps without leaving, then start-up again with the file marker.
  void reload();

  Session& session() { return *session_; }
  // The shown module, the bus sequence, the editors and the option switches.
  ModuleView& view() { return *view_; }
  BusStartup& bus() { return *startup_; }
  EditorHost& editors() { return *host_; }
  OptionSwitches& options() { return *options_; }
  void setAddressMode(int index) { options_->setAddressMode(index); }
  void switchLanguage(int index) { options_->switchLanguage(index); }
  void setMonitor(bool on, bool store = true) { options_->setMonitor(on, store); }

  // A control or menu entry of the window by its object name ("RelFun(3)"), matched without
  // regard to case as the language data names them.
  QObject* control(const QString& name) const;
  QAction* action(const QString& name) const;
  QWidget* widget(const QString& name) const;

  DeviceTreeView* tree() const { return area_.tree; }
  DeviceTree& treeModel();
  // The help and monitor windows once they were first shown (nullptr before).
  HelpWindow* helpWindow() const;
  MonitorWindow* monitorWindow() const;
  SplashWindow* splash() const { return splash_; }
  StatusPanels* statusPanels() const { return status_; }
  QLabel* information() const { return area_.popisUvod; }
  // The online file and the commands over configuration files.
  FileCommands& files() { return *files_; }
  // The program's own folder (the `Direktory` window's "Default").
  QString programFolder() const { return env_.programFolderOrOwn(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Observer;

  void buildWorkArea();
  void buildStatusBar();
  void buildParts();
  void registerOwnTools();
  void connectMenus();
  // The write journal's folder, switch and size from the environment and the settings.
  void setUpJournal();
  // Lays the work area out (the resize handler; other parts call it after showing frames).
  void layOut();
  // The address check over the tree as it is now; its texts and the tools follow it.
  void treeChanged();
  void storeWindowSettings();
  void requestRestart();

  ShellEnvironment env_;
  std::unique_ptr<MessageBoxPrompt> ownPrompt_;
  QtClock qtClock_;
  std::unique_ptr<Observer> observer_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<EditorHost> host_;
  std::unique_ptr<ModuleView> view_;
  std::unique_ptr<OnlineFile> onlineFile_;
  std::unique_ptr<FileCommands> files_;
  std::unique_ptr<OptionSwitches> options_;
  std::unique_ptr<BusStartup> startup_;
  ToolRegistry tools_;
  WorkArea area_;
  StatusPanels* status_ = nullptr;
  SplashWindow* splash_ = nullptr;
  HelpTool* helpTool_ = nullptr;        // owned by tools_
  MonitorTool* monitorTool_ = nullptr;  // owned by tools_
  PortMenu* portMenu_ = nullptr;
  QTimer* tblik_ = nullptr;  // the one-second refresh
  bool ending_ = false;
};

}  // namespace orv

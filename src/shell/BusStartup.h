#pragma once

#include <QString>
#include <functional>

class QAction;
class QTimer;
class QWidget;

namespace orv {

class EditorHost;
class FileCommands;
class ModuleView;
class PortMenu;
class Session;
class SplashWindow;
class StatusPanels;
struct ShellEnvironment;
struct StartupChoice;
struct WorkArea;

// The window's sequence on the bus: start-up with the command line, the F5 reload, a port
// chosen, the scan that rebuilds the tree, the reading of every module, and the one-second
// refresh `Tblik` of the shown module.
class BusStartup {
 public:
  // What the sequence needs of the window around it.
  struct Hooks {
    // The edition and the options start-up chose; nullptr: the monitor off, not stored.
    std::function<void(const StartupChoice* choice)> applyChoice;
    std::function<void()> showWindow;  // shown and laid out
    std::function<void()> closeWindow;
    std::function<void()> treeChanged;
    std::function<void()> storeWindowSettings;
    std::function<void()> trimMonitor;
  };
  // `window` holds the menus; `refresh` is the one-second timer whose ticks the sequence runs.
  BusStartup(ShellEnvironment& env, Session& session, ModuleView& view, EditorHost& host,
             WorkArea& area, StatusPanels& status, SplashWindow& splash, FileCommands& files,
             PortMenu& portMenu, QWidget& window, QTimer& refresh, Hooks hooks);

  // Runs start-up with the command line's argument text. False: the program must end.
  bool startUp(const QString& argumentText);
  // The F5 "&Reload": end steps without leaving, then start-up again with the file marker.
  void reload();
  // `ZobrazDisk`: scans the bus and rebuilds the tree (with the ARCHIVE when asked); returns
  // the number of modules found.
  int scanBus(bool archive);
  // `ObnovTagONL`: reads every module of the bus view into its node.
  void readAllModules();
  // One tick of the one-second refresh `Tblik`.
  void refreshTick();
  // The pointer over a node: a module never read is read, and the node's text is shown.
  void pointerOver(int index);
  // menCom(n), the named device and the simulated bus entry.
  void selectPort(int n);
  // The link is about to talk to another bus (a relay taken or left): the on-line states end on
  // this one, a changed online file is offered for saving, and nothing read through it stays
  // (no module shown, an empty tree) until the next scan fills the tree from the new bus.
  void leaveBus();

 private:
  QAction* action(const QString& name) const;
  void message(const std::string& text);

  ShellEnvironment& env_;
  Session& session_;
  ModuleView& view_;
  EditorHost& host_;
  WorkArea& area_;
  StatusPanels& status_;
  SplashWindow& splash_;
  FileCommands& files_;
  PortMenu& portMenu_;
  QWidget& window_;
  Hooks hooks_;
  QTimer* tblik_ = nullptr;
  QString rememberedFile_;
};

}  // namespace orv

#pragma once

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "files/ConfigFile.h"
#include "files/Transfer.h"
#include "link/Link.h"
#include "link/LinkObserver.h"
#include "platform/BusPorts.h"
#include "platform/QtClock.h"
#include "scan/SettingsStore.h"
#include "shell/EditorHost.h"
#include "shell/FileCommands.h"
#include "shell/MainLayout.h"
#include "shell/Session.h"
#include "tree/DeviceTree.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/Tool.h"

class QScrollArea;

namespace orv {

class HelpTool;
class MonitorTool;
class MonitorWindow;
class PortMenu;

class DaliGroupPanel;
class FileCommands;
class HeaderPanel;
class HelpWindow;
class LevelPanel;
class RelayPanel;
class MessageBoxPrompt;
class SplashWindow;
class StatusPanels;

// What the main window needs from its surroundings; tests replace the parts that would touch
// the user's settings, real serial ports or start processes.
struct ShellEnvironment {
  SettingsStore* settings = nullptr;     // required
  Prompt* prompt = nullptr;              // nullptr: message boxes
  QString programFolder;                 // where the help files are
  QString documentsFolder;               // the user's documents folder (empty: the system's)
  std::function<bool(int)> serialProbe;  // replaces probing serial ports 1 to 8
  bool simulate = false;                 // start on the simulated bus
  QString simulatedInstallation;         // its installation (empty: the demo)
  QString device;                        // start on this serial device (--device PATH)
  // Replaces the system's list of serial devices (tests).
  std::function<QList<SerialDevice>()> serialDevices;
  // Asks for the path of another serial device, offering the current one; nothing when the
  // user cancels (nullptr: an input box).
  std::function<std::optional<QString>(const QString& current)> askDevicePath;
  QStringList arguments;          // the program's arguments, for a restart
  std::function<void()> restart;  // replaces starting a new instance and ending
  Clock* clock = nullptr;         // the link's clock (nullptr: the real one)
  // Replaces the open (save false) and save dialogs of configuration files: the path chosen,
  // nothing on Cancel (nullptr: the file dialogs).
  std::function<std::optional<QString>(bool save, const QString& proposal)> chooseFile;
  // Replaces the one-line input box: the text typed, nothing on Cancel (nullptr: an input box).
  std::function<std::optional<QString>(const QString& label, const QString& proposal)> askText;
};

// The frames of the work area and the controls between them; the window places them.
struct WorkArea {
  QWidget* area = nullptr;
  DeviceTreeView* tree = nullptr;
  QFrame* separator = nullptr;
  int separatorLeft = kTreeWidth;
  QGroupBox* ram = nullptr;  // the module header frame; its title is the caption
  QFrame* reFr = nullptr;
  // The frames registered panels asked for, placed below the header down to the button bar.
  std::vector<QWidget*> panelFrames;
  std::array<QGroupBox*, 4> stFr{};  // StFr(0) to StFr(3)
  QLabel* popisUvod = nullptr;
  QScrollArea* column = nullptr;  // holds the frames above; scrolls when the window is too low
  QFrame* buttonBar = nullptr;
  QFrame* ulozFr = nullptr;
  QLabel* ulozCover = nullptr;
  // A panel that takes tree clicks for itself while it picks a target (the control unit's
  // "Set"): true when it took the click, and the editors stay as they are.
  std::function<bool(int node)> treePick;
};

// The main window `Hlavni`: a frame around the device tree, the editor host's panels, the
// button bar, the status bar and the menus. The session holds the bus and the tree; the window
// runs start-up, reload, selection, the transfer buttons, the language and address-mode
// switches and the end of the program.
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
  bool makerEdition() const;  // GetMorvenaModSpusteni
  int addressMode() const;
  int languageIndex() const { return languageIndex_; }
  bool monitorOn() const { return monitorOn_; }
  Link& link();
  BusPorts& ports();

  void setAddressMode(int index);  // menMod(index)
  void switchLanguage(int index);  // menRec(index)
  // MenMonZap; the menu stores the switch, start-up's reset does not.
  void setMonitor(bool on, bool store = true);

  // A control or menu entry of the window by its object name ("RelFun(3)"), matched without
  // regard to case as the language data names them.
  QObject* control(const QString& name) const;
  QAction* action(const QString& name) const;
  QWidget* widget(const QString& name) const;

  DeviceTreeView* tree() const { return area_.tree; }
  DeviceTree& treeModel();

  // `ZobrazDisk`: scans the bus and rebuilds the tree (with the ARCHIVE when asked); returns
  // the number of modules found.
  int scanBus(bool archive);
  // `ObnovTagONL`: reads every module of the bus view into its node.
  void readAllModules();
  // One tick of the one-second refresh `Tblik`.
  void refreshTick();
  // The transfer buttons restore and reload from the module (download is private).
  void Obnovit();
  void Obnovit2();

  // Editors and their change state.
  void Tag_ZTaguDoFramu(const std::string& tag);
  void Tag_KontrolaZmen(const std::string& tag);
  void RebuildRecordFromEditors();
  HeaderPanel* header() const;
  RelayPanel* relay() const;
  LevelPanel* level() const;
  DaliGroupPanel* daliGroups() const;
  int currentNode() const;
  // The help and monitor windows once they were first shown (nullptr before).
  HelpWindow* helpWindow() const;
  MonitorWindow* monitorWindow() const;
  SplashWindow* splash() const { return splash_; }
  StatusPanels* statusPanels() const { return status_; }
  QLabel* information() const { return area_.popisUvod; }
  // The message that the last application of the language data reported, if any.
  const QStringList& languageMessages() const { return languageMessages_; }

  // The online file and the commands over configuration files.
  FileCommands& files() { return *files_; }
  // The program's own folder (the `Direktory` window's "Default").
  QString programFolder() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Observer;

  // The window's own steps, which only its parts call.
  // The link is about to talk to another bus (a relay taken or left): the on-line states end on
  // this one, a changed online file is offered for saving, and nothing read through it stays
  // (no module shown, an empty tree) until the next scan fills the tree from the new bus.
  void leaveBus();
  SettingsStore& settings() { return *env_.settings; }
  void selectPort(int n);  // menCom(n), the named device and the simulated bus entry
  // `Tre_NodeClick`: the selection of a node (by the user or the program).
  void Tre_NodeClick(int index);
  // Shows the node's caption and panel set, or the information text of a node without module.
  void showNode(int index);
  // The popup set-up of the Functions menu for a node (every click on the tree).
  void popupSetup(int index);
  void Uloz();
  // The node's record in the editors, read from the module again without quick communication;
  // false when that read failed (the editors then show nothing).
  bool ReloadEditorsFromNode(int index);
  bool Zmena(bool wholeList);
  EditorHost& editors() { return *host_; }
  const PendingChanges& pendingChanges() const { return pending_; }
  // F8 "Enter command...": the typed command sent once as a bus query, its answer in a box.
  void enterCommand();
  // Lays the work area out (the resize handler; other parts call it after showing frames).
  void layOut();

  void buildWorkArea();
  void buildMenus();
  void buildStatusBar();
  QAction* addEntry(QMenu* menu, const char* name, const QString& text,
                    const QKeySequence& shortcut = {});
  QMenu* addMenu(QMenu* parent, const char* name, const QString& title);
  void connectMenus();

  void applyEdition(bool maker);
  void NastavREC();
  void applyFixedCaptions();
  bool setCaption(QObject* target, const QString& caption);
  void applyTitle(const std::string& record, int picture);
  void showPanelSet(int set);
  void setProgress(int maximum, int value);
  // The pending changes shown and the download button enabled accordingly.
  void showPending();
  // A module whose read failed: no editor shows it and nothing is offered for download.
  void showUnread();
  // The tree is rebuilt: the editors as at start (hidden, empty, no previous values or marks)
  // and no node shown, until a module is selected again.
  void forgetShownModule();
  // The address check over the tree as it is now; its texts and the tools follow it.
  void treeChanged();
  // The texts of the address check in status panel 2.
  void showConflicts(const AddressCheckResult& result);
  // Writes the edited module in its write order (the module-changed part of the download).
  void downloadToModule();
  void selectQuietly(int index);
  // The header query after a module was shown; on a control unit its answer's flags fill the
  // labels `OVLtest(0)` and `OVLtest(1)`, any other node empties them.
  void showUnitFlags(int index, bool query);
  // A text made from a node for display: record texts are Windows-1250, the rest UTF-8.
  QString nodeText(const std::string& text, int index) const;
  void storeWindowSettings();
  void endProgram(int cancelValue);
  void requestRestart();
  void message(const std::string& text);
  void message(const std::string& title, const std::string& text);

  ShellEnvironment env_;
  std::unique_ptr<MessageBoxPrompt> ownPrompt_;
  QtClock qtClock_;
  std::unique_ptr<Observer> observer_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<EditorHost> host_;
  std::unique_ptr<OnlineFile> onlineFile_;
  std::unique_ptr<FileCommands> files_;
  ToolRegistry tools_;
  WorkArea area_;
  PendingChanges pending_;
  StatusPanels* status_ = nullptr;
  SplashWindow* splash_ = nullptr;
  HelpTool* helpTool_ = nullptr;        // owned by tools_
  MonitorTool* monitorTool_ = nullptr;  // owned by tools_
  PortMenu* portMenu_ = nullptr;
  QTimer* tblik_ = nullptr;
  int languageIndex_ = 0;
  bool monitorOn_ = false;
  QString rememberedFile_;
  bool ending_ = false;
  QStringList languageMessages_;
  int rememberedIndex_ = 1;  // the tree's remembered node index
  int treeRebuilds_ = 0;     // counts rebuilds: a selection that saw one shows nothing
  bool selecting_ = false;   // a programmatic re-selection, not handled as a selection
};

}  // namespace orv

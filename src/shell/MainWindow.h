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

#include "link/Link.h"
#include "link/LinkObserver.h"
#include "platform/QtClock.h"
#include "shell/MainLayout.h"
#include "platform/BusPorts.h"
#include "startup/DeviceTree.h"
#include "startup/DeviceTreeView.h"
#include "startup/SettingsStore.h"

namespace orv {

class DaliGroupPanel;
class HeaderPanel;
class HelpWindow;
class LevelPanel;
struct ModuleEditorValues;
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
  std::function<bool(int)> serialProbe;  // replaces probing serial ports 1 to 8
  bool simulate = false;                 // start on the simulated bus
  QString simulatedInstallation;         // its installation (empty: the demo)
  QStringList arguments;                 // the program's arguments, for a restart
  std::function<void()> restart;         // replaces starting a new instance and ending
  Clock* clock = nullptr;                // the link's clock (nullptr: the real one)
};

// The main window `Hlavni`: device tree, editor frames, button bar, status bar, menus; it owns
// the link and the ports, and runs start-up, reload, the language and address-mode switches
// and the end of the program.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(ShellEnvironment environment, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs start-up with the command line's argument text. False: the program must end.
  bool startUp(const QString& argumentText);
  // The F5 "&Reload": end steps without leaving, then start-up again with the file marker.
  void reload();

  bool makerEdition() const { return makerEdition_; }  // GetMorvenaModSpusteni
  int addressMode() const { return addressMode_; }
  int languageIndex() const { return languageIndex_; }
  bool monitorOn() const { return monitorOn_; }
  Link& link() { return *link_; }
  BusPorts& ports() { return *ports_; }

  void setAddressMode(int index);  // menMod(index)
  void switchLanguage(int index);  // menRec(index)
  // MenMonZap; the menu stores the switch, start-up's reset does not.
  void setMonitor(bool on, bool store = true);
  void selectPort(int n);  // menCom(n) and the simulated bus entry
  void showHelp();         // F1

  // A control or menu entry of the window by its object name ("RelFun(3)"), matched without
  // regard to case as the language data names them.
  QObject* control(const QString& name) const;
  QAction* action(const QString& name) const;
  QWidget* widget(const QString& name) const;

  DeviceTreeView* tree() const { return tree_; }
  DeviceTree& treeModel() { return model_; }

  // `ZobrazDisk`: scans the bus and rebuilds the tree (with the ARCHIVE when asked).
  void scanBus(bool archive);
  // `ObnovTagONL`: reads every module of the bus view into its node.
  void readAllModules();
  // `Tre_NodeClick`: the selection of a node (by the user or the program).
  void Tre_NodeClick(int index);
  // Shows the node's caption and panel set, or the information text of a node without module.
  void showNode(int index);
  // The popup set-up of the Functions menu for a node (every click on the tree).
  void popupSetup(int index);
  // One tick of the one-second refresh `Tblik`.
  void refreshTick();
  // The transfer buttons: download, restore, reload from the module.
  void Uloz();
  void Obnovit();
  void Obnovit2();

  // Editors and their change state.
  void ReloadEditorsFromNode(int index);
  void Tag_ZTaguDoFramu(const std::string& Ttag);
  void Tag_KontrolaZmen(const std::string& Ttag);
  void PrVymaz();
  bool Zmena(bool ZmenaVseho);
  void SmazZmenu();
  void RebuildRecordFromEditors();
  HeaderPanel* header() const { return header_; }
  RelayPanel* relay() const { return relay_; }
  LevelPanel* level() const { return level_; }
  DaliGroupPanel* daliGroups() const { return dali_; }
  int currentNode() const { return currentNode_; }
  HelpWindow* helpWindow() const { return help_; }
  SplashWindow* splash() const { return splash_; }
  StatusPanels* statusPanels() const { return status_; }
  QLabel* information() const { return popisUvod_; }
  // The message that the last application of the language data reported, if any.
  const QStringList& languageMessages() const { return languageMessages_; }

  // Lays the work area out (the resize handler; other parts call it after showing frames).
  void layOut();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Observer;

  void buildWorkArea();
  void buildMenus();
  void buildPopupMenus();
  void buildStatusBar();
  QAction* addEntry(QMenu* menu, const char* name, const QString& text,
                    const QKeySequence& shortcut = {});
  QMenu* addMenu(QMenu* parent, const char* name, const QString& title);
  void connectMenus();

  void applyEdition(bool maker);
  void NastavREC();
  void applyFixedCaptions();
  bool setCaption(QObject* target, const QString& caption);
  void showPortCheck();
  void applyTitle(const std::string& record, int picture);
  void showPanelSet(int set);
  void setProgress(int maximum, int value);
  void applyModuleAddress(int M);
  // The module address shown applied again (addressing mode 0 only).
  void reapplyModuleAddress();
  // `KontrolAdr` over the on-line nodes with its texts in status panel 2; true when it found
  // conflicts.
  bool addressConflicts();
  // Everything the panels show of the edited module, as the download encodes it.
  ModuleEditorValues editorValues() const;
  // On-line dimming opened row k on the module: its stored record follows.
  void storeOpenedLevels(int k, int minimum, int maximum);
  // Writes the edited module in its write order (the module-changed part of the download).
  void downloadToModule();
  void selectQuietly(int index);
  // One blink step of the control unit's blinking LED labels (the one-second refresh).
  void blinkLeds();
  // The header query after a module was shown; on a control unit its answer's flags fill the
  // labels `OVLtest(0)` and `OVLtest(1)`, any other node empties them.
  void showUnitFlags(int index, bool query);
  // The module address that follows from the channel addresses, or "" when they are not
  // consecutive; `shown` takes the shown addresses, otherwise their previous values.
  QString derivedModuleAddress(const std::string& record, bool shown) const;
  // A text made from a node for display: record texts are Windows-1250, the rest UTF-8.
  QString nodeText(const std::string& text, int index) const;
  void storeWindowSettings();
  void endProgram(int cancelValue);
  void requestRestart();
  void message(const std::string& text);
  void message(const std::string& title, const std::string& text);

  ShellEnvironment env_;
  std::unique_ptr<MessageBoxPrompt> ownPrompt_;
  Prompt* prompt_ = nullptr;
  QtClock qtClock_;
  Clock& clock_;
  std::unique_ptr<Observer> observer_;
  std::unique_ptr<Link> link_;
  std::unique_ptr<BusPorts> ports_;

  bool makerEdition_ = false;
  int addressMode_ = 0;
  int languageIndex_ = 0;
  bool monitorOn_ = false;
  QString rememberedFile_;
  bool ending_ = false;
  QStringList languageMessages_;

  QWidget* work_ = nullptr;
  DeviceTree model_;
  DeviceTreeView* tree_ = nullptr;
  QFrame* separator_ = nullptr;
  int separatorLeft_ = kTreeWidth;
  QGroupBox* ram_ = nullptr;
  QLabel* vcd_ = nullptr;  // catalogue prefix before the serial number
  QLabel* vc_ = nullptr;   // serial number label; holds the file marker "XXX"
  int scannedModules_ = 0;
  HeaderPanel* header_ = nullptr;
  RelayPanel* relay_ = nullptr;
  LevelPanel* level_ = nullptr;
  DaliGroupPanel* dali_ = nullptr;
  int currentNode_ = 0;      // CurrentNode
  std::string loadedTag_;    // the tag last loaded into the editors
  bool onLineNode_ = false;  // the shown module is on the bus
  QTimer* tblik_ = nullptr;
  int rememberedIndex_ = 1;  // the tree's remembered node index
  bool selecting_ = false;   // a programmatic re-selection, not handled as a selection
  QFrame* reFr_ = nullptr;
  QGroupBox* ovFr_ = nullptr;
  QFrame* irFr_ = nullptr;
  std::array<QGroupBox*, 4> stFr_{};  // StFr(0) to StFr(3)
  QLabel* popisUvod_ = nullptr;
  QFrame* buttonBar_ = nullptr;
  QFrame* ulozFr_ = nullptr;
  QLabel* ulozCover_ = nullptr;
  StatusPanels* status_ = nullptr;
  SplashWindow* splash_ = nullptr;
  HelpWindow* help_ = nullptr;
  QString helpFile_;
};

}  // namespace orv

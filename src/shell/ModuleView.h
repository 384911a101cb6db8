#pragma once

#include <QString>
#include <functional>
#include <string>

#include "shell/EditorHost.h"

class QAction;
class QPoint;
class QTimer;
class QWidget;

namespace orv {

class DeviceTree;
class DeviceTreeView;
class HeaderPanel;
class LevelPanel;
class Link;
class Session;
class StatusPanels;
class ToolRegistry;
struct WorkArea;

// The shown module: the selection of tree nodes (`Tre_NodeClick`), the node's record in the
// editors with its change marks, the pending changes and the transfer buttons of the button
// bar (`Obnovit`, `Obnovit2`, `Uloz`).
class ModuleView {
 public:
  // What the view needs of the window around it.
  struct Hooks {
    std::function<void()> layOut;
    std::function<int(bool archive)> scanBus;
    std::function<void()> readAllModules;
    // The online file written when unlocked, marked as changed when locked.
    std::function<void()> saveOnlineFile;
  };
  // Connects the transfer buttons of `area`'s button bar. The tools are told of every click on
  // the tree; the one-second `refresh` pauses while the user is asked about pending changes.
  ModuleView(Session& session, EditorHost& host, WorkArea& area, StatusPanels& status,
             ToolRegistry& tools, QTimer& refresh, Hooks hooks);

  // `Tre_NodeClick`: the selection of a node (by the user or the program).
  void Tre_NodeClick(int index);
  // Shows the node's caption and panel set, or the information text of a node without module.
  void showNode(int index);
  // The popup set-up of the Functions menu for a node (every click on the tree).
  void popupSetup(int index);
  // Selects a node without handling it as a selection.
  void selectQuietly(int index);
  // The header query after a module was shown; on a control unit its answer's flags fill the
  // labels `OVLtest(0)` and `OVLtest(1)`, any other node empties them.
  void showUnitFlags(int index, bool query);
  // A branch of the tree closed: when it holds the shown module, the closed node is selected.
  void branchClosed(int closed);
  // The Functions menu as a popup at a point of the tree (the maker's edition only).
  void popupAt(const QPoint& at);
  // The selection handled as new even for the node shown last (`node` 0: none shown).
  void showAfterRebuild(int node);

  // The transfer buttons: download, restore and reload from the module.
  void Uloz();
  void Obnovit();
  void Obnovit2();

  // Editors and their change state.
  void Tag_ZTaguDoFramu(const std::string& tag);
  void Tag_KontrolaZmen(const std::string& tag);
  void RebuildRecordFromEditors();
  // The node's record in the editors, read from the module again without quick communication;
  // false when that read failed (the editors then show nothing).
  bool ReloadEditorsFromNode(int index);
  bool Zmena(bool wholeList);
  PendingChanges& pending() { return pending_; }
  // The pending changes shown and the download button enabled accordingly.
  void showPending();
  void showPanelSet(int set);
  // The tree is rebuilt: the editors as at start (hidden, empty, no previous values or marks)
  // and no node shown, until a module is selected again.
  void forgetShownModule();
  // The shown module's caption again (the language changed).
  void retitle();
  // A scan found no node to remember: the next selection is handled as new.
  void forgetRememberedNode() { rememberedIndex_ = 0; }
  void rememberFirstNode() { rememberedIndex_ = 1; }

 private:
  void applyTitle(const std::string& record, int picture);
  // A module whose read failed: no editor shows it and nothing is offered for download.
  void showUnread();
  // Writes the edited module in its write order (the module-changed part of the download).
  // False when the write journal held the download back: nothing was sent.
  bool downloadToModule();
  // The parts of the window the view works with, by the names the window gave them.
  DeviceTree& treeModel() const;
  DeviceTreeView* tree() const;
  Link& link() const;
  bool makerEdition() const;
  HeaderPanel* header() const;
  LevelPanel* level() const;
  QWidget* widget(const char* name) const;
  QAction* action(const char* name) const;
  void layOut() { hooks_.layOut(); }
  int scanBus(bool archive) { return hooks_.scanBus(archive); }
  void readAllModules() { hooks_.readAllModules(); }
  void setProgress(int maximum, int value);
  void message(const std::string& text);

  Session* session_;
  EditorHost* host_;
  WorkArea& area_;
  StatusPanels* status_;
  ToolRegistry& tools_;
  QTimer* tblik_;
  Hooks hooks_;
  PendingChanges pending_;
  int rememberedIndex_ = 1;  // the tree's remembered node index
  int treeRebuilds_ = 0;     // counts rebuilds: a selection that saw one shows nothing
  bool selecting_ = false;   // a programmatic re-selection, not handled as a selection
};

}  // namespace orv

#pragma once

#include <QDialog>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "journal/WriteJournal.h"
#include "journal/ui/BusModules.h"
#include "widgets/Tool.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace orv {

// A module of the history's list.
struct HistoryModule {
  std::string serial;
  std::string model;
};

// The history of writes: the modules on the left, the chosen module's writes on the right
// (newest first: time, operation, the fields it changed), and what can be done with the state
// before a write: put it back on the module, or save the installation as it was then.
class HistoryWindow : public QDialog {
  Q_OBJECT
 public:
  explicit HistoryWindow(QWidget* parent = nullptr);

  // The modules and all the journal's entries; the module `selected` is chosen when listed,
  // else the one chosen before, else the first.
  void showHistory(const std::vector<HistoryModule>& modules,
                   const std::vector<JournalEntry>& entries,
                   const std::string& selected);
  std::string chosenModule() const;
  // The chosen write; nullptr when none.
  const JournalEntry* chosenWrite() const;
  void applyTexts();

  QTreeWidget* modules() const { return modules_; }
  QTreeWidget* writes() const { return writes_; }
  QPushButton* putBackButton() const { return putBack_; }
  QPushButton* saveButton() const { return save_; }

  std::function<void()> onPutBack;
  std::function<void()> onSave;

 private:
  void showWrites();
  void enableButtons();

  QLabel* modulesCaption_ = nullptr;
  QLabel* writesCaption_ = nullptr;
  QTreeWidget* modules_ = nullptr;
  QTreeWidget* writes_ = nullptr;
  QPushButton* putBack_ = nullptr;
  QPushButton* save_ = nullptr;
  std::vector<JournalEntry> entries_;
  std::vector<JournalEntry> shown_;  // the chosen module's, newest first
};

// Functions / Tools "History...": the window over the session's write journal.
class HistoryTool : public QObject, public Tool {
  Q_OBJECT
 public:
  void createActions(const ToolContext& context) override;
  void applyTexts() override;
  HistoryWindow* open();
  HistoryWindow* window() const { return window_; }

  // The state before the chosen write back on its module, after the user's Yes.
  void putBackChosen();
  // The installation as it stood before the chosen write, into a configuration file.
  void saveChosen();

 private:
  // The journal again; false (told once) when it could not be read.
  bool reload(const std::string& selected);

  ToolContext context_;
  HistoryWindow* window_ = nullptr;
  ToolEntries entries_;
  std::vector<JournalEntry> journal_;
};

}  // namespace orv

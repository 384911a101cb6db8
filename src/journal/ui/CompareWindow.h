#pragma once

#include <QDialog>
#include <QObject>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/Compare.h"
#include "journal/ui/BusModules.h"
#include "widgets/Tool.h"

class QLabel;
class QPushButton;

namespace orv {

// The comparison's tree: module rows, their field rows, a check box on each.
class CompareTree : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::QTreeWidget;
  // Where the item's check box is drawn, in the viewport's coordinates.
  QRect checkBoxRect(QTreeWidgetItem* item) const;
};

// What the user chose in the comparison: per module, the fields (a module without field rows,
// only in the file or only on the bus, is chosen whole: no names).
struct CompareChoice {
  std::string serial;
  ModuleState state = ModuleState::Same;
  std::vector<std::string> fields;
};

// A configuration file against the bus, field by field: a row per module with its state (same,
// differs, only in the file, only on the bus), under it a row per differing field with the
// file's and the bus's value. The chosen fields go to the bus or into the file.
class CompareWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CompareWindow(QWidget* parent = nullptr);

  // The comparison of `source` (the file's name as shown).
  void showComparison(const QString& source, const std::vector<ModuleComparison>& modules);
  std::vector<CompareChoice> choices() const;
  void applyTexts();

  CompareTree* tree() const { return tree_; }
  QTreeWidgetItem* moduleItem(const std::string& serial) const;
  QTreeWidgetItem* fieldItem(const std::string& serial, const std::string& field) const;
  QPushButton* onlineButton() const { return online_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* readButton() const { return read_; }
  QPushButton* writeButton() const { return write_; }
  QPushButton* takeButton() const { return take_; }

  std::function<void()> onOnlineFile;
  std::function<void()> onOpenFile;
  std::function<void()> onRead;
  std::function<void()> onWrite;
  std::function<void()> onTake;

 private:
  QString stateText(ModuleState state) const;
  void retitleModules();

  QPushButton* online_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* read_ = nullptr;
  QLabel* source_ = nullptr;
  CompareTree* tree_ = nullptr;
  QPushButton* write_ = nullptr;
  QPushButton* take_ = nullptr;
  std::vector<ModuleComparison> modules_;
};

// Functions / Tools "Compare with the bus...": the online file or a chosen .zar against the
// modules read fresh from the bus.
class CompareTool : public QObject, public Tool {
  Q_OBJECT
 public:
  void createActions(const ToolContext& context) override;
  void applyTexts() override;
  CompareWindow* open();
  CompareWindow* window() const { return window_; }

  // The online file (what the window would save) as the file compared.
  void compareOnlineFile();
  // A configuration file as the file compared.
  void compareFile(const std::string& path);
  // The file read again, the bus read fresh, the comparison shown.
  void compare();
  // The bus records with the chosen fields of the file, written module by module.
  void writeChosen();
  // The file's records with the chosen fields of the bus, the file saved.
  void takeChosen();

 private:
  // The file's records; false (told once) when they could not be read.
  bool readFile(std::vector<std::string>& records);

  ToolContext context_;
  CompareWindow* window_ = nullptr;
  ToolEntries entries_;
  bool online_ = true;  // the file compared is the online file, else path_
  std::string path_;
  std::map<std::string, std::string> fileRecords_;  // by serial, as last compared
  std::map<std::string, std::string> busRecords_;
  std::vector<std::string> fileOrder_;  // the file's records as read, in file order
};

}  // namespace orv

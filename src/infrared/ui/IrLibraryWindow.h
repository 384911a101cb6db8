#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "infrared/IrLibrary.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orv {

class IrPanel;

// The code library window `IList`: the manufacturer / device / command tree of `ircommand.txt`,
// the selected or last captured code, learning a whole remote control ("New IR Controller")
// and taking a command into the IR list. Always on top of the program's windows.
class IrLibraryWindow : public QWidget {
  Q_OBJECT
 public:
  explicit IrLibraryWindow(IrPanel* panel);

  // Asks for a name (texts 198, 199 and the command's name); nothing when cancelled.
  using NameQuestion =
      std::function<std::optional<QString>(const QString& question, const QString& proposed)>;
  // Asks whether to delete; true for Yes.
  using Confirmation = std::function<bool(const QString& question)>;
  void setQuestions(NameQuestion askName, Confirmation confirm);

  // Shows the window in the top left corner with the capture text, the library read anew.
  void open(const QString& captureText);
  // The capture's text changed while the window is open.
  void captureChanged(const QString& captureText);

  const IrLibrary& library() const { return library_; }
  QTreeWidget* tree() const { return tree_; }
  // "New IR Controller", "Add to IR list", "Delete" and "END SETTING".
  void learnController();
  void addToList();
  void deleteSelected();
  void endSetting();

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyTexts();
  void rebuildTree();
  void nodeClicked(QTreeWidgetItem* item);
  void write();
  QTreeWidgetItem* findNode(int level, const std::string& manufacturer,
                            const std::string& device) const;

  IrPanel* panel_;
  IrLibrary library_;
  NameQuestion askName_;
  Confirmation confirm_;
  QTreeWidget* tree_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QLabel* lastLabel_ = nullptr;
  QPushButton* learn_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* stop_ = nullptr;
  bool learning_ = false;
  bool opened_ = false;  // the file was read: closing writes it back
};

}  // namespace orv

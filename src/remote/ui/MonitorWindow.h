#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>

#include "link/MonitorList.h"
#include "widgets/Tool.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace orv {

class Link;
class SettingsStore;

// The monitor's lines for a list view: newest on top, shown as control text, optionally only
// those a filter lets through. A model over one list, so 30000 lines cost no widgets.
class MonitorModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit MonitorModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // A new line on top; the oldest goes once the list holds its bound.
  void add(const std::string& line);
  // Drops the oldest lines beyond the bound (the one-second refresh).
  void trim(std::size_t limit = MonitorList::kMaxLines);
  void clear();
  void setFilter(const std::string& text);

  const MonitorList& lines() const { return list_; }
  // The bytes of the shown row.
  const std::string& lineAt(int row) const { return *shown_[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  void rebuild();

  MonitorList list_;
  MonitorFilter filter_;
  std::deque<const std::string*> shown_;  // newest first; deque ends keep references valid
};

// The traffic monitor `Monitor`: the list of link exchanges, the hex of a clicked line, typed
// bus commands sent as queries, clearing, saving and a filter.
class MonitorWindow : public QWidget {
  Q_OBJECT
 public:
  // showStatus puts a text into status panel 1 of the main window.
  MonitorWindow(Link& link, std::function<void(const QString&)> showStatus,
                QWidget* parent = nullptr);

  MonitorModel& model() { return model_; }
  void add(const std::string& line) { model_.add(line); }
  // Captions of "Clear" and the legend in the current language.
  void applyTexts();

  // What the buttons and keys do, for the window and its tests.
  void sendCommand();                                          // Enter in the command box
  void deleteAfterStx();                                       // Delete in the command box
  void clearList();                                            // "Clear"
  bool saveTo(const QString& path, QString* error = nullptr);  // "Save ..."
  void lineClicked(int row);
  void lineDoubleClicked(int row);

  // Where the placement is kept ("Pozice"/"ML", "MN", "MS", "MV": left, top, width, height in
  // twips): read whenever the window is shown, stored whenever it is hidden or closed.
  void setPlacementStore(SettingsStore* settings) { settings_ = settings; }
  static constexpr int kMinWidthTwips = 2930;
  static constexpr int kMinHeightTwips = 2200;
  // The size it opens with until a size is stored, in pixels.
  static constexpr int kDefaultWidth = 560;
  static constexpr int kDefaultHeight = 420;

  QLineEdit* commandBox() const { return command_; }
  QComboBox* repeatBox() const { return repeat_; }
  QListView* list() const { return view_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void saveAs();
  void placeFromSettings();
  void storePlacement();
  void keepMinimumSize();

  Link& link_;
  std::function<void(const QString&)> showStatus_;
  MonitorModel model_;
  QLineEdit* command_ = nullptr;
  QComboBox* repeat_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QListView* view_ = nullptr;
  QPushButton* clear_ = nullptr;
  QLabel* legend_ = nullptr;
  SettingsStore* settings_ = nullptr;
};

// The monitor as a tool: "Monitor" (F7) of the Tools menu shows the window, made the first time
// it is shown or the link reports a line (so no line of a monitored session is lost).
class MonitorTool : public QObject, public Tool {
  Q_OBJECT
 public:
  // The link whose exchanges it shows and where its texts for status panel 1 go.
  MonitorTool(Link& link, std::function<void(const QString&)> showStatus);
  void createActions(const ToolContext& context) override;
  void add(const std::string& line);
  // Drops the oldest lines beyond the bound (the one-second refresh).
  void trim();
  void hide();
  MonitorWindow* window() const { return window_; }

 private:
  MonitorWindow& ensureWindow();

  Link& link_;
  std::function<void(const QString&)> showStatus_;
  ToolContext context_;
  QPointer<MonitorWindow> window_;
};

}  // namespace orv

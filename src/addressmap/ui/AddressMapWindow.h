#pragma once

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QRect>
#include <array>
#include <functional>
#include <vector>

#include "addressmap/AddressMap.h"
#include "widgets/Tool.h"

class QFrame;
class QListWidget;
class QPushButton;

namespace orv {

// The heading of the channel list: its text (text 155) keeps the caption, but each title of it
// is drawn over the list's column of that field (bank, address, state, model, serial number,
// channel), or just after the title before it where the column is narrower than that title.
class ColumnHeading : public QLabel {
 public:
  // The character column where each field of a list line starts.
  static constexpr std::array<int, 6> kColumns{0, 3, 7, 17, 25, 32};

  explicit ColumnHeading(QWidget* parent = nullptr);
  // The list's fixed-pitch font and where its text starts, in this label's coordinates.
  void setColumns(const QFont& listFont, int textLeft);
  // Where the titles are drawn, in this label's coordinates; one rectangle for the whole text
  // when it does not have six titles.
  std::vector<QRect> titleRects() const;
  // The titles of the text: the first four words, the words between them and the last one, and
  // the last word ("Serial n.", "Sér. č." are one title).
  static std::vector<QString> titles(const QString& text);
  // Where the field of column `i` starts, in this label's coordinates.
  int columnLeft(int i) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont listFont_;
  int textLeft_ = 0;
};

// The address check window `Ad`: the two grids of bank and address pairs with their rulers and
// bank numbers, the rows of relay-type or dimmer-type channels by the selected line, the sorted
// channel list, and the cursor cell `AdKur` over the selected line's cell. A double-click or Enter
// on a line hands the line to `onChosen`; OK or losing the focus closes the window.
class AddressMapWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AddressMapWindow(QWidget* parent = nullptr);

  // Fills the rows and the list from the check and selects the first line.
  void showCheck(const AddressCheckResult& check);
  // The check again while the window is open: the line selected before stays selected when
  // the list still holds it, else the first line.
  void followCheck(const AddressCheckResult& check);
  // Selects a list line: its rows shown, the cursor over its cell.
  void selectLine(int row);
  // The line's channel chosen (double-click, Enter): handed on, then the window closes.
  void chooseLine(int row);
  void applyTexts();

  QLabel* row(int i) const { return rows_.at(i); }
  QListWidget* list() const { return list_; }
  QLabel* cursor() const { return cursor_; }
  // The cell of the row label under the cursor's centre (-1 when it lies on no cell).
  int cellUnderCursor(int rowLabel) const;

  std::function<void(const ChannelListLine&)> onChosen;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void showDimmerRows(bool dimmers);
  void placeCursor(const CursorCell& cell);

  std::array<QLabel*, kOccupancyRows> rows_{};
  std::array<QLabel*, 12> captions_{};    // AdPop(6) to AdPop(11) at 6..11
  std::array<QFrame*, 2> dimmerMarks_{};  // AdPrikr(0), AdPrikr(1)
  QFrame* dimmerLine_ = nullptr;
  QLabel* legend_ = nullptr;
  ColumnHeading* heading_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* cursor_ = nullptr;
  QPushButton* ok_ = nullptr;
  CursorCell cell_;
  bool cursorPlaced_ = false;
};

// The address check as a tool of the main window: F4 "Address check" and a click on status
// panel 2 open the window; a chosen line selects the node and focuses the channel's control.
class AddressMapTool : public QObject, public Tool {
  Q_OBJECT
 public:
  void createActions(const ToolContext& context) override;
  void applyTexts() override;
  // An open window follows the tree: every change shows at once, not after reopening.
  void treeChanged() override;
  AddressMapWindow* open();
  AddressMapWindow* window() const { return window_; }

 private:
  void choose(const ChannelListLine& line);

  ToolContext context_;
  AddressMapWindow* window_ = nullptr;
};

}  // namespace orv

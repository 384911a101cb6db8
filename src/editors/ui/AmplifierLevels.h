#pragma once

#include <QWidget>

#include "LevelKind.h"

class QComboBox;
class QLabel;

namespace orv {

struct LevelRow;

// The amplifier's room and audio input lists with their captions and the room's picture, shown
// in the first level row at the left of the on-line box. The lists mark themselves against
// their previous values.
class AmplifierLists : public QWidget {
  Q_OBJECT
 public:
  // Built into the last line of `row`'s frame, hidden.
  explicit AmplifierLists(LevelRow& row);

  void retranslate();
  void clearMarks();
  void markAll();
  int room() const;   // 0-14
  int input() const;  // 0-3

  QComboBox* roomList() const { return roomList_; }
  QComboBox* inputList() const { return inputList_; }
  QLabel* roomPicture() const { return roomPicture_; }

 signals:
  // A list was changed by hand and marked.
  void edited();

 private:
  void roomChanged();
  static void markListByIndex(QComboBox* list);

  QComboBox* roomList_ = nullptr;   // StmComboQVBAdresaZesilovace
  QComboBox* inputList_ = nullptr;  // StmComboQVBVstupZesilovace
  QLabel* roomPicture_ = nullptr;   // PictureQVBAdresaZesilovace
  QLabel* roomCaption_ = nullptr;   // "Room:"
  QLabel* inputCaption_ = nullptr;  // StPop(26) "Audio input:"
};

// The amplifier controller: one channel in row 1 written with `KodQVB`, which also carries the
// room and the audio input chosen in its lists.
class AmplifierLevels : public LevelKind {
 public:
  explicit AmplifierLevels(LevelRow& row) : lists_(new AmplifierLists(row)) {}

  AmplifierLists* lists() const { return lists_; }

  void show(const ModuleEditorValues& shown) override;
  void showPrevious(const ModuleEditorValues& previous) override;
  std::string openingCommand(const std::string& serial, int k, const LevelRowValues& row,
                             const NumberFormat& format, int* block) const override;

 private:
  AmplifierLists* lists_;  // owned by the row's frame
};

}  // namespace orv

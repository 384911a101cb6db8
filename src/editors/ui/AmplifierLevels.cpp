/*
 * Builds the amplifier controller's room and audio input lists, which sit in row 1's frame. It
 * also marks each list against its previous index, and it gives the amplifier's on-line opening
 * write. `AmplifierLists` owns the widgets. Each change marks the list and emits `edited`.
 * `AmplifierLevels` fills the lists from shown values and stores previous indexes as number text
 * for `markListByIndex` to compare. It builds the opening write from the current room and input.
 */
#include "AmplifierLevels.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "LevelRow.h"
#include "records/ChannelCodecs.h"
#include "records/ModuleValues.h"
#include "text/LanguageData.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

constexpr int kAudioInputCaption = 583;  // "StPOP(26)^Audio input:"

// The amplifier's "Audio input:" caption in the current language.
QString audioInputCaption() {
  // When the language entry gives no caption, the English text is shown instead.
  const auto entry = parseCaptionEntry(kAudioInputCaption, RE(kAudioInputCaption));
  return entry ? qs(entry->caption) : QStringLiteral("Audio input:");
}

// A badge with the room's letter: the amplifier's room picture.
QPixmap roomBadge(int room) {
  QPixmap pixmap(28, 28);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(64, 64, 64), 1));
  // The hue moves 24 degrees per room and wraps at 360, for example room 3 gives hue 72.
  p.setBrush(QColor::fromHsv((room * 24) % 360, 110, 235));
  p.drawRoundedRect(QRectF(1.5, 1.5, 25, 25), 5, 5);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(15);
  p.setFont(font);
  p.setPen(Qt::black);
  // The letter matches the list item text, so room 0 shows "A".
  p.drawText(QRect(0, 0, 28, 28), Qt::AlignCenter, QString(QChar('A' + room)));
  return pixmap;
}

}  // namespace

AmplifierLists::AmplifierLists(LevelRow& row) : QWidget(row.frame) {
  setObjectName("AmplifierLists");
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  roomCaption_ = new QLabel(this);
  roomCaption_->setObjectName("AmplifierRoomCaption");
  roomList_ = new QComboBox(this);
  roomList_->setObjectName("StmComboQVBAdresaZesilovace");
  // The item index is the room number, because `room()` and the record both use the index.
  for (int room = 0; room < kAmplifierRooms; ++room) roomList_->addItem(QString(QChar('A' + room)));
  roomPicture_ = new QLabel(this);
  roomPicture_->setObjectName("PictureQVBAdresaZesilovace");
  roomPicture_->setFixedSize(28, 28);
  inputCaption_ = new QLabel(audioInputCaption(), this);
  inputCaption_->setObjectName("StPop(26)");
  inputList_ = new QComboBox(this);
  inputList_->setObjectName("StmComboQVBVstupZesilovace");
  inputList_->addItems({"Stream 1", "Local 1", "Stream 2", "Local 2"});
  line->addWidget(roomCaption_);
  line->addWidget(roomList_);
  line->addWidget(roomPicture_);
  line->addSpacing(12);
  line->addWidget(inputCaption_);
  line->addWidget(inputList_);
  line->addStretch();
  // The lists span grid columns 0 to 2 of grid row 4 in the row's frame, and they start hidden.
  row.grid->addWidget(this, 4, 0, 1, 3);
  hide();
  // `currentIndexChanged` also fires on `setCurrentIndex` in `show`, so loading redraws the
  // picture and marks the list again.
  connect(roomList_, &QComboBox::currentIndexChanged, this, [this] { roomChanged(); });
  connect(inputList_, &QComboBox::currentIndexChanged, this, [this] {
    markListByIndex(inputList_);
    emit edited();
  });
}

void AmplifierLists::retranslate() {
  roomCaption_->setText(qs(ownText(OwnText::RoomCaption)));
  inputCaption_->setText(audioInputCaption());
}

void AmplifierLists::roomChanged() {
  const int room = roomList_->currentIndex();
  // An index of -1 (no selection) keeps the old picture, but the list is still marked.
  if (room >= 0) roomPicture_->setPixmap(roomBadge(room));
  markListByIndex(roomList_);
  emit edited();
}

// A previous value that is missing or not a number marks the list as changed with no previous
// text. Otherwise the list is marked only when the indexes differ. For example, previous "2" with
// index 2 leaves the list unmarked.
void AmplifierLists::markListByIndex(QComboBox* list) {
  bool ok = false;
  const int previous = previousValue(list).toInt(&ok);
  markControl(list, !ok || list->currentIndex() != previous,
              ok ? list->itemText(previous) : QString());
}

void AmplifierLists::clearMarks() {
  markControl(roomList_, false);
  markControl(inputList_, false);
}

void AmplifierLists::markAll() {
  markListByIndex(roomList_);
  markListByIndex(inputList_);
}

int AmplifierLists::room() const {
  // Index -1 becomes 0, so the encoders always get a room.
  return std::max(0, roomList_->currentIndex());
}

int AmplifierLists::input() const {
  return std::max(0, inputList_->currentIndex());
}

void AmplifierLevels::show(const ModuleEditorValues& shown) {
  const LevelValues& levels = levelValuesOf(shown);
  lists_->roomList()->setCurrentIndex(levels.amplifierRoom);
  lists_->inputList()->setCurrentIndex(levels.amplifierInput);
  lists_->roomPicture()->setPixmap(roomBadge(lists_->roomList()->currentIndex()));
}

void AmplifierLevels::showPrevious(const ModuleEditorValues& previous) {
  const LevelValues& levels = levelValuesOf(previous);
  // The previous values are kept as index text, which is the form `markListByIndex` parses.
  setPreviousValue(lists_->roomList(), QString::number(levels.amplifierRoom));
  setPreviousValue(lists_->inputList(), QString::number(levels.amplifierInput));
}

// The amplifier always writes block 1 whatever the row. Room and input from the lists go into
// `KodQVB`, so opening the row keeps them whole.
std::string AmplifierLevels::openingCommand(const std::string& serial, int,
                                            const LevelRowValues& row, const NumberFormat& format,
                                            int* block) const {
  *block = 1;
  return KodQVB(serial, row, lists_->room(), lists_->input(), format);
}

}  // namespace orv

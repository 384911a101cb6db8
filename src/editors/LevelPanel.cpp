#include "editors/LevelPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "text/Cp1250.h"
#include "link/Frame.h"
#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "startup/PanelSets.h"
#include "text/LanguageData.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/EditorTextBoxes.h"
#include "widgets/QtText.h"
#include "widgets/UpDown.h"

namespace orv {
namespace {

constexpr int kMaxAddress = 32;
constexpr int kLevelWidthChars = 2;
constexpr int kShortFadeWidthChars = 4;
constexpr int kLongFadeWidthChars = 2;
constexpr int kShortFadeMaxTenths = 999;

// Language texts.
constexpr int kCaptionTexts = 10;  // StPop(8(k-1)+j) shows text 10 + j
constexpr int kChannelText = 91;
constexpr int kDoubleButtonText = 214;
constexpr int kDuplicateAddressText = 78;
constexpr int kConflictText = 88;
constexpr int kAudioInputCaption = 583;  // "StPOP(26)^Audio input:"

// Label positions within a row (j of `StPop(8(k-1)+j)`).
constexpr int kCapAddress = 0;
constexpr int kCapName = 1;
constexpr int kCapMinimum = 2;
constexpr int kCapInter = 3;
constexpr int kCapShortFade = 5;
constexpr int kCapLongFade = 6;
constexpr int kCapFunction = 7;

// Level j of a row.
constexpr int kMin = 0;
constexpr int kInter = 1;
constexpr int kMax = 2;

// Function codes (item data of `StmFun`) that decide which boxes a row shows.
constexpr int kToggle = 1;
constexpr int kSolidState = 2;
constexpr int kDimmer = 3;
constexpr int kThreeButton = 4;

// The item data role of the function lists holds the code; this one the text number.
constexpr int kTextRole = Qt::UserRole + 1;

bool typesCharacter(const QKeyEvent* e) {
  return !e->text().isEmpty() && e->text()[0].isPrint();
}

QChar decimalSeparator() {
  return QLocale().decimalPoint() == QStringLiteral(".") ? QChar('.') : QChar(',');
}

// Tenths of a second shown as seconds with one decimal ("0.0" with the user's separator).
QString tenthsText(int tenths) {
  return QString::number(tenths / 10) + decimalSeparator() + QString::number(tenths % 10);
}

// A typed short fade ("1,5", "12", "3.", ",5") in hundredths of a second: digits with at most
// one decimal separator (either one) and at least one digit. Nothing when the text holds no
// number. Worked in decimal digits, as the encoder reads the shown text, so that the box shows
// exactly the tenths that are written.
std::optional<int> fadeHundredths(const QString& text) {
  const QString t = text.trimmed();
  int whole = 0;
  int decimals = 0;
  int decimalDigits = 0;
  bool digits = false;
  bool separator = false;
  for (const QChar c : t) {
    if (c == ',' || c == '.') {
      if (separator) return std::nullopt;
      separator = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (!separator) {
        whole = std::min(whole * 10 + (c.unicode() - '0'), 1000000);
      } else if (decimalDigits < 2) {
        decimals = decimals * 10 + (c.unicode() - '0');
        ++decimalDigits;
      }
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  if (decimalDigits == 1) decimals *= 10;
  return whole * 100 + decimals;
}

// The shown times and fades with the user's decimal separator.
NumberFormat shownFormat() {
  NumberFormat format;
  format.decimalSeparator = decimalSeparator().toLatin1();
  return format;
}

// The amplifier's "Audio input:" caption in the current language.
QString audioInputCaption() {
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
  p.setBrush(QColor::fromHsv((room * 24) % 360, 110, 235));
  p.drawRoundedRect(QRectF(1.5, 1.5, 25, 25), 5, 5);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(15);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 28, 28), Qt::AlignCenter, QString(QChar('A' + room)));
  return pixmap;
}

}  // namespace

LevelPanel::LevelPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("LevelPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  for (int k = 1; k <= kRows; ++k) {
    buildRow(k);
    column->addWidget(rows_[k - 1].frame);
  }
  column->addStretch();
  buildAmplifier();
  setPanelSet(kPanelsPercent);
  retranslate();
  selectTextOnFocus(this);
}

void LevelPanel::buildRow(int k) {
  Row& r = rows_[k - 1];
  const auto name = [](const char* control, int i) {
    return QString("%1(%2)").arg(control).arg(i);
  };
  r.frame = new QGroupBox(this);
  r.frame->setObjectName(name("StFr", k));
  // Columns: label and box (with its unit) on the left, label, box and slider on the right.
  // Each box carries its unit in its own cell, so the unit follows the box in any language.
  auto* grid = new QGridLayout(r.frame);
  r.grid = grid;
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);

  for (int j = 0; j < 8; ++j) {
    r.captions[j] = new QLabel(r.frame);
    r.captions[j]->setObjectName(name("StPop", 8 * (k - 1) + j));
  }
  // Levels and fades have a unit after their box.
  for (int j = kCapMinimum; j <= kCapLongFade; ++j) {
    r.units[j] = new QLabel(r.frame);
    r.units[j]->setObjectName(QString("LevelUnit%1_%2").arg(k).arg(j));
  }
  const auto boxWithUnit = [&r](QWidget* box, int j) {
    auto* cell = new QHBoxLayout;
    cell->setSpacing(3);
    cell->addWidget(box);
    cell->addWidget(r.units[j]);
    cell->addStretch();
    return cell;
  };

  // Row 0: enable box, address with its up-down, the DALI assignment list; name.
  r.enable = new QCheckBox(r.frame);
  r.enable->setObjectName(name("StmEnb", k));
  r.enable->setChecked(true);
  r.address = new QLineEdit(r.frame);
  r.address->setObjectName(name("StmAdr", k));
  r.address->setMaxLength(2);
  r.address->setFixedWidth(28);
  auto* upDown = new UpDown(r.address, r.frame);
  upDown->setObjectName(name("UpStr", k));
  upDown->setMaximum(kMaxAddress);
  r.upDown = upDown;
  r.group = new QComboBox(r.frame);
  r.group->setObjectName(name("StmPriraditAdresa", k));
  r.group->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* addressCell = new QHBoxLayout;
  addressCell->setSpacing(2);
  addressCell->addWidget(r.enable);
  addressCell->addWidget(r.address);
  addressCell->addWidget(upDown);
  addressCell->addWidget(r.group);
  addressCell->addStretch();
  grid->addWidget(r.captions[kCapAddress], 0, 0);
  grid->addLayout(addressCell, 0, 1);
  r.name = new QLineEdit(r.frame);
  r.name->setObjectName(name("StmNaz", k));
  r.name->setMaxLength(kNameWidth);
  r.name->setMinimumWidth(80);
  grid->addWidget(r.captions[kCapName], 0, 2);
  grid->addWidget(r.name, 0, 3, 1, 2);

  // Left column: function and the two fades, each fade with its unit.
  r.function = new QComboBox(r.frame);
  r.function->setObjectName(name("StmFun", k));
  // As wide as the longest function of the current language, never squeezed.
  r.function->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  r.function->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  grid->addWidget(r.captions[kCapFunction], 1, 0);
  grid->addWidget(r.function, 1, 1, Qt::AlignLeft);
  r.shortFade = new QLineEdit(r.frame);
  r.shortFade->setObjectName(name("StmCas1", k));
  r.shortFade->setMaxLength(kShortFadeWidthChars);
  r.shortFade->setFixedWidth(44);
  r.longFade = new QLineEdit(r.frame);
  r.longFade->setObjectName(name("StmCas2", k));
  r.longFade->setMaxLength(kLongFadeWidthChars);
  r.longFade->setFixedWidth(32);
  grid->addWidget(r.captions[kCapShortFade], 2, 0);
  grid->addLayout(boxWithUnit(r.shortFade, kCapShortFade), 2, 1);
  grid->addWidget(r.captions[kCapLongFade], 3, 0);
  grid->addLayout(boxWithUnit(r.longFade, kCapLongFade), 3, 1);

  // Right column: minimum, intermediate, maximum with their units and sliders.
  for (int j = 0; j < 3; ++j) {
    r.levels[j] = new QLineEdit(r.frame);
    r.levels[j]->setObjectName(name("StmMIM", 3 * k - 2 + j));
    r.levels[j]->setMaxLength(kLevelWidthChars);
    r.levels[j]->setFixedWidth(28);
    r.sliders[j] = new QSlider(Qt::Horizontal, r.frame);
    r.sliders[j]->setObjectName(name("StSlid", 3 * k - 2 + j));
    r.sliders[j]->setTickPosition(QSlider::TicksBelow);
    r.sliders[j]->setMinimumWidth(60);
    grid->addWidget(r.captions[kCapMinimum + j], 1 + j, 2);
    grid->addLayout(boxWithUnit(r.levels[j], kCapMinimum + j), 1 + j, 3);
    grid->addWidget(r.sliders[j], 1 + j, 4);
  }

  // Row 4: on-line dimming at the right (the amplifier's lists take the left).
  r.onLine = new QCheckBox(r.frame);
  r.onLine->setObjectName(name("onStmivac", k - 1));
  r.onLine->setEnabled(false);
  r.levelLabel = new QLabel("0 %", r.frame);
  r.levelLabel->setObjectName(name("onStmivacStav", k - 1));
  r.levelLabel->hide();
  auto* onLineCell = new QHBoxLayout;
  onLineCell->addStretch();
  onLineCell->addWidget(r.levelLabel);
  onLineCell->addWidget(r.onLine);
  grid->addLayout(onLineCell, 4, 2, 1, 3);
  grid->setColumnStretch(4, 1);

  for (QWidget* w : {static_cast<QWidget*>(r.address), static_cast<QWidget*>(r.shortFade),
                     static_cast<QWidget*>(r.longFade), static_cast<QWidget*>(r.levels[0]),
                     static_cast<QWidget*>(r.levels[1]), static_cast<QWidget*>(r.levels[2])})
    w->installEventFilter(this);

  connect(r.enable, &QCheckBox::clicked, this, [this, k] { enableClicked(k); });
  connect(r.address, &QLineEdit::textChanged, this, [this, k] { addressChanged(k); });
  connect(r.function, &QComboBox::currentIndexChanged, this, [this, k] { functionChanged(k); });
  for (int j = 0; j < 3; ++j) {
    connect(r.levels[j], &QLineEdit::textChanged, this, [this, k, j] { levelTyped(k, j); });
    connect(r.levels[j], &QLineEdit::editingFinished, this, [this, k, j] { levelEntered(k, j); });
    connect(r.sliders[j], &QSlider::valueChanged, this,
            [this, k, j](int value) { sliderMoved(k, j, value); });
    connect(r.sliders[j], &QSlider::sliderReleased, this,
            [this, k, j] { pushLevels(k, j, rows_[k - 1].sliders[j]->value()); });
  }
  connect(r.shortFade, &QLineEdit::textChanged, this, [this, k] { shortFadeChanged(k); });
  connect(r.longFade, &QLineEdit::textChanged, this, [this, k] {
    UkazZmenu(rows_[k - 1].longFade);
    changed();
  });
  connect(r.name, &QLineEdit::textChanged, this, [this, k] {
    UkazZmenu(rows_[k - 1].name);
    changed();
  });
  connect(r.group, &QComboBox::currentIndexChanged, this, [this, k] {
    // Only a mark: the row keeps its values, the download writes them to the chosen group.
    QComboBox* list = rows_[k - 1].group;
    markControl(list, list->currentText() != previousValue(list));
    list->setToolTip({});
    changed();
  });
  connect(r.onLine, &QCheckBox::toggled, this, [this, k](bool on) { onLineToggled(k, on); });
}

void LevelPanel::buildAmplifier() {
  amplifier_ = new QWidget(rows_[0].frame);
  amplifier_->setObjectName("AmplifierLists");
  auto* row = new QHBoxLayout(amplifier_);
  row->setContentsMargins(0, 0, 0, 0);
  roomCaption_ = new QLabel(amplifier_);
  roomCaption_->setObjectName("AmplifierRoomCaption");
  roomList_ = new QComboBox(amplifier_);
  roomList_->setObjectName("StmComboQVBAdresaZesilovace");
  for (int room = 0; room < kAmplifierRooms; ++room) roomList_->addItem(QString(QChar('A' + room)));
  roomPicture_ = new QLabel(amplifier_);
  roomPicture_->setObjectName("PictureQVBAdresaZesilovace");
  roomPicture_->setFixedSize(28, 28);
  inputCaption_ = new QLabel(audioInputCaption(), amplifier_);
  inputCaption_->setObjectName("StPop(26)");
  inputList_ = new QComboBox(amplifier_);
  inputList_->setObjectName("StmComboQVBVstupZesilovace");
  inputList_->addItems({"Stream 1", "Local 1", "Stream 2", "Local 2"});
  row->addWidget(roomCaption_);
  row->addWidget(roomList_);
  row->addWidget(roomPicture_);
  row->addSpacing(12);
  row->addWidget(inputCaption_);
  row->addWidget(inputList_);
  row->addStretch();
  auto* grid = static_cast<QGridLayout*>(rows_[0].frame->layout());
  grid->addWidget(amplifier_, 4, 0, 1, 3);
  amplifier_->hide();
  connect(roomList_, &QComboBox::currentIndexChanged, this, [this] { roomChanged(); });
  connect(inputList_, &QComboBox::currentIndexChanged, this, [this] {
    markListByIndex(inputList_);
    changed();
  });
}

void LevelPanel::setFrameTitles() {
  const bool dali = panelSet_ == kPanelsDali && model_ == kModelDaliGateway;
  for (int k = 1; k <= kRows; ++k) {
    rows_[k - 1].frame->setTitle(dali ? QString("%1. ").arg(k) + qs(RE(kDoubleButtonText))
                                      : QString("   %1. ").arg(k) + qs(RE(kChannelText)));
  }
}

void LevelPanel::retranslate() {
  const PanelVisibility v = NastavAktivni(panelSet_);
  for (Row& r : rows_) {
    const int k = static_cast<int>(&r - rows_.data()) + 1;
    for (int j = 0; j < 8; ++j) setCaption(k, j, qs(RE(kCaptionTexts + j)));
    if (v.levels)
      for (int j = 0; j < 3; ++j) setCaption(k, kCapMinimum + j, qs(v.limitCaptions[j]));
    for (int i = 0; i < r.function->count(); ++i)
      r.function->setItemText(i, qs(RE(r.function->itemData(i, kTextRole).toInt())));
  }
  for (Row& r : rows_) r.onLine->setText(qs(ownText(OwnText::OnLine)));
  roomCaption_->setText(qs(ownText(OwnText::RoomCaption)));
  inputCaption_->setText(audioInputCaption());
  setFrameTitles();
  alignColumns();
}

void LevelPanel::setCaption(int k, int j, const QString& text) {
  Row& r = rows_[k - 1];
  // "Minimum:          %": the spaces kept room for the box; the unit follows the box.
  static const QRegularExpression unitAtEnd("^(.*\\S)\\s{2,}(\\S+)$");
  const auto match = unitAtEnd.match(text);
  if (!r.units[j]) {
    r.captions[j]->setText(text.trimmed());
    return;
  }
  r.captions[j]->setText(match.hasMatch() ? match.captured(1) : text.trimmed());
  r.units[j]->setText(match.hasMatch() ? match.captured(2) : QString());
}

void LevelPanel::alignColumns() {
  constexpr int kColumns = 4;  // the slider column takes what is left
  std::array<int, kColumns> widths{};
  for (const Row& r : rows_) {
    r.grid->invalidate();
    for (int i = 0; i < r.grid->count(); ++i) {
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      r.grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
      QLayoutItem* item = r.grid->itemAt(i);
      if (columnSpan != 1 || column >= kColumns || item->isEmpty()) continue;
      widths[column] = std::max(widths[column], item->sizeHint().width());
    }
  }
  for (const Row& r : rows_)
    for (int c = 0; c < kColumns; ++c) r.grid->setColumnMinimumWidth(c, widths[c]);
}

// ---- Panel sets --------------------------------------------------------------------------

void LevelPanel::setPanelSet(int set) {
  panelSet_ = set;
  const bool wasLoading = loading_;
  loading_ = true;
  // The enable boxes are hidden (the per-channel mode shows them again), then cleared and
  // checked again so that their handler runs.
  for (int k = 1; k <= kRows; ++k) {
    Row& r = rows_[k - 1];
    r.enable->hide();
    r.enable->setChecked(false);
    r.enable->setChecked(true);
    updateRowEnabled(k);
    markEnable(k);
  }
  const PanelVisibility v = NastavAktivni(set);
  if (v.levels) {
    const bool dali = v.groupCombos;
    for (int k = 1; k <= kRows; ++k) {
      Row& r = rows_[k - 1];
      for (int j = 0; j < 3; ++j) {
        const QSignalBlocker block(r.sliders[j]);
        r.sliders[j]->setRange(v.sliderMin, v.sliderMax);
        r.sliders[j]->setTickInterval(v.tickInterval);
        r.sliders[j]->setPageStep(v.tickInterval);
        setCaption(k, kCapMinimum + j, qs(v.limitCaptions[j]));
      }
      // DALI inputs: the address, enable and name of rows 1 and 2 belong to the group list.
      r.group->setVisible(dali);
      for (QWidget* w :
           {static_cast<QWidget*>(r.captions[kCapAddress]), static_cast<QWidget*>(r.address),
            static_cast<QWidget*>(r.captions[kCapName]), static_cast<QWidget*>(r.name)})
        w->setVisible(!dali);
      updateRowEnabled(k);
    }
    amplifier_->hide();
    setFrameTitles();
  }
  alignColumns();
  loading_ = wasLoading;
}

// ---- Loading -------------------------------------------------------------------------------

void LevelPanel::clear() {
  const bool wasLoading = loading_;
  loading_ = true;
  for (Row& r : rows_) {
    r.opened = false;  // what is loaded next is what the module holds
    r.address->clear();
    r.name->clear();
    r.function->setCurrentIndex(-1);
    r.shortFade->clear();
    r.longFade->clear();
    for (QLineEdit* level : r.levels) level->clear();
    for (QWidget* w : {static_cast<QWidget*>(r.enable), static_cast<QWidget*>(r.address),
                       static_cast<QWidget*>(r.function), static_cast<QWidget*>(r.shortFade),
                       static_cast<QWidget*>(r.longFade), static_cast<QWidget*>(r.name),
                       static_cast<QWidget*>(r.group), static_cast<QWidget*>(r.levels[0]),
                       static_cast<QWidget*>(r.levels[1]), static_cast<QWidget*>(r.levels[2])})
      markControl(w, false);
  }
  markControl(roomList_, false);
  markControl(inputList_, false);
  loading_ = wasLoading;
}

void LevelPanel::fillFunctions(int k, const std::vector<FunctionChoice>& choices) {
  QComboBox* list = rows_[k - 1].function;
  list->clear();
  for (const FunctionChoice& choice : choices) {
    list->addItem(qs(RE(choice.text)), choice.itemData);
    list->setItemData(list->count() - 1, choice.text, kTextRole);
  }
  list->setCurrentIndex(-1);
  alignColumns();
}

void LevelPanel::StmFunNastav(int k, int code) {
  QComboBox* list = rows_[k - 1].function;
  const int index = list->findData(code);
  if (index >= 0) list->setCurrentIndex(index);
}

int LevelPanel::functionCode(int k) const {
  const QComboBox* list = rows_[k - 1].function;
  return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

void LevelPanel::showRow(int k, bool shown) {
  rows_[k - 1].frame->setVisible(shown);
}

void LevelPanel::load(const std::string& record) {
  showValues(decodeRecord(record, shownFormat()));
}

bool LevelPanel::loadPrevious(const std::string& record) {
  return showPrevious(decodeRecord(record, shownFormat()));
}

void LevelPanel::showValues(const ModuleEditorValues& shown) {
  clear();
  const ModelTraits& traits = modelTraits(shown.model);
  model_ = shown.model;
  serial_ = shown.serial();
  channels_ = shown.choices.levelRows;
  if (channels_ == 0) {
    blockKind_ = BlockKind::None;
    for (int k = 1; k <= kRows; ++k) updateOnLineEnabled(k);
    return;
  }
  blockKind_ = traits.blockKind;
  const bool dali = blockKind_ == BlockKind::DaliGroup;
  const bool amplifier = blockKind_ == BlockKind::Amplifier;
  if (panelSet_ != traits.panelSet) setPanelSet(traits.panelSet);

  loading_ = true;
  loadedGroups_ = dali ? DaliInputGroups{shown.dali.group1, shown.dali.group2} : DaliInputGroups{};
  for (int k = 1; k <= kRows; ++k) {
    Row& row = rows_[k - 1];
    {
      const QSignalBlocker block(row.onLine);
      row.onLine->setChecked(false);
    }
    row.levelLabel->hide();
    showRow(k, k <= channels_);
    if (k > channels_) continue;
    fillFunctions(k, shown.choices.functions);
    loadRow(k, shown.levels[k - 1], shown.levelNames[k - 1]);
  }

  amplifier_->setVisible(amplifier);
  if (amplifier) {
    roomList_->setCurrentIndex(shown.amplifierRoom);
    inputList_->setCurrentIndex(shown.amplifierInput);
    roomPicture_->setPixmap(roomBadge(roomList_->currentIndex()));
  }

  if (dali) {
    for (int k = 1; k <= kRows; ++k) {
      QComboBox* list = rows_[k - 1].group;
      list->clear();
      for (int g = 1; g <= kDaliGroupRows; ++g)
        if (g != 3 - k) list->addItem(QString::number(g));
      const int group = k == 1 ? loadedGroups_.input1 : loadedGroups_.input2;
      list->setCurrentIndex(list->findText(QString::number(group)));
      list->setEnabled(shown.choices.daliInputListsEnabled);
    }
  }
  setFrameTitles();
  markAll();
  loading_ = false;
  for (int k = 1; k <= kRows; ++k) {
    updateRowEnabled(k);
    updateOnLineEnabled(k);
  }
}

// DALI inputs: address, enabled state and name are those of the group the input shows; they
// stay hidden (the group list edits them) and address the on-line level frames.
void LevelPanel::loadRow(int k, const LevelRowValues& values, const std::string& name) {
  Row& row = rows_[k - 1];
  const bool climate = blockKind_ == BlockKind::Climate;
  row.enable->setChecked(values.enabled);
  // The box holds addresses up to its maximum; the previous value keeps the record's.
  row.address->setText(QString::number(std::min(values.address, kMaxAddress)));
  StmFunNastav(k, values.function);
  functionChanged(k);  // the visibility, even when the list stayed as it was
  const int levels[3] = {values.minimum, values.inter, values.maximum};
  for (int j = 0; j < 3; ++j) {
    if (climate && j == kInter) continue;
    row.levels[j]->setText(QString::number(levels[j]));
  }
  if (!climate) {
    row.shortFade->setText(qs(values.shortFade));
    row.longFade->setText(QString::number(values.longFade));
  }
  row.name->setText(qs(cp1250ToUtf8(name)));
}

bool LevelPanel::showPrevious(const ModuleEditorValues& previous) {
  const int rows = previous.choices.levelRows;
  if (rows == 0) return true;
  const BlockKind kind = modelTraits(previous.model).blockKind;
  const bool climate = kind == BlockKind::Climate;
  const bool dali = kind == BlockKind::DaliGroup;
  bool complete = true;
  for (int k = 1; k <= rows; ++k) {
    const int block = !dali ? k : k == 1 ? previous.dali.group1 : previous.dali.group2;
    if (!previous.fit.blockWhole(block)) {
      complete = false;
      break;
    }
    loadPreviousRow(k, previous.levels[k - 1], previous.levelNames[k - 1], climate);
  }
  if (complete && kind == BlockKind::Amplifier) {
    setPreviousValue(roomList_, QString::number(previous.amplifierRoom));
    setPreviousValue(inputList_, QString::number(previous.amplifierInput));
  }
  if (complete && dali) {
    setPreviousValue(rows_[0].group, QString::number(previous.dali.group1));
    setPreviousValue(rows_[1].group, QString::number(previous.dali.group2));
  }
  const bool wasLoading = loading_;
  loading_ = true;
  markAll();
  loading_ = wasLoading;
  return complete;
}

// The previous values in the text form the marks compare: "1"/"0" for the enable box, the
// function's item data, numbers as the record holds them, the short fade as shown. The climate
// row has no intermediate level and no fades: they stay empty.
void LevelPanel::loadPreviousRow(int k, const LevelRowValues& values, const std::string& name,
                                 bool climate) {
  Row& row = rows_[k - 1];
  setPreviousValue(row.enable, values.enabled ? "1" : "0");
  setPreviousValue(row.address, QString::number(values.address));
  setPreviousValue(row.function, QString::number(values.function));
  const int levels[3] = {values.minimum, values.inter, values.maximum};
  for (int j = 0; j < 3; ++j)
    setPreviousValue(row.levels[j],
                     climate && j == kInter ? QString() : QString::number(levels[j]));
  setPreviousValue(row.shortFade, climate ? QString() : qs(values.shortFade));
  setPreviousValue(row.longFade, climate ? QString() : QString::number(values.longFade));
  setPreviousValue(row.name, qs(cp1250ToUtf8(name)));
}

// ---- Values ----------------------------------------------------------------------------------

LevelRowValues LevelPanel::values(int k) const {
  const Row& r = rows_.at(k - 1);
  LevelRowValues v;
  v.address = r.address->text().toInt();
  v.enabled = r.enable->isChecked();
  v.function = functionCode(k);
  v.minimum = r.levels[kMin]->text().toInt();
  v.inter = r.levels[kInter]->text().toInt();
  v.maximum = r.levels[kMax]->text().toInt();
  v.shortFade = r.shortFade->text().toStdString();
  v.longFade = r.longFade->text().toInt();
  return v;
}

std::string LevelPanel::nameBytes(int k) const {
  return utf8ToCp1250(name(k)->text().toStdString());
}

int LevelPanel::room() const {
  return std::max(0, roomList_->currentIndex());
}

int LevelPanel::input() const {
  return std::max(0, inputList_->currentIndex());
}

DaliInputs LevelPanel::daliInputs() const {
  DaliInputs inputs;
  bool ok = false;
  const int g1 = rows_[0].group->currentText().toInt(&ok);
  inputs.group1 = ok ? g1 : loadedGroups_.input1;
  const int g2 = rows_[1].group->currentText().toInt(&ok);
  inputs.group2 = ok ? g2 : loadedGroups_.input2;
  inputs.input1 = values(1);
  inputs.input2 = values(2);
  return inputs;
}

// ---- Addresses and the enabled state ---------------------------------------------------------

void LevelPanel::setModuleAddress(int M) {
  if (blockKind_ == BlockKind::DaliGroup) return;
  for (int k = 1; k <= std::max(1, channels_); ++k)
    setAddress(k, channels_ == kRows ? kRows * M + k : M + 1);
}

void LevelPanel::setAddress(int k, int address) {
  rows_.at(k - 1).address->setText(QString::number(address));
}

void LevelPanel::setAddressMode(int mode) {
  addressMode_ = mode;
  for (int k = 1; k <= kRows; ++k) updateRowEnabled(k);
}

void LevelPanel::updateRowEnabled(int k) {
  Row& r = rows_[k - 1];
  const bool on = r.enable->isChecked();
  const bool perChannel = addressMode_ == 1;
  const bool dali = panelSet_ == kPanelsDali;
  // The enable box is offered where the channel is addressed by itself: in the per-channel
  // mode, so a switched-off channel can be switched on again. The DALI inputs' groups are
  // switched in the group list.
  r.enable->setVisible(perChannel && !dali);
  r.address->setEnabled(on && perChannel);
  r.upDown->setVisible(perChannel && !dali);
  r.upDown->setEnabled(on && perChannel);
  r.name->setEnabled(on);
}

void LevelPanel::enableClicked(int k) {
  updateRowEnabled(k);
  markEnable(k);
  emit enabledChanged(k);
  changed();
}

void LevelPanel::addressChanged(int k) {
  QLineEdit* box = rows_[k - 1].address;
  if (clampNumber(box, kMaxAddress)) return;  // the clamped text runs this handler again
  UkazZmenu(box);
  updateOnLineEnabled(k);
  changed();
}

bool LevelPanel::addressLeft(int k) {
  QLineEdit* box = rows_[k - 1].address;
  bool ok = false;
  const int value = box->text().toInt(&ok);
  if (!ok) box->setText("0");
  if (!ok || value == 0) return true;
  const bool secondShown = channels_ == kRows && !rows_[1].address->isHidden();
  if (!secondShown) return true;
  if (rows_[0].address->text().toInt() == rows_[1].address->text().toInt()) {
    if (bus_) bus_->message(RE(kDuplicateAddressText));
    box->setText(previousValue(box));
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
    return false;
  }
  return true;
}

// ---- Functions -----------------------------------------------------------------------------

void LevelPanel::functionChanged(int k) {
  Row& r = rows_[k - 1];
  const int code = functionCode(k);
  const bool shortShown = code >= kToggle && code <= kThreeButton;
  const bool longShown = code == kDimmer;
  const bool interShown = code == kSolidState || code == kThreeButton;
  r.shortFade->setVisible(shortShown);
  r.captions[kCapShortFade]->setVisible(shortShown);
  r.units[kCapShortFade]->setVisible(shortShown);
  r.longFade->setVisible(longShown);
  r.captions[kCapLongFade]->setVisible(longShown);
  r.units[kCapLongFade]->setVisible(longShown);
  // The intermediate level's slider follows its box (codes 5 and 6 hide both by the rule).
  r.levels[kInter]->setVisible(interShown);
  r.captions[kCapInter]->setVisible(interShown);
  r.units[kCapInter]->setVisible(interShown);
  r.sliders[kInter]->setVisible(interShown);
  for (const int j : {kMin, kMax}) {
    r.levels[j]->setVisible(true);
    r.captions[kCapMinimum + j]->setVisible(true);
    r.units[kCapMinimum + j]->setVisible(true);
    r.sliders[j]->setVisible(true);
  }
  markFunction(k);
  changed();
}

// ---- Levels --------------------------------------------------------------------------------

void LevelPanel::levelTyped(int k, int j) {
  Row& r = rows_[k - 1];
  bool ok = false;
  const int value = r.levels[j]->text().toInt(&ok);
  if (ok) {
    // The box drives its slider: the slider does not write back (a value outside the range,
    // as while typing "1" of "18" °C, stays as typed) and pushes nothing before the entry is
    // complete ("8" of "80" must not push the minimum down).
    r.drivingLevel = j;
    r.sliders[j]->setValue(value);
    r.drivingLevel = -1;
  }
  UkazZmenu(r.levels[j]);
  changed();
}

void LevelPanel::levelEntered(int k, int j) {
  Row& r = rows_[k - 1];
  QLineEdit* box = r.levels[j];
  // Only an entry the user made pushes: passing through a box changes nothing.
  if (loading_ || opening_ || !box->isModified()) return;
  box->setModified(false);
  bool ok = false;
  box->text().toInt(&ok);
  if (!ok) return;
  // The entry ends inside the slider's range (°C below 16 becomes 16), as it is written.
  const QString within = QString::number(r.sliders[j]->value());
  if (box->text() != within) box->setText(within);
  pushLevels(k, j, r.sliders[j]->value());
}

void LevelPanel::sliderMoved(int k, int j, int value) {
  Row& r = rows_[k - 1];
  if (r.drivingLevel != j) r.levels[j]->setText(QString::number(value));
  // Loading and the on-line opening put levels back as they were: no frame, no pushing.
  if (loading_ || opening_) return;
  if (r.onLine->isChecked() && bus_)
    bus_->send(setLevelFrame(value, bank(), r.address->text().toInt()));
  // A step (arrow key, page, wheel, a click on the groove) is a whole entry; a drag is whole
  // when the slider is released, typing when the box is left.
  if (r.drivingLevel == j || r.sliders[j]->isSliderDown() || pushing_) return;
  pushLevels(k, j, value);
}

bool LevelPanel::levelShown(int k, int j) const {
  return j != kInter || !rows_[k - 1].levels[kInter]->isHidden();
}

void LevelPanel::pushLevels(int k, int j, int value) {
  if (loading_ || opening_ || !levelShown(k, j)) return;
  Row& r = rows_[k - 1];
  // Keep minimum <= intermediate <= maximum over the levels the row shows: a level the
  // function hides keeps what the module holds.
  const auto raise = [&](int other) {
    if (levelShown(k, other) && r.sliders[other]->value() < value)
      r.sliders[other]->setValue(value);
  };
  const auto lower = [&](int other) {
    if (levelShown(k, other) && r.sliders[other]->value() > value)
      r.sliders[other]->setValue(value);
  };
  pushing_ = true;
  switch (j) {
    case kMin:
      raise(kInter);
      raise(kMax);
      break;
    case kInter:
      lower(kMin);
      raise(kMax);
      break;
    case kMax:
      lower(kInter);
      lower(kMin);
      break;
    default:
      break;
  }
  pushing_ = false;
}

void LevelPanel::copyOnLineLevel(int k, int j) {
  Row& r = rows_[k - 1];
  const QString shown = r.levelLabel->text().section(' ', 0, 0);
  bool ok = false;
  const int level = shown.toInt(&ok);
  if (ok) {
    r.levels[j]->setText(QString::number(level));
    pushLevels(k, j, r.sliders[j]->value());
  }
}

// ---- Fades -----------------------------------------------------------------------------------

bool LevelPanel::shortFadeKey(int k, QKeyEvent* e) {
  if (!typesCharacter(e)) return false;  // backspace, delete, arrows, Tab
  QLineEdit* box = rows_[k - 1].shortFade;
  const QChar typed = e->text()[0];
  if (typed == '.' || typed == ',') {
    QString rest = box->text();
    if (box->hasSelectedText()) rest.remove(box->selectionStart(), box->selectedText().size());
    if (!rest.contains(',') && !rest.contains('.')) box->insert(decimalSeparator());
    return true;  // a second separator is dropped
  }
  return !typed.isDigit();
}

void LevelPanel::shortFadeChanged(int k) {
  QLineEdit* box = rows_[k - 1].shortFade;
  const std::optional<int> hundredths = fadeHundredths(box->text());
  if (hundredths && *hundredths > kShortFadeMaxTenths * 10) {
    box->clear();  // the field holds at most 99.9; runs this handler again
    return;
  }
  UkazZmenu(box);
  changed();
}

void LevelPanel::shortFadeLeft(int k) {
  QLineEdit* box = rows_[k - 1].shortFade;
  // A non-number counts as 0; the tenths are rounded by the hundredths, halves up.
  const int hundredths = fadeHundredths(box->text()).value_or(0);
  const int tenths = std::clamp((hundredths + 5) / 10, 0, kShortFadeMaxTenths);
  const QString text = tenthsText(tenths);
  if (box->text() != text) box->setText(text);
}

// ---- Amplifier -------------------------------------------------------------------------------

void LevelPanel::roomChanged() {
  const int room = roomList_->currentIndex();
  if (room >= 0) roomPicture_->setPixmap(roomBadge(room));
  markListByIndex(roomList_);
  changed();
}

// ---- Marks -----------------------------------------------------------------------------------

void LevelPanel::markEnable(int k) {
  QCheckBox* box = rows_[k - 1].enable;
  const QString previous = previousValue(box);
  markControl(box, QString(box->isChecked() ? "1" : "0") != previous, previous);
}

void LevelPanel::markFunction(int k) {
  QComboBox* list = rows_[k - 1].function;
  bool ok = false;
  const int previous = previousValue(list).toInt(&ok);
  // The tool tip shows the entry at the position equal to the previous code.
  const QString shown =
      ok && previous >= 0 && previous < list->count() ? list->itemText(previous) : QString();
  markControl(list, !ok || functionCode(k) != previous, shown);
}

void LevelPanel::markListByIndex(QComboBox* list) {
  bool ok = false;
  const int previous = previousValue(list).toInt(&ok);
  markControl(list, !ok || list->currentIndex() != previous,
              ok ? list->itemText(previous) : QString());
}

void LevelPanel::markAll() {
  for (int k = 1; k <= kRows; ++k) {
    Row& r = rows_[k - 1];
    markEnable(k);
    markFunction(k);
    for (QWidget* w : {static_cast<QWidget*>(r.address), static_cast<QWidget*>(r.shortFade),
                       static_cast<QWidget*>(r.longFade), static_cast<QWidget*>(r.name),
                       static_cast<QWidget*>(r.levels[0]), static_cast<QWidget*>(r.levels[1]),
                       static_cast<QWidget*>(r.levels[2])})
      UkazZmenu(w);
    markControl(r.group, r.group->currentText() != previousValue(r.group));
    r.group->setToolTip({});
  }
  markListByIndex(roomList_);
  markListByIndex(inputList_);
}

void LevelPanel::changed() {
  if (!loading_) emit edited();
}

// ---- On-line dimming -------------------------------------------------------------------------

void LevelPanel::setOnLineAllowed(bool allowed) {
  onLineAllowed_ = allowed;
  for (int k = 1; k <= kRows; ++k) updateOnLineEnabled(k);
}

void LevelPanel::updateOnLineEnabled(int k) {
  Row& r = rows_[k - 1];
  const QString previous = previousValue(r.address);
  // Live frames reach the channel by the address and bank the module holds now.
  const bool enabled = onLineAllowed_ && k <= channels_ && blockKind_ != BlockKind::Climate &&
                       !previous.isEmpty() && previous != "0" && r.address->text() == previous;
  if (!enabled) r.onLine->setChecked(false);
  r.onLine->setEnabled(enabled);
}

bool LevelPanel::onLine(int k) const {
  return rows_.at(k - 1).onLine->isChecked();
}

int LevelPanel::bank() const {
  return bus_ ? bus_->shownBank() : 0;
}

void LevelPanel::onLineToggled(int k, bool on) {
  Row& r = rows_[k - 1];
  if (!on) {
    r.levelLabel->hide();
    closeOnModule(k);
    return;
  }
  if (bus_ && bus_->addressConflicts()) {
    {
      const QSignalBlocker block(r.onLine);
      r.onLine->setChecked(false);
    }
    r.levelLabel->hide();
    if (bus_) bus_->message(RE(kConflictText));
    return;
  }
  r.levelLabel->show();
  openOnModule(k);
  refreshLevels();
}

std::string LevelPanel::openingCommand(int k, int* block) const {
  const NumberFormat format = shownFormat();
  const LevelRowValues row = values(k);
  switch (blockKind_) {
    case BlockKind::Amplifier:
      *block = 1;
      return KodQVB(serial_, row, room(), input(), format);
    case BlockKind::DaliGroup: {
      // The group the row shows, with the input mark of the input it belongs to on the module.
      DaliInputs inputs = daliInputs();
      inputs.group1 = loadedGroups_.input1;
      inputs.group2 = loadedGroups_.input2;
      *block = k == 1 ? inputs.group1 : inputs.group2;
      return KodStmQVF162(serial_, *block, row.address, row.enabled, inputs, format);
    }
    default:
      *block = k;
      return KodStm(serial_, k, row, format);
  }
}

void LevelPanel::openOnModule(int k) {
  Row& r = rows_[k - 1];
  QLineEdit* minimum = r.levels[kMin];
  QLineEdit* maximum = r.levels[kMax];
  // The shown minimum and maximum are kept aside (in the sliders' tags) and shown again
  // afterwards, so that they appear as changes to download.
  const QString keptMin = minimum->text();
  const QString keptMax = maximum->text();
  const QString previousMin = previousValue(minimum);
  const QString previousMax = previousValue(maximum);
  r.sliders[kMin]->setProperty("kept", keptMin);
  r.sliders[kMax]->setProperty("kept", keptMax);
  opening_ = true;
  setPreviousValue(minimum, "0");
  minimum->setText("00");
  setPreviousValue(maximum, "99");
  maximum->setText("99");
  int block = k;
  const std::string command = openingCommand(k, &block);
  const bool written = bus_ && bus_->write(command);
  if (written) {
    bus_->storeShownField(block, BlockField::Minimum, "00");
    bus_->storeShownField(block, BlockField::Maximum, "99");
    // What the module held, to be written back when the row goes off line.
    r.opened = true;
    r.heldMin = previousMin;
    r.heldMax = previousMax;
  } else {
    // The module keeps what it had: so do the previous values.
    setPreviousValue(minimum, previousMin);
    setPreviousValue(maximum, previousMax);
  }
  minimum->setText(keptMin);
  maximum->setText(keptMax);
  opening_ = false;
  UkazZmenu(minimum);
  UkazZmenu(maximum);
  changed();
}

void LevelPanel::closeOnModule(int k) {
  Row& r = rows_[k - 1];
  if (!r.opened) return;
  r.opened = false;
  QLineEdit* minimum = r.levels[kMin];
  QLineEdit* maximum = r.levels[kMax];
  // The block goes back as the opening wrote it, with the minimum and maximum the module held
  // before and at the address it answers on; the shown values stay as they are.
  const QString shown[3] = {minimum->text(), maximum->text(), r.address->text()};
  const auto showQuietly = [](QLineEdit* box, const QString& text) {
    const QSignalBlocker block(box);
    box->setText(text);
  };
  showQuietly(minimum, r.heldMin);
  showQuietly(maximum, r.heldMax);
  showQuietly(r.address, previousValue(r.address));
  int block = k;
  const std::string command = openingCommand(k, &block);
  showQuietly(minimum, shown[0]);
  showQuietly(maximum, shown[1]);
  showQuietly(r.address, shown[2]);
  if (bus_ && bus_->write(command)) {
    const auto twoDigits = [](const QString& level) {
      return QString("%1").arg(level.toInt(), 2, 10, QChar('0')).toStdString();
    };
    bus_->storeShownField(block, BlockField::Minimum, twoDigits(r.heldMin));
    bus_->storeShownField(block, BlockField::Maximum, twoDigits(r.heldMax));
    setPreviousValue(minimum, r.heldMin);
    setPreviousValue(maximum, r.heldMax);
  }
  // Not written: the previous values stay those the module holds (0 and 99), so the kept
  // levels stay marked and the download offers them.
  UkazZmenu(minimum);
  UkazZmenu(maximum);
  changed();
}

void LevelPanel::refreshLevels() {
  if (!bus_) return;
  for (Row& r : rows_) {
    if (!r.onLine->isChecked()) continue;
    const std::string answer =
        bus_->query(levelQuery(bank(), r.address->text().toStdString()), true);
    if (static_cast<int>(answer.size()) < kBusAnswerStatePos + 1) continue;
    const std::string digits = answer.substr(kBusAnswerStatePos - 1, 2);
    bool ok = false;
    const int level = qs(digits).toInt(&ok);
    r.levelLabel->setText((ok ? QString::number(level) : qs(digits)) + " %");
  }
}

// ---- Keys and focus --------------------------------------------------------------------------

bool LevelPanel::eventFilter(QObject* watched, QEvent* event) {
  const auto digitsOnly = [](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    return typesCharacter(key) && !key->text()[0].isDigit();
  };
  const auto leaving = [](QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    // A message box or a popup taking the focus is not leaving the field.
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
  };
  for (int k = 1; k <= kRows; ++k) {
    Row& r = rows_[k - 1];
    if (watched == r.address) {
      if (digitsOnly(event)) return true;
      if (leaving(event)) addressLeft(k);
    } else if (watched == r.shortFade) {
      if (event->type() == QEvent::KeyPress) return shortFadeKey(k, static_cast<QKeyEvent*>(event));
      if (leaving(event)) shortFadeLeft(k);
    } else if (watched == r.longFade) {
      if (digitsOnly(event)) return true;
    } else {
      for (int j = 0; j < 3; ++j) {
        if (watched != r.levels[j]) continue;
        if (digitsOnly(event)) return true;
        if (event->type() == QEvent::MouseButtonDblClick) {
          copyOnLineLevel(k, j);
          return true;
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orv

namespace orv {

bool LevelPanel::appliesTo(const std::string& model) const {
  switch (modelTraits(model).blockKind) {
    case BlockKind::Dimmer:
    case BlockKind::Climate:
    case BlockKind::Amplifier:
    case BlockKind::DaliGroup:
      return true;
    default:
      return false;
  }
}

void LevelPanel::connectTo(const EditorSignals& notify) {
  connect(this, &LevelPanel::edited, this, notify.edited);
  connect(this, &LevelPanel::enabledChanged, this, notify.channelsEnabledChanged);
}

void LevelPanel::collect(ModuleEditorValues& values, const std::string&) const {
  for (int k = 1; k <= kLevelRows; ++k) {
    values.levels[k - 1] = this->values(k);
    values.levelNames[k - 1] = nameBytes(k);
  }
  values.amplifierRoom = room();
  values.amplifierInput = input();
  values.dali = daliInputs();
}

void LevelPanel::setOnLineAllowed(bool onBus, bool bankAsStored) {
  setOnLineAllowed(onBus && bankAsStored);
}

void LevelPanel::leave() {
  for (int k = 1; k <= kRows; ++k) onLineBox(k)->setChecked(false);
}

void LevelPanel::tick() {
  if (onLine(1) || onLine(2)) refreshLevels();
}

void LevelPanel::setChannelAddresses(const std::vector<int>& addresses) {
  // The DALI inputs show groups: the group list takes the module address.
  if (blockKind_ == BlockKind::DaliGroup) return;
  for (int k = 1; k <= channels_ && k <= static_cast<int>(addresses.size()); ++k)
    setAddress(k, addresses[k - 1]);
}

}  // namespace orv

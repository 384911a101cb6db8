/*
 * Edits one control unit's record as a set of key areas, one string per key kept in areas_. The
 * left column shows up to kMaxKeys keys, twelve per page, each with an LED label, a selector that
 * shows its cue-row count and a name box. The right column shows the selected key (currentKey_):
 * its title and run button, two fade boxes, the start-time and clock frames, the cue row list with
 * its row buttons, and the SceneEditor. Every edit rewrites areas_[currentKey_], refreshes that
 * key's change mark through OvlUkazeZmenu and calls notify_.edited. showPrevious loads the areas
 * used for comparison, showValues loads the shown ones, and collect turns the areas into key
 * writes. fillList builds the row list at once and nameTimer_ then fills in one target name per
 * tick.
 */
#include "ControlUnitPanel.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ClockPanel.h"
#include "StartTimeFrame.h"
#include "controlunit/KeyPresets.h"
#include "controlunit/KeyStart.h"
#include "controlunit/KeyWrites.h"
#include "controlunit/SceneEdits.h"
#include "controlunit/StartTime.h"
#include "controlunit/TargetNames.h"
#include "controlunit/UnitCodec.h"
#include "records/ModuleValues.h"
#include "records/RecordText.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/BusServices.h"
#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"
#include "widgets/BusActivity.h"
#include "widgets/ChangeMarks.h"
#include "widgets/EditorTextBoxes.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"

namespace orv {

namespace {

// The row list's column titles: bank and address keep their abbreviations in both languages.
QStringList listHeadings() {
  // The five titles follow the Column enum: number (with the row's icon, untitled), bank, address,
  // parameter and name. applyTexts sets them again when the language changes.
  return {"", qs(RE(112)).trimmed(), "Adr.", qs(ownText(OwnText::ParameterColumn)), qs(RE(123))};
}

// Key k sits on page k / 12 at grid line k % 12, so keys 0 to 11 form page 0 ("1-12") and keys
// from 12 form page 1. showPage and buildKeys both rely on this split.
constexpr int kKeysPerPage = 12;
// LED label colours by state: button face, light yellow, black, green; blinking swaps the
// green with a darker one.
const QColor kLedOnColour(0xff, 0xff, 0x80);
// paintLed writes white text on this black and black text on every other colour.
const QColor kLedOffColour(0, 0, 0);
// blinkLeds swaps a blinking label between this colour and the darker one. It decides which to
// paint by comparing the label's current Window colour with this one.
const QColor kLedFlashColour(0x7f, 0xff, 0x40);
const QColor kLedFlashDarkColour(0x7f, 0xdf, 0x70);
constexpr int kLedToolTips = 127;   // 127 + state: "Last", "On", "Off", "Flash"
constexpr int kLedMenuTexts = 574;  // "The LED not changed" ... "All LEDs blinking"
// insertRows reports a full scene with the long text when shape_.rows is above 42 and with the
// short text otherwise.
constexpr int kSceneFullShort = 149;
constexpr int kSceneFullLong = 150;

// Column indices of the row list; listHeadings gives the titles in this order.
enum Column { kColumnNumber, kColumnBank, kColumnAddress, kColumnParameter, kColumnName };

// Builds the row icon from the resources by the CueListItem icon number; for example, icon 3 is
// ":/icons/cue-3.svg".
QIcon cueIcon(int icon) {
  return QIcon(QString(":/icons/cue-%1.svg").arg(icon));
}

// A null colour is state 0 and takes the parent's button face. Auto-fill is switched on because a
// QLabel does not paint its Window colour otherwise.
void paintLed(QLabel* led, const QColor* colour) {
  QPalette p = led->palette();
  p.setColor(QPalette::Window,
             colour ? *colour : led->parentWidget()->palette().color(QPalette::Button));
  p.setColor(QPalette::WindowText, colour && *colour == kLedOffColour ? Qt::white : Qt::black);
  led->setAutoFillBackground(true);
  led->setPalette(p);
}

// "Fade time:  Long press:             s": the spaces kept room for the box; the unit follows
// the box.
void splitCaption(const QString& text, QLabel* caption, QLabel* unit) {
  // Group 1 takes everything up to the last non-space before a run of two or more spaces, and
  // group 2 takes the final word. In "Fade time:  Long press:             s" the caption is "Fade
  // time:  Long press:" and the unit is "s". Text without such a tail is trimmed and gets no unit.
  static const QRegularExpression unitAtEnd("^(.*\\S)\\s{2,}(\\S+)$");
  const auto match = unitAtEnd.match(text);
  caption->setText(match.hasMatch() ? match.captured(1) : text.trimmed());
  unit->setText(match.hasMatch() ? match.captured(2) : QString());
}

// Returns the text after the first '^'. Without a '^', indexOf gives -1, so mid(0) returns the
// whole entry.
QString captionOf(int number) {
  const QString entry = qs(RE(number));
  return entry.mid(entry.indexOf('^') + 1);
}

}  // namespace

// The widgets are built first because applyTexts fills captions into them. showPage(0) then shows
// the first page and selects its first key.
ControlUnitPanel::ControlUnitPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("ControlUnitPanel");
  // Kept for the language data's caption: the bank label has no place on this panel.
  addHiddenControls(this, {{"Popis(16)", ControlKind::Label}});

  // The LED menu of the key panel.
  ledMenu_ = new QMenu(this);
  ledMenu_->setObjectName("MenOVLled");
  // Indices 0 to 3 are the four checkable LED states, 4 is a separator and 5 to 8 are plain
  // actions. chooseLedEntry receives the raw index, and applyTexts maps indices above 4 to text i
  // - 1 so that the eight texts stay consecutive.
  for (int i = 0; i <= 8; ++i) {
    if (i == 4) {
      ledMenu_->addSeparator();
      continue;
    }
    auto* a = new QAction(ledMenu_);
    a->setObjectName(QString("MenLED(%1)").arg(i));
    a->setCheckable(i < 4);
    ledMenu_->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { chooseLedEntry(i); });
  }
  // The channel menu of the scene editor: entry 0 here, entries 1 to 24 at start.
  auto* channels = new QMenu(this);
  channels->setObjectName("MenPopA");
  auto* first = new QAction(channels);
  first->setObjectName("MenA(0)");
  channels->addAction(first);

  // Where the frame is lower or narrower than the keys, the open start-time and clock frames
  // and the row list need together, the panel scrolls rather than squeezing them.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("OvlScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  // With a resizable widget the content grows with the scroll area and scrolls only once it is
  // larger than its minimum size.
  scroll->setWidgetResizable(true);
  auto* content = new QWidget;
  content->setObjectName("OvlContent");
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(8);
  auto* keys = new QWidget(content);
  keys->setObjectName("OvlKeyColumn");
  auto* scene = new QWidget(content);
  scene->setObjectName("OvlSceneColumn");
  buildKeys(keys);
  buildScene(scene);
  row->addWidget(keys, 0);
  // The scene column takes all extra width; the key column keeps its size hint.
  row->addWidget(scene, 1);
  scroll->setWidget(content);
  outer->addWidget(scroll);

  nameTimer_ = new QTimer(this);
  nameTimer_->setObjectName("OVLTimerJmena");
  // With a 1 ms interval each timeout names one row. The list appears at once and its names fill
  // in while the event loop stays responsive.
  nameTimer_->setInterval(1);
  connect(nameTimer_, &QTimer::timeout, this, &ControlUnitPanel::nameNextRow);
  applyTexts();
  showPage(0);
}

void ControlUnitPanel::buildKeys(QWidget* keys) {
  auto* column = new QVBoxLayout(keys);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* pageRow = new QHBoxLayout;
  pageRow->setSpacing(2);
  const char* pageNames[2] = {"Button1_12", "Button13_24"};
  const char* pageCaptions[2] = {"1-12", "13-24"};
  for (int p = 0; p < 2; ++p) {
    pages_[p] = new QPushButton(pageCaptions[p], keys);
    pages_[p]->setObjectName(pageNames[p]);
    pageRow->addWidget(pages_[p]);
    // Each page button shows its page, which also selects that page's first key.
    connect(pages_[p], &QPushButton::clicked, this, [this, p] { showPage(p); });
  }
  pageRow->addStretch();
  column->addLayout(pageRow);

  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(2);
  // In an exclusive group at most one selector is checked; showKey checks the selector of the
  // shown key.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  // Wide enough for the widest label text "24." plus frame padding.
  const int ledWidth = fontMetrics().horizontalAdvance("24.") + 10;
  for (int k = 0; k < kMaxKeys; ++k) {
    const int line = k % kKeysPerPage;
    leds_[k] = new QLabel(QString("%1.").arg(k + 1), keys);
    leds_[k]->setObjectName(QString("OVLPop(%1)").arg(k));
    leds_[k]->setAlignment(Qt::AlignCenter);
    leds_[k]->setFixedWidth(ledWidth);
    leds_[k]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    selectors_[k] = new QPushButton(keys);
    selectors_[k]->setObjectName(QString("OvlSe(%1)").arg(k));
    selectors_[k]->setCheckable(true);
    selectors_[k]->setFixedWidth(fontMetrics().horizontalAdvance("000") + 16);
    group->addButton(selectors_[k]);
    names_[k] = new QLineEdit(keys);
    names_[k]->setObjectName(QString("OvlNaz(%1)").arg(k));
    // Limits the name to the width of the name field in the key area.
    names_[k]->setMaxLength(kKeyName.width);
    names_[k]->setMinimumWidth(fontMetrics().horizontalAdvance("M") * 12);
    grid->addWidget(leds_[k], line, 0);
    grid->addWidget(selectors_[k], line, 1);
    grid->addWidget(names_[k], line, 2);
    connect(selectors_[k], &QPushButton::clicked, this, [this, k] { showKey(k); });
    selectors_[k]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(selectors_[k], &QWidget::customContextMenuRequested, this, [this, k] { keyMenu(k); });
    // A QLabel has no click signal, so eventFilter turns a mouse release on a LED label into
    // ledClicked.
    leds_[k]->installEventFilter(this);
    // textChanged also fires on setText from showValues and pasteKey; nameEdited ignores those
    // while loading_ is set.
    connect(names_[k], &QLineEdit::textChanged, this, [this, k] { nameEdited(k); });
  }
  column->addLayout(grid);
  column->addStretch();
}

void ControlUnitPanel::buildScene(QWidget* scene) {
  auto* column = new QVBoxLayout(scene);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  // buildCueList only creates list_, and buildSceneEditor later places it into the column, so the
  // list sits below the start-time and clock frames and above nothing else.
  buildSceneTitle(scene, column);
  buildFades(scene, column);
  buildStartTime(scene, column);
  buildCueList(scene);
  buildRowButtons(scene, column);
  buildSceneEditor(scene, column);
  targetPopup_ = new QMenu(this);
  targetPopup_->setObjectName("MenAdPop");
}

// The key's title with the button that runs its scene.
void ControlUnitPanel::buildSceneTitle(QWidget* scene, QVBoxLayout* column) {
  title_ = new QLabel(scene);
  title_->setObjectName("OVFram");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(title_, 1);
  // Runs the shown key's scene on the unit through runKey.
  auto* run = new QPushButton(captionOf(573), scene);
  run->setObjectName("OvlSpust");
  connect(run, &QPushButton::clicked, this, &ControlUnitPanel::runKey);
  titleRow->addWidget(run);
  column->addLayout(titleRow);
}

// Box 0 holds the long fade and box 1 the short one; showKey and fadeEdited map them to
// kKeyFadeLong and kKeyFadeShort.
void ControlUnitPanel::buildFades(QWidget* scene, QVBoxLayout* column) {
  auto* fades = new QHBoxLayout;
  fades->setSpacing(4);
  const char* captionNames[2] = {"Popis(12)", "Popis(10)"};
  for (int i = 0; i < 2; ++i) {
    fadeCaptions_[i] = new QLabel(scene);
    fadeCaptions_[i]->setObjectName(captionNames[i]);
    fades_[i] = new QLineEdit(scene);
    fades_[i]->setObjectName(QString("OVLnab(%1)").arg(i));
    fades_[i]->setAlignment(Qt::AlignRight);
    fades_[i]->setFixedWidth(fontMetrics().horizontalAdvance("99.9") + 16);
    // separator_ is still the default here; showValues sets the validators again with the record's
    // decimal separator.
    acceptDigitsAnd(fades_[i], separator_, 4);
    // textEdited fires only on typing, so showKey filling the boxes does not write back into the
    // area.
    connect(fades_[i], &QLineEdit::textEdited, this, [this, i] { fadeEdited(i); });
    fadeUnits_[i] = new QLabel(scene);
    fadeUnits_[i]->setObjectName(QString("OvlFadeUnit%1").arg(i));
    fades->addWidget(fadeCaptions_[i]);
    fades->addWidget(fades_[i]);
    fades->addWidget(fadeUnits_[i]);
    if (i == 0) fades->addSpacing(12);
  }
  fades->addStretch();
  column->addLayout(fades);
}

void ControlUnitPanel::buildCueList(QWidget* scene) {
  list_ = new QTreeWidget(scene);
  list_->setObjectName("OVLlist");
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows are changed only through the editor and the row buttons, never in place.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHeaderLabels(listHeadings());
  QHeaderView* header = list_->header();
  header->setStretchLastSection(true);
  const QFontMetrics fm = list_->fontMetrics();
  // Falls back to 16 pixels when the list reports no icon size.
  const int iconRoom = list_->iconSize().width() > 0 ? list_->iconSize().width() : 16;
  header->resizeSection(kColumnNumber, fm.horizontalAdvance("100") + iconRoom + 24);
  header->resizeSection(kColumnBank, fm.horizontalAdvance("B.") + 20);
  header->resizeSection(kColumnAddress, fm.horizontalAdvance("Adr.") + 20);
  header->resizeSection(kColumnParameter, fm.horizontalAdvance("24 ena key") + 24);
  list_->setMinimumHeight(fm.height() * 8);
  // Routes Return/Enter, Insert and Delete on the list to eventFilter.
  list_->installEventFilter(this);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { openRow(); });
  connect(list_, &QTreeWidget::itemClicked, this, [this] {
    // A single click opens the row only while the editor is already showing, so the editor follows
    // the selection.
    if (editor_->isVisible()) openRow();
  });
}

// The cue list with the editor of its selected row at the right.
void ControlUnitPanel::buildSceneEditor(QWidget* scene, QVBoxLayout* column) {
  auto* listRow = new QHBoxLayout;
  listRow->setSpacing(4);
  listRow->addWidget(list_, 1);
  editor_ = new SceneEditor(scene);
  editor_->setFixedWidth(editor_->sizeHint().width() + 8);
  listRow->addWidget(editor_, 0, Qt::AlignTop);
  column->addLayout(listRow, 1);
  // The editor reads the selected row (an empty CueListItem when none is selected), commits an
  // edited row through commitRow and looks up a target's name. The lookup gives an empty name when
  // there is no device tree.
  editor_->setHost({[this] {
                      const int r = selectedRow();
                      return r >= 0 ? items_[r] : CueListItem();
                    },
                    [this](const CueListItem& row) { commitRow(row); },
                    [this](int bank, int address, int kind, int parameter) {
                      const DeviceTree* tree = bus_ ? bus_->deviceTree() : nullptr;
                      return tree ? NajdiJmeno(*tree, bank, address, kind, topNode(), parameter)
                                  : std::string();
                    }});
  connect(editor_, &SceneEditor::setToggled, this, &ControlUnitPanel::pickModeToggled);
  connect(editor_, &SceneEditor::irTestClicked, this, [this] {
    if (bus_)
      bus_->send(irTestFrame(editor_->bankText(), editor_->address(), editor_->irCommand()));
  });
  connect(editor_, &SceneEditor::onLineTicked, this, &ControlUnitPanel::replayScene);
  connect(editor_, &SceneEditor::playRow, this, [this] {
    const int r = selectedRow();
    if (!bus_ || r < 0) return;
    if (const auto frame = cueRowPlayFrame(cueRowAt(areas_[currentKey_], r))) bus_->send(*frame);
  });
}

void ControlUnitPanel::buildStartTime(QWidget* scene, QVBoxLayout* column) {
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  auto* open = new QPushButton(captionOf(504), scene);
  open->setObjectName("OVLFrCasSOK");
  startSummary_ = new QLabel(scene);
  startSummary_->setObjectName("OVLCasSText");
  setTime_ = new QPushButton(captionOf(531), scene);
  setTime_->setObjectName("OVLcas");
  row->addWidget(open);
  row->addWidget(startSummary_, 1);
  row->addWidget(setTime_);
  column->addLayout(row);

  // Both frames lie over the row list when open.
  startFrame_ = new StartTimeFrame(scene);
  startFrame_->hide();
  // The frame's edited start time goes into the current key's area through storeStartTime.
  startFrame_->setStore([this](const std::string& field) { storeStartTime(field); });
  startFrame_->setMessage([this](const std::string& text) {
    if (bus_) bus_->message(text);
  });
  // The summary label beside the button always shows the frame's current summary.
  connect(startFrame_, &StartTimeFrame::summaryChanged, startSummary_, &QLabel::setText);
  connect(open, &QPushButton::clicked, this,
          [this] { startFrame_->setVisible(!startFrame_->isVisible()); });
  column->addWidget(startFrame_);

  clock_ = new ClockPanel(scene);
  clock_->setSetTimeButton(setTime_);
  // "Set time" opens the clock frame. The clock also colours this button, set just above.
  connect(setTime_, &QPushButton::clicked, clock_, &ClockPanel::open);
  connect(clock_, &ClockPanel::daylightSavingChanged, this, [this] {
    // collect reads the daylight-saving state from the clock, so a click there counts as an edit.
    if (notify_.edited) notify_.edited();
  });
  column->addWidget(clock_);
}

// The clock frame needs the bus services too, to read and set the unit's time.
void ControlUnitPanel::setServices(BusServices* bus) {
  bus_ = bus;
  clock_->setServices(bus);
}

// A key without an area ignores the start time; otherwise the field is written, the key's mark
// refreshed and the edit reported.
void ControlUnitPanel::storeStartTime(const std::string& field) {
  if (areas_[currentKey_].empty()) return;
  setKeyField(areas_[currentKey_], kKeyStartTime, field);
  OvlUkazeZmenu(currentKey_);
  if (notify_.edited) notify_.edited();
}

// False without services, a device tree or a valid shown node (node 0 stands in when there are no
// services). Otherwise the kind comes from the shown node's marker.
bool ControlUnitPanel::unitOnBus() const {
  const DeviceTree* tree = bus_ ? bus_->deviceTree() : nullptr;
  const int node = bus_ ? bus_->shownNode() : 0;
  if (!tree || !tree->valid(node)) return false;
  return onBus(nodeKindOf(tree->node(node).marker()));
}

void ControlUnitPanel::buildRowButtons(QWidget* scene, QVBoxLayout* column) {
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(3);
  // Creates a named button in the row and returns it for connecting.
  const auto button = [&](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, scene);
    b->setObjectName(name);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* edit = button("OVLListEdit", "Edit");
  QPushButton* insert = button("OVLListInsert(0)", "Insert");
  // The leading spaces in the caption leave room for the count box laid over the button.
  QPushButton* add = button("OVLListInsert(1)", "    x New");
  // The count box lies inside the "x New" button, in front of its caption.
  insertCount_ = new QLineEdit("1", add);
  insertCount_->setObjectName("OVLListInsertPocet");
  // The count box takes at most two digits; insertRows treats 0 or an empty box as 1.
  acceptDigits(insertCount_, 2);
  insertCount_->setAlignment(Qt::AlignRight);
  insertCount_->setFixedWidth(
      std::max(fontMetrics().horizontalAdvance("00") + 8, insertCount_->minimumSizeHint().width()));
  // Keeps the button wide enough for both the box and the caption.
  add->setMinimumWidth(insertCount_->width() + fontMetrics().horizontalAdvance("    x New") + 16);
  insertCount_->move(3, 3);
  // eventFilter sets the box back to "1" when it loses focus with a value below 1.
  insertCount_->installEventFilter(this);
  QPushButton* del = button("OVLListDel", "Delete");
  QPushButton* up = button("OVLListUpDn(0)", QString());
  QPushButton* down = button("OVLListUpDn(1)", QString());
  up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  buttons->addStretch();
  column->addLayout(buttons);
  connect(edit, &QPushButton::clicked, this, [this] { openRow(); });
  connect(insert, &QPushButton::clicked, this, [this] { insertRows(false); });
  connect(add, &QPushButton::clicked, this, [this] { insertRows(true); });
  connect(del, &QPushButton::clicked, this, [this] { deleteRow(); });
  connect(up, &QPushButton::clicked, this, [this] { moveRow(false); });
  connect(down, &QPushButton::clicked, this, [this] { moveRow(true); });
}

bool ControlUnitPanel::appliesTo(const std::string& model) const {
  return model == kModelControlUnit;
}

// The callbacks are stored as given; each use checks that notify_.edited is set before calling it.
void ControlUnitPanel::connectTo(const EditorSignals& notify) {
  notify_ = notify;
}

// Only the first shape_.keys areas belong to the unit; areas beyond are not returned or collected.
std::vector<std::string> ControlUnitPanel::keyAreas() const {
  return {areas_.begin(), areas_.begin() + shape_.keys};
}

// A key counts as changed when its selector carries the change mark; indices out of range are
// never marked.
bool ControlUnitPanel::keyMarked(int key) const {
  return key >= 0 && key < kMaxKeys && isMarked(selectors_[key]);
}

bool ControlUnitPanel::showPrevious(const ModuleEditorValues& previous) {
  // The daylight-saving value is taken only from a record whose header fits; otherwise the earlier
  // value stays.
  if (previous.fit.header)
    previousDaylight_ = previous.ownValuesOr<ControlUnitValues>().settings.daylightSaving;
  const std::vector<std::string> areas = keyAreasOf(previous);
  for (int k = 0; k < kMaxKeys; ++k) {
    // Keys the record lacks compare against an empty area.
    previous_[k] = k < static_cast<int>(areas.size()) ? areas[k] : "";
    setPreviousValue(names_[k], qs(cp1250ToUtf8(keyNameOf(previous_[k]))));
  }
  return true;
}

// Loads the shown record. loading_ stays set while the name boxes are filled, so nameEdited
// neither rewrites areas nor reports edits. The firmware decides the key and row shape. showKey is
// followed by showPage(0), which ends by showing key 0.
void ControlUnitPanel::showValues(const ModuleEditorValues& shown) {
  editor_->close();
  loading_ = true;
  shape_ = keyAreaShape(shown.firmware);
  separator_ = shown.format.decimalSeparator;
  editor_->setShape(shape_, separator_);
  const UnitSettings& settings = shown.ownValuesOr<ControlUnitValues>().settings;
  unitAddress_ = std::to_string(settings.unitAddress);
  const std::vector<std::string> areas = keyAreasOf(shown);
  // Sets the fade validators again for the record's decimal separator.
  for (QLineEdit* f : fades_) acceptDigitsAnd(f, separator_, 4);
  for (int k = 0; k < kMaxKeys; ++k) {
    areas_[k] = k < static_cast<int>(areas.size()) ? areas[k] : "";
    names_[k]->setText(qs(cp1250ToUtf8(keyNameOf(areas_[k]))));
    UkazZmenu(names_[k]);
    OvlUkazeZmenu(k);
  }
  loading_ = false;
  // The "13-24" button works only when the firmware's shape has a second page.
  pages_[1]->setEnabled(shape_.secondPage());
  showKey(currentKey_ < shape_.keys ? currentKey_ : 0);
  showPage(0);
  clock_->loadDaylightSaving(settings.daylightSaving, previousDaylight_);
  // A unit on the bus has its clock read at once, so that a wrong clock shows on "Set time"
  // without the clock frame being opened.
  clock_->setUnit(shown.header.serial);
  const bool onBus = unitOnBus();
  // Setting the time needs the unit on the bus; without it the clock frame is closed instead of
  // read.
  setTime_->setEnabled(onBus);
  if (onBus)
    clock_->tick();
  else
    clock_->closeFrame();
}

// Empties the controls while keeping areas_. loading_ stops the cleared name boxes from rewriting
// areas, and the name timer is stopped because the list it names is cleared.
void ControlUnitPanel::clear() {
  editor_->close();
  loading_ = true;
  nameTimer_->stop();
  for (int k = 0; k < kMaxKeys; ++k) {
    names_[k]->clear();
    selectors_[k]->setText({});
  }
  list_->clear();
  items_.clear();
  title_->clear();
  for (QLineEdit* f : fades_) f->clear();
  startFrame_->hide();
  startSummary_->clear();
  clock_->closeFrame();
  loading_ = false;
}

void ControlUnitPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  // collectsFor decides whether this record is collected at all.
  if (!collectsFor(values, stored)) return;
  ControlUnitValues& unit = values.ownValuesToFill<ControlUnitValues>();
  unit.keyAreas = keyAreas();
  unit.settings.daylightSaving = clock_->daylightSaving();
  unit.keyWrites.clear();
  // The serial number comes from its fixed field in the stored record text.
  const std::string serial = field(stored, kSerialPos, kSerialWidth);
  for (int k = 0; k < shape_.keys; ++k) {
    // Keys are numbered from 1 in the writes. keyMarked tells keyAreaWrites whether the key
    // changed.
    const auto writes = keyAreaWrites(serial, k + 1, areas_[k], keyMarked(k), shape_);
    unit.keyWrites.insert(unit.keyWrites.end(), writes.begin(), writes.end());
  }
}

void ControlUnitPanel::showPage(int page) {
  // A request for page 1 on a unit without a second page shows page 0.
  if (page == 1 && !shape_.secondPage()) page = 0;
  for (int k = 0; k < kMaxKeys; ++k) {
    const bool shown = k / kKeysPerPage == page && k < shape_.keys;
    leds_[k]->setVisible(shown);
    selectors_[k]->setVisible(shown);
    names_[k]->setVisible(shown);
  }
  for (int p = 0; p < 2; ++p) {
    QFont f = pages_[p]->font();
    // The bold caption marks the shown page.
    f.setBold(p == page);
    pages_[p]->setFont(f);
  }
  // Selects the page's first key: page 1 selects key 12.
  showKey(page * kKeysPerPage);
}

// Shows one key's scene. Indices outside 0 to kMaxKeys - 1 are ignored. The editor is hidden and
// its on-line state cleared first, because it still holds a row of the previously shown key.
void ControlUnitPanel::showKey(int key) {
  if (key < 0 || key >= kMaxKeys) return;
  editor_->clearOnLine();
  editor_->hide();
  currentKey_ = key;
  selectors_[key]->setChecked(true);
  const std::string& area = areas_[key];
  showTitle();
  fades_[0]->setText(qs(tenthsText(fadeTenths(area, kKeyFadeLong), separator_)));
  fades_[1]->setText(qs(tenthsText(fadeTenths(area, kKeyFadeShort), separator_)));
  const LedStates leds = keyLeds(area);
  // keyLeds gives kUnitLeds states; each label takes the state of LED i % kUnitLeds, and
  // OvlObnovLED paints them.
  for (int i = 0; i < kMaxKeys; ++i) ledStates_[i] = leds[i % kUnitLeds];
  OvlObnovLED();
  // The start time of the key; switching keys keeps the frame open.
  startFrame_->showField(area.empty() ? std::string(kNoStartTime) : keyField(area, kKeyStartTime),
                         true);
  fillList();
}

void ControlUnitPanel::showTitle() {
  // For example, key 5 named "Hall" gets the own scene title followed by "5. - Hall", taken from
  // its LED label.
  title_->setText(qs(ownText(OwnText::SceneTitle)) + leds_[currentKey_]->text() + " - " +
                  qs(cp1250ToUtf8(keyNameOf(areas_[currentKey_]))));
}

// Rebuilds the row list from the current key's area. Any naming still running for the previous
// list is stopped first. An empty area leaves the list empty and the selector unchanged.
void ControlUnitPanel::fillList() {
  nameTimer_->stop();
  namesDone_ = 0;
  list_->clear();
  items_.clear();
  if (areas_[currentKey_].empty()) return;
  setCursor(Qt::WaitCursor);
  const DeviceTree* tree = bus_ ? bus_->deviceTree() : nullptr;
  const std::string top = topNode();
  int n = 0;
  for (const std::string& row : cueRowsOf(areas_[currentKey_], shape_)) {
    const int t = cueType(row);
    char kind = '\0';
    // Only enable rows of these two types look up a kind. A one-character answer from NajdiJmeno
    // becomes the kind letter; anything else leaves '\0'.
    if (tree && (t == kCueEnableLevelOrUnit || t == kCueEnableRelayOrIr)) {
      const std::string letter = NajdiJmeno(*tree, digitsValue(keyField(row, kCueBank)),
                                            digitsValue(keyField(row, kCueAddress)), t + 94, top,
                                            std::max(0, digitsValue(cueRowTail(row))));
      if (letter.size() == 1) kind = letter[0];
    }
    // Rows are numbered from 1 in the list.
    items_.push_back(decodeCueRow(row, ++n, kind, separator_));
    const CueListItem& item = items_.back();
    auto* entry = new QTreeWidgetItem(list_);
    entry->setText(kColumnNumber, qs(item.number));
    entry->setIcon(kColumnNumber, cueIcon(item.icon));
    entry->setText(kColumnBank, qs(item.bank));
    entry->setText(kColumnAddress, qs(item.address));
    entry->setText(kColumnParameter, qs(item.parameter));
    entry->setTextAlignment(kColumnBank, Qt::AlignCenter);
    entry->setTextAlignment(kColumnAddress, Qt::AlignRight | Qt::AlignVCenter);
    entry->setTextAlignment(kColumnParameter, Qt::AlignRight | Qt::AlignVCenter);
  }
  unsetCursor();
  // The selector of the key shows the number of rows just listed.
  selectors_[currentKey_]->setText(QString::number(items_.size()));
  // Names are filled in afterwards, one row per timer tick.
  if (!items_.empty()) nameTimer_->start();
}

// An empty text when there is no device tree.
std::string ControlUnitPanel::topNode() const {
  const DeviceTree* tree = bus_ ? bus_->deviceTree() : nullptr;
  return tree ? topNodeText(*tree, bus_->shownNode()) : std::string();
}

// Names row namesDone_ on each tick. When every row is named or the panel is hidden, it stops and
// resets the counter. The counter advances before the checks, so a row without a tree, bank or
// list entry is skipped rather than retried.
void ControlUnitPanel::nameNextRow() {
  if (namesDone_ >= static_cast<int>(items_.size()) || !isVisible()) {
    nameTimer_->stop();
    namesDone_ = 0;
    return;
  }
  CueListItem& item = items_[namesDone_];
  QTreeWidgetItem* entry = list_->topLevelItem(namesDone_);
  ++namesDone_;
  const DeviceTree* tree = bus_ ? bus_->deviceTree() : nullptr;
  const int bank = digitsValue(item.bank);
  if (!tree || bank < 0 || !entry) return;
  // The kind passed is the row icon's offset from kCueIconDimmer, the same offset refreshList maps
  // to a kind letter.
  item.name = NajdiJmeno(*tree, bank, static_cast<int>(leadingNumber(item.address)),
                         item.icon - kCueIconDimmer, topNode(),
                         static_cast<int>(leadingNumber(item.parameter)));
  entry->setText(kColumnName, qs(cp1250ToUtf8(item.name)));
}

// Names all rows at once instead of by ticks. While the panel is hidden nothing is named. The
// timer is stopped afterwards because nothing is left for it.
void ControlUnitPanel::nameAllRows() {
  const bool visible = isVisible();
  namesDone_ = 0;
  while (namesDone_ < static_cast<int>(items_.size())) {
    if (!visible) break;
    nameNextRow();
  }
  nameTimer_->stop();
}

// The given rows are written into the area, and fillList then decodes the list again from that
// area, so the list always shows what the area holds.
void ControlUnitPanel::setRows(const std::vector<CueListItem>& items) {
  items_ = items;
  ObnovTagOVL();
  fillList();
}

void ControlUnitPanel::ObnovTagOVL() {
  // The member shares its name with the free function, so the call is qualified with orv::;
  // unqualified, it would find the member itself.
  areas_[currentKey_] = orv::ObnovTagOVL(areas_[currentKey_], items_, shape_, separator_);
  OvlUkazeZmenu(currentKey_);
  if (notify_.edited) notify_.edited();
}

// UkazZmenu runs for every change, loading or not. The area and the title follow only user edits,
// with the name stored in cp1250.
void ControlUnitPanel::nameEdited(int key) {
  UkazZmenu(names_[key]);
  if (loading_) return;
  areas_[key] = withKeyName(areas_[key], utf8ToCp1250(names_[key]->text().toStdString()));
  if (key == currentKey_) showTitle();
  if (notify_.edited) notify_.edited();
}

void ControlUnitPanel::OvlUkazeZmenu(int key) {
  // Only the scene part of the two areas is compared.
  const bool changed = scenePart(areas_[key]) != scenePart(previous_[key]);
  markControl(selectors_[key], changed);
  selectors_[key]->setText(
      areas_[key].empty() ? QString() : QString::number(cueRowsOf(areas_[key], shape_).size()));
}

// Each label is painted by its state & 3. The full state goes into the "ledState" property, where
// blinkLeds looks for exactly "3".
void ControlUnitPanel::OvlObnovLED() {
  for (int i = 0; i < kMaxKeys; ++i) {
    const int state = ledStates_[i];
    // Index 0 keeps the button face, 1 is on, 2 is off and 3 is the first blink colour.
    const QColor* colours[4] = {nullptr, &kLedOnColour, &kLedOffColour, &kLedFlashColour};
    paintLed(leds_[i], colours[state & 3]);
    leds_[i]->setProperty("ledState", QString::number(state));
    leds_[i]->setToolTip(qs(RE(kLedToolTips + (state & 3))));
  }
}

void ControlUnitPanel::applyTexts() {
  // The cue type box lives inside the editor. findChild searches recursively, and the selected
  // index is restored after the items are refilled.
  if (auto* cue = findChild<QComboBox*>("OVLcombo")) {
    const int selected = cue->currentIndex();
    cue->clear();
    cue->addItems({qs(RE(72)), qs(RE(98)), "Infra", "Wait", "Scene"});
    cue->setCurrentIndex(selected);
  }
  for (int i = 0; i <= 8; ++i)
    if (auto* a = findChild<QAction*>(QString("MenLED(%1)").arg(i)))
      a->setText(captionOf(kLedMenuTexts + (i < 4 ? i : i - 1)));
  if (editor_) editor_->applyTexts();
  if (startFrame_) startFrame_->retranslate();
  splitCaption(captionOf(518), fadeCaptions_[0], fadeUnits_[0]);
  splitCaption(captionOf(555), fadeCaptions_[1], fadeUnits_[1]);
  for (int i = 0; i < kMaxKeys; ++i)
    leds_[i]->setToolTip(qs(RE(kLedToolTips + (ledStates_[i] & 3))));
  list_->setHeaderLabels(listHeadings());
  // The title is rebuilt only when it already shows text; after clear it stays empty.
  if (!title_->text().isEmpty()) showTitle();
}

// Closing the clock frame also stops its reading timer.
void ControlUnitPanel::leave() {
  clock_->closeFrame();
  editor_->clearOnLine();
  editor_->close();
}

void ControlUnitPanel::tick() {
  // Blinking only runs while the panel is shown; the caller's tick sets the pace.
  if (isVisible()) blinkLeds();
}

void ControlUnitPanel::blinkLeds() {
  for (QLabel* led : leds_) {
    if (led->property("ledState").toString() != "3") continue;
    // A label in the bright green turns dark and any other blinking label turns bright, so
    // repeated calls alternate.
    const bool wasOn = led->palette().color(QPalette::Window) == kLedFlashColour;
    paintLed(led, wasOn ? &kLedFlashDarkColour : &kLedFlashColour);
  }
}

// Returns -1 when there is no current item, when the current item is not selected, or when its
// index lies past items_.
int ControlUnitPanel::selectedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected()) return -1;
  const int row = list_->indexOfTopLevelItem(item);
  return row < static_cast<int>(items_.size()) ? row : -1;
}

void ControlUnitPanel::selectRow(int row) {
  // An index outside the list clears the current item and selects no row.
  if (row < 0 || row >= list_->topLevelItemCount()) {
    list_->setCurrentItem(nullptr);
    return;
  }
  QTreeWidgetItem* item = list_->topLevelItem(row);
  list_->setCurrentItem(item);
  item->setSelected(true);
  list_->scrollToItem(item);
}

void ControlUnitPanel::openRow() {
  const int row = selectedRow();
  if (row < 0) return;
  // The editor numbers rows from 1.
  editor_->open(row + 1);
}

// The edited row replaces the selected one; the area is rewritten and the list refreshed in place,
// so the selection and the names found stay.
void ControlUnitPanel::commitRow(const CueListItem& row) {
  const int r = selectedRow();
  if (r < 0) return;
  items_[r] = row;
  ObnovTagOVL();
  refreshList();
}

void ControlUnitPanel::refreshList() {
  // The list shows what the area now holds, so that list and area never differ; the names
  // found so far stay.
  const std::vector<std::string> rows = cueRowsOf(areas_[currentKey_], shape_);
  // An icon at kCueIconDimmer + 1 gives 'R', for example; offsets outside the five letters give
  // '\0'.
  static constexpr std::string_view kKindLetters = "DRW_E";
  for (std::size_t i = 0; i < items_.size() && i < rows.size(); ++i) {
    const int at = items_[i].icon - kCueIconDimmer;
    const char kind =
        at >= 0 && at < static_cast<int>(kKindLetters.size()) ? kKindLetters[at] : '\0';
    CueListItem decoded = decodeCueRow(rows[i], static_cast<int>(i) + 1, kind, separator_);
    decoded.name = items_[i].name;
    items_[i] = decoded;
  }
  const int selected = selectedRow();
  // List signals are blocked while entries are removed and rewritten.
  const QSignalBlocker block(list_);
  while (list_->topLevelItemCount() > static_cast<int>(items_.size()))
    delete list_->takeTopLevelItem(list_->topLevelItemCount() - 1);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    QTreeWidgetItem* entry = list_->topLevelItem(static_cast<int>(i));
    if (!entry) {
      entry = new QTreeWidgetItem(list_);
      entry->setTextAlignment(kColumnBank, Qt::AlignCenter);
      entry->setTextAlignment(kColumnAddress, Qt::AlignRight | Qt::AlignVCenter);
      entry->setTextAlignment(kColumnParameter, Qt::AlignRight | Qt::AlignVCenter);
    }
    const CueListItem& item = items_[i];
    entry->setText(kColumnNumber, qs(item.number));
    entry->setIcon(kColumnNumber, cueIcon(item.icon));
    entry->setText(kColumnBank, qs(item.bank));
    entry->setText(kColumnAddress, qs(item.address));
    entry->setText(kColumnParameter, qs(item.parameter));
    entry->setText(kColumnName, qs(cp1250ToUtf8(item.name)));
  }
  // The selection is clamped to the last row: row 5 with four rows left selects row 3. With no
  // rows left the index is -1, which clears the selection.
  if (selected >= 0) selectRow(std::min(selected, static_cast<int>(items_.size()) - 1));
}

// Writes the area from items_, refreshes the list and selects a row. Focus returns to the list so
// that its keys keep working. After an insert the new row opens in the editor with its type box
// focused.
void ControlUnitPanel::afterListChange(int select, bool open) {
  ObnovTagOVL();
  refreshList();
  selectRow(select);
  list_->setFocus();
  if (open && select >= 0) {
    openRow();
    if (auto* type = editor_->findChild<QWidget*>("OVLcombo")) type->setFocus();
  }
}

void ControlUnitPanel::insertRows(bool atEnd) {
  if (areas_[currentKey_].empty()) return;
  // An empty box or a value below 1 inserts one row.
  const int count = std::max(1, insertCount_->text().toInt());
  // orv::insertRows stops at shape_.rows; inserted tells how many rows went in and full tells
  // whether that limit was met.
  const InsertResult r = orv::insertRows(items_, selectedRow(), count, atEnd, shape_.rows);
  insertCount_->setText("1");
  if (r.inserted > 0) afterListChange(r.selected, true);
  // The message is sent even when some rows were inserted.
  if (r.full && bus_) bus_->message(RE(shape_.rows > 42 ? kSceneFullLong : kSceneFullShort));
}

void ControlUnitPanel::deleteRow() {
  const int row = selectedRow();
  if (row < 0) return;
  // The editor is hidden first because it may hold the deleted row; orv::deleteRow returns the row
  // to select.
  editor_->hide();
  afterListChange(orv::deleteRow(items_, row), false);
}

void ControlUnitPanel::moveRow(bool down) {
  const int row = selectedRow();
  const int to = orv::moveRow(items_, row, down);
  // An unchanged index means nothing moved, so the area is not rewritten.
  if (to == row) return;
  afterListChange(to, false);
}

// Handles list keys Return/Enter, Insert and Delete and consumes them. A count box that loses
// focus below 1 is set back to "1" without consuming the event. A mouse release on a LED label
// opens the LED menu and is consumed.
bool ControlUnitPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        openRow();
        return true;
      case Qt::Key_Insert:
        insertRows(false);
        return true;
      case Qt::Key_Delete:
        deleteRow();
        return true;
      default:
        break;
    }
  }
  if (watched == insertCount_ && event->type() == QEvent::FocusOut &&
      insertCount_->text().toInt() < 1)
    insertCount_->setText("1");
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int i = 0; i < kMaxKeys; ++i)
      if (watched == leds_[i]) {
        ledClicked(i);
        return true;
      }
  }
  return QWidget::eventFilter(watched, event);
}

// Label i stands for LED i % kUnitLeds. The menu's check marks show that LED's state & 3. The
// popup does not block; the chosen entry reaches chooseLedEntry, which uses ledMenuLed_.
void ControlUnitPanel::ledClicked(int label) {
  ledMenuLed_ = label % kUnitLeds;
  const int state = ledStates_[ledMenuLed_] & 3;
  for (int i = 0; i < 4; ++i)
    if (auto* a = findChild<QAction*>(QString("MenLED(%1)").arg(i))) a->setChecked(i == state);
  ledMenu_->popup(QCursor::pos());
}

// Applies a menu entry to the first kUnitLeds states, copies the result to every label, repaints
// and stores it. A key without an area ignores the menu.
void ControlUnitPanel::chooseLedEntry(int entry) {
  if (areas_[currentKey_].empty()) return;
  LedStates leds{};
  for (int i = 0; i < kUnitLeds; ++i) leds[i] = ledStates_[i];
  applyLedMenu(leds, ledMenuLed_, entry);
  for (int i = 0; i < kMaxKeys; ++i) ledStates_[i] = leds[i % kUnitLeds];
  OvlObnovLED();
  storeLeds();
}

void ControlUnitPanel::storeLeds() {
  LedStates leds{};
  for (int i = 0; i < kUnitLeds; ++i) leds[i] = ledStates_[i];
  // The LED field of the current key takes the encoded states.
  setKeyField(areas_[currentKey_], kKeyLeds, encodeLeds(leds));
  OvlUkazeZmenu(currentKey_);
  if (notify_.edited) notify_.edited();
}

void ControlUnitPanel::fadeEdited(int i) {
  if (areas_[currentKey_].empty()) return;
  const std::string text = fades_[i]->text().toStdString();
  // The text is put back into the box only when correction changed it.
  const std::string corrected = correctedFade(text, separator_);
  if (corrected != text) fades_[i]->setText(qs(corrected));
  setKeyField(areas_[currentKey_], i == 0 ? kKeyFadeLong : kKeyFadeShort,
              fadeDigits(corrected, separator_));
  OvlUkazeZmenu(currentKey_);
  if (notify_.edited) notify_.edited();
}

// Opens the copy and paste menu. There is no menu for a key outside the unit's shape or without an
// area. The key is shown first, and paste is enabled only when the clipboard text starts with
// kCopyPrefix.
void ControlUnitPanel::keyMenu(int key) {
  if (key >= shape_.keys || areas_[key].empty()) return;
  showKey(key);
  QMenu menu(this);
  menu.setObjectName("menOVLcopy");
  QAction* copy = menu.addAction(QString::fromUtf8("Kop\u00edrovat"));
  copy->setObjectName("menOVLcop(0)");
  QAction* paste = menu.addAction(QString::fromUtf8("Vlo\u017eit"));
  paste->setObjectName("menOVLcop(1)");
  paste->setEnabled(QApplication::clipboard()->text().startsWith(qs(kCopyPrefix)));
  connect(copy, &QAction::triggered, this, [this, key] { copyKey(key); });
  connect(paste, &QAction::triggered, this, [this, key] { pasteKey(key); });
  menu.exec(QCursor::pos());
}

void ControlUnitPanel::copyKey(int key) {
  if (key < 0 || key >= shape_.keys) return;
  // The area's copy text is put on the clipboard as UTF-8.
  QApplication::clipboard()->setText(qs(cp1250ToUtf8(copiedKeyText(areas_[key]))));
}

void ControlUnitPanel::pasteKey(int key) {
  if (key < 0 || key >= shape_.keys) return;
  const auto area =
      pastedKeyArea(utf8ToCp1250(QApplication::clipboard()->text().toStdString()), shape_);
  // Clipboard text that pastedKeyArea cannot use leaves the key untouched.
  if (!area) return;
  areas_[key] = *area;
  // Setting the name box also runs nameEdited, which writes the same name into the new area.
  names_[key]->setText(qs(cp1250ToUtf8(keyNameOf(*area))));
  OvlUkazeZmenu(key);
  showKey(key);
  if (notify_.edited) notify_.edited();
}

// Switching picking on remembers the shown node as the unit's node. Switching it off selects that
// node again in the tree, and the editor then takes over the target boxes.
void ControlUnitPanel::pickModeToggled(bool on) {
  if (on) {
    unitNode_ = bus_ ? bus_->shownNode() : 0;
    emit pickModeChanged(true);
    return;
  }
  emit pickModeChanged(false);
  if (selectNode_ && unitNode_ > 0) selectNode_(unitNode_);
  editor_->applyTargetBoxes();
}

// Returns false only while the editor is not picking, so the tree then handles the click itself.
// Invalid nodes and the unit's own node are taken in without any action.
bool ControlUnitPanel::treeClicked(int node) {
  if (!editor_->picking()) return false;
  const DeviceTree* tree = bus_ ? bus_->deviceTree() : nullptr;
  if (!tree || !tree->valid(node) || node == unitNode_) return true;
  const TargetMenu menu = targetMenu(tree->node(node).record());
  if (!menu.pickable) {
    // Not a module the rows can address: the selection goes back to the unit.
    const int unit = unitNode_;
    // Deferred to the event loop so that the reselection runs after the tree has finished handling
    // its own click.
    QTimer::singleShot(0, this, [this, unit] {
      if (selectNode_) selectNode_(unit);
    });
    return true;
  }
  editor_->takeModule(menu);
  showTargetPopup(menu);
  return true;
}

// Fills the target popup with the menu's header as a disabled entry, then plain entries and
// submenus. Plain entries are named MenA(n) with ++n and submenus MenPopB(n) with n++. For plain,
// sub, plain this gives MenA(1), MenPopB(1), MenA(3).
void ControlUnitPanel::showTargetPopup(const TargetMenu& menu) {
  targetPopup_->clear();
  const auto header = [](QMenu* m, const std::string& text) {
    QAction* a = m->addAction(qs(cp1250ToUtf8(text)));
    a->setEnabled(false);
  };
  header(targetPopup_, menu.header);
  int n = 0;
  for (const TargetEntry& entry : menu.entries) {
    if (entry.submenu.empty()) {
      QAction* a = targetPopup_->addAction(qs(cp1250ToUtf8(entry.text)));
      a->setObjectName(QString("MenA(%1)").arg(++n));
      connect(a, &QAction::triggered, this, [this, entry] { editor_->takeEntry(entry); });
      continue;
    }
    QMenu* sub = targetPopup_->addMenu(qs(cp1250ToUtf8(entry.text)));
    sub->menuAction()->setObjectName(QString("MenPopB(%1)").arg(n++));
    // A submenu's first entry is its disabled header; the entries after it are actions named by
    // irEntry.
    header(sub, entry.submenu.front().text);
    for (std::size_t i = 1; i < entry.submenu.size(); ++i) {
      const TargetEntry& e = entry.submenu[i];
      QAction* a = sub->addAction(qs(cp1250ToUtf8(e.text)));
      a->setObjectName(QString("MenIR(%1)").arg(e.irEntry));
      connect(a, &QAction::triggered, this, [this, e] { editor_->takeEntry(e); });
    }
  }
  // A fixed-width font gives every character the same width in the popup's texts.
  QFont fixed("Courier New");
  fixed.setStyleHint(QFont::Monospace);
  targetPopup_->setFont(fixed);
  targetPopup_->popup(QCursor::pos());
}

// Returns false only when the field is not a key area. A key beyond the unit's shape is taken in
// and dropped. The rows are fitted to the unit's shape, and the key keeps the name in its box.
// presetLoaded refreshes the display afterwards.
bool ControlUnitPanel::takePresetValue(const PresetField& field, const std::string& area) {
  const int key = presetKeyArea(field);
  if (key < 0) return false;
  if (key >= shape_.keys) return true;  // a key this unit does not have
  // The name box keeps the preset's name line; the area brings everything else.
  const std::string name = utf8ToCp1250(names_[key]->text().toStdString());
  areas_[key] = withKeyName(withCueRows(area, cueRowsOf(area, shape_), shape_), name);
  return true;
}

std::optional<std::string> ControlUnitPanel::presetValue(const PresetField& field) const {
  const int key = presetKeyArea(field);
  // Not a key area, so the preset gets no value; a key beyond the shape gives an empty area.
  if (key < 0) return std::nullopt;
  const std::vector<std::string> areas = keyAreas();
  return key < static_cast<int>(areas.size()) ? areas[key] : std::string();
}

void ControlUnitPanel::presetLoaded(const std::string& model) {
  if (!appliesTo(model)) return;
  // Refreshes every key's change mark after takePresetValue has written the areas directly.
  for (int k = 0; k < shape_.keys; ++k) OvlUkazeZmenu(k);
  showPage(0);
  if (notify_.edited) notify_.edited();
}

// Runs the shown key on the unit. Nothing is sent without services or without an area. The unit's
// address comes from the window's "OvlAdrZar" box when it exists, otherwise from the loaded
// record; its leading number is used and the key is numbered from 1.
void ControlUnitPanel::runKey() {
  if (!bus_ || areas_[currentKey_].empty()) return;
  // The one-second refresh would query the bus between the frame's bytes: it waits, and it
  // runs again however the send ends; the indicator shows the send in magenta.
  const RefreshPause paused(this, true);
  const auto* header = window() ? window()->findChild<QLineEdit*>("OvlAdrZar") : nullptr;
  const std::string address = header ? header->text().toStdString() : unitAddress_;
  bus_->send(keyStartFrame(std::to_string(bus_->shownBank()),
                           static_cast<int>(leadingNumber(address)), currentKey_ + 1));
}

// Sends every row's play frame in order, showing progress in the window's "Ukaz" bar and a status
// text when they exist. The editor is covered meanwhile. Afterwards the selection comes back and
// the editor reopens on it.
void ControlUnitPanel::replayScene() {
  const int remembered = selectedRow();
  auto* progress = window() ? window()->findChild<QProgressBar*>("Ukaz") : nullptr;
  // At least 1, because a QProgressBar whose maximum is 0 shows a busy indicator instead of
  // progress.
  if (progress) progress->setMaximum(std::max<int>(1, items_.size()));
  setCursor(Qt::WaitCursor);
  editor_->setCovered(true);
  if (auto* status = window() ? window()->findChild<QLabel*>("StatusBarPanel(1)") : nullptr)
    status->setText(qs(ownText(OwnText::SettingSceneToInterfaces)));
  // Every row as the edit frame would send it on opening; waits are not waited out.
  const std::string area = areas_[currentKey_];
  // The rows come from a copy of the current area taken before sending.
  const int rows = static_cast<int>(cueRowsOf(area, shape_).size());
  for (int r = 0; r < rows; ++r) {
    if (progress) progress->setValue(r + 1);
    if (const auto frame = cueRowPlayFrame(cueRowAt(area, r)); frame && bus_) bus_->send(*frame);
  }
  if (progress) progress->setValue(0);
  if (auto* status = window() ? window()->findChild<QLabel*>("StatusBarPanel(1)") : nullptr)
    status->clear();
  unsetCursor();
  editor_->setCovered(false);
  selectRow(remembered);
  if (remembered >= 0) openRow();
}

}  // namespace orv

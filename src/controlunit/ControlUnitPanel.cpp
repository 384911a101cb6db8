/*
 * Builds and drives the control unit's key panel: a key column of up to 24 keys (LED label,
 * checkable selector, name box) shown 12 per page, and a scene column with the selected key's
 * title, two read-only fades and its cue rows. Each key's encoded area string lives in `areas_`;
 * `showValues` loads them, `showKey` decodes the current one into fades, LED states and list rows,
 * and name edits or `setRows` write back into `areas_` and call `notify_.edited`. Row names are
 * filled later by a 1 ms timer, one row per tick, which `fillList` starts. `collect` turns each
 * key's area into download writes, passing whether the key is marked.
 */
#include "controlunit/ControlUnitPanel.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controlunit/KeyWrites.h"
#include "controlunit/TargetNames.h"
#include "records/ModuleValues.h"
#include "records/RecordText.h"
#include "startup/BusServices.h"
#include "startup/DeviceTree.h"
#include "text/Cp1250.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"

namespace orv {

namespace {

// Key k sits on page k / 12 and grid row k % 12; for example key 17 is on page 1, row 5.
constexpr int kKeysPerPage = 12;
// LED label colours by state: button face, light yellow, black, green; blinking swaps the
// green with a darker one.
const QColor kLedOnColour(0xff, 0xff, 0x80);
// `paintLed` compares against this colour to switch the label text to white on the black face.
const QColor kLedOffColour(0, 0, 0);
// `blinkLeds` alternates these two, telling the current phase by comparing the label's window
// colour with `kLedFlashColour`.
const QColor kLedFlashColour(0x7f, 0xff, 0x40);
const QColor kLedFlashDarkColour(0x7f, 0xdf, 0x70);
// The tooltip text number is 127 plus the low two state bits; state 2 gives text 129.
constexpr int kLedToolTips = 127;  // 127 + state: "Last", "On", "Off", "Flash"

// The order matches the header labels set in `buildScene`; the last column, the name, stretches.
enum Column { kColumnNumber, kColumnBank, kColumnAddress, kColumnParameter, kColumnName };

// The resource name comes from the icon number; icon 3 gives ":/icons/cue-3.svg".
QIcon cueIcon(int icon) {
  return QIcon(QString(":/icons/cue-%1.svg").arg(icon));
}

// A null colour falls back to the parent's button colour, so the label needs a parent widget;
// auto-fill is switched on because a label does not paint its window role otherwise.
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
  // The greedy capture keeps everything before the last run of two or more spaces; "Fade time:
  // Long press:             s" gives caption "Fade time:  Long press:" and unit "s". Without such
  // a run the trimmed text is the caption and the unit is empty.
  static const QRegularExpression unitAtEnd("^(.*\\S)\\s{2,}(\\S+)$");
  const auto match = unitAtEnd.match(text);
  caption->setText(match.hasMatch() ? match.captured(1) : text.trimmed());
  unit->setText(match.hasMatch() ? match.captured(2) : QString());
}

// Keeps the text after the first '^'; with no '^' `indexOf` gives -1, so `mid(0)` keeps the whole
// entry.
QString captionOf(int number) {
  const QString entry = qs(RE(number));
  return entry.mid(entry.indexOf('^') + 1);
}

}  // namespace

// The columns are built before `applyTexts`, which needs the fade captions, the LED labels and the
// hidden `OVLcombo` created just below.
ControlUnitPanel::ControlUnitPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("ControlUnitPanel");
  using K = ControlKind;
  // The scene editor's and the start-time editor's controls: their work comes later.
  addHiddenControls(this, {{"OVLListEdit", K::Button},      {"OVLListInsert(0)", K::Button},
                           {"OVLListInsert(1)", K::Button}, {"OVLListDel", K::Button},
                           {"OVLFrCasSOK", K::Frame},       {"OVLCasSVyb(0)", K::Option},
                           {"OVLCasSVyb(1)", K::Option},    {"OVLCasSVyb(2)", K::Option},
                           {"OvlCasSdny(0)", K::Check},     {"OvlCasSdny(1)", K::Check},
                           {"OvlCasSdny(2)", K::Check},     {"OvlCasSdny(3)", K::Check},
                           {"OvlCasSdny(4)", K::Check},     {"OvlCasSdny(5)", K::Check},
                           {"OvlCasSdny(6)", K::Check},     {"StPop(16)", K::Label},
                           {"StPop(19)", K::Label},         {"StPop(20)", K::Label},
                           {"StPop(21)", K::Label},         {"Popis(9)", K::Label},
                           {"Popis(13)", K::Label},         {"Popis(14)", K::Label},
                           {"Popis(16)", K::Label},         {"OvlUka", K::Button},
                           {"OVLNasSyn", K::Button},        {"OVLNasZav", K::Button},
                           {"OVLNasCas", K::Button},        {"OVLparamR", K::Option},
                           {"OVLparamS", K::Option},        {"OVLcas", K::Button},
                           {"OVLCasSClose", K::Button},     {"OvlSpust", K::Button},
                           {"OVLcombo", K::Combo}});

  // The LED menu of the key panel.
  auto* led = new QMenu(this);
  led->setObjectName("MenOVLled");
  // Nine slots with slot 4 a separator give eight actions, `MenLED(0..3)` and `MenLED(5..8)`.
  for (int i = 0; i <= 8; ++i) {
    if (i == 4) {
      led->addSeparator();
      continue;
    }
    auto* a = new QAction(led);
    a->setObjectName(QString("MenLED(%1)").arg(i));
    led->addAction(a);
  }
  // The channel menu of the scene editor: entry 0 here, entries 1 to 24 at start.
  auto* channels = new QMenu(this);
  channels->setObjectName("MenPopA");
  auto* first = new QAction(channels);
  first->setObjectName("MenA(0)");
  channels->addAction(first);

  // The key column keeps its size (stretch 0); the scene column takes all extra width.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(8);
  auto* keys = new QWidget(this);
  keys->setObjectName("OvlKeyColumn");
  auto* scene = new QWidget(this);
  scene->setObjectName("OvlSceneColumn");
  buildKeys(keys);
  buildScene(scene);
  row->addWidget(keys, 0);
  row->addWidget(scene, 1);

  // A 1 ms interval names rows nearly back to back while letting events run between rows;
  // `fillList` starts the timer and `nameNextRow` stops it.
  nameTimer_ = new QTimer(this);
  nameTimer_->setObjectName("OVLTimerJmena");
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
  // Each page button shows its page through `showPage(p)`.
  for (int p = 0; p < 2; ++p) {
    pages_[p] = new QPushButton(pageCaptions[p], keys);
    pages_[p]->setObjectName(pageNames[p]);
    pageRow->addWidget(pages_[p]);
    connect(pages_[p], &QPushButton::clicked, this, [this, p] { showPage(p); });
  }
  pageRow->addStretch();
  column->addLayout(pageRow);

  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(2);
  // The exclusive group makes checking one selector in `showKey` uncheck the previous one.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  // Wide enough for the widest label, "24.", plus margin.
  const int ledWidth = fontMetrics().horizontalAdvance("24.") + 10;
  // All 24 keys are built at once; keys 12 to 23 share grid rows 0 to 11 with keys 0 to 11, and
  // `showPage` hides the page not shown.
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
    names_[k]->setMaxLength(kKeyName.width);
    names_[k]->setMinimumWidth(fontMetrics().horizontalAdvance("M") * 12);
    grid->addWidget(leds_[k], line, 0);
    grid->addWidget(selectors_[k], line, 1);
    grid->addWidget(names_[k], line, 2);
    connect(selectors_[k], &QPushButton::clicked, this, [this, k] { showKey(k); });
    // `textChanged` also fires on the `setText` calls in `showValues`; `nameEdited` then only
    // updates the change mark, because `loading_` is set.
    connect(names_[k], &QLineEdit::textChanged, this, [this, k] { nameEdited(k); });
  }
  column->addLayout(grid);
  column->addStretch();
}

void ControlUnitPanel::buildScene(QWidget* scene) {
  auto* column = new QVBoxLayout(scene);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  title_ = new QLabel(scene);
  title_->setObjectName("OVFram");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  column->addWidget(title_);

  auto* fades = new QHBoxLayout;
  fades->setSpacing(4);
  const char* captionNames[2] = {"Popis(12)", "Popis(10)"};
  for (int i = 0; i < 2; ++i) {
    fadeCaptions_[i] = new QLabel(scene);
    fadeCaptions_[i]->setObjectName(captionNames[i]);
    fades_[i] = new QLineEdit(scene);
    fades_[i]->setObjectName(QString("OVLnab(%1)").arg(i));
    // Fades are shown only; `showKey` fills them from the key's area.
    fades_[i]->setReadOnly(true);
    fades_[i]->setAlignment(Qt::AlignRight);
    fades_[i]->setFixedWidth(fontMetrics().horizontalAdvance("99.9") + 16);
    fadeUnits_[i] = new QLabel(scene);
    fadeUnits_[i]->setObjectName(QString("OvlFadeUnit%1").arg(i));
    fades->addWidget(fadeCaptions_[i]);
    fades->addWidget(fades_[i]);
    fades->addWidget(fadeUnits_[i]);
    if (i == 0) fades->addSpacing(12);
  }
  fades->addStretch();
  column->addLayout(fades);

  list_ = new QTreeWidget(scene);
  list_->setObjectName("OVLlist");
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHeaderLabels({"", "B.", "Adr.", "Parametr", "N\u00e1zev"});
  QHeaderView* header = list_->header();
  header->setStretchLastSection(true);
  const QFontMetrics fm = list_->fontMetrics();
  // Without an icon size set, 16 pixels are reserved for the icon.
  const int iconRoom = list_->iconSize().width() > 0 ? list_->iconSize().width() : 16;
  header->resizeSection(kColumnNumber, fm.horizontalAdvance("100") + iconRoom + 24);
  header->resizeSection(kColumnBank, fm.horizontalAdvance("B.") + 20);
  header->resizeSection(kColumnAddress, fm.horizontalAdvance("Adr.") + 20);
  header->resizeSection(kColumnParameter, fm.horizontalAdvance("24 ena key") + 24);
  list_->setMinimumHeight(fm.height() * 8);
  column->addWidget(list_, 1);
}

bool ControlUnitPanel::appliesTo(const std::string& model) const {
  return model == kModelControlUnit;
}

void ControlUnitPanel::connectTo(const EditorSignals& notify) {
  notify_ = notify;
}

// Only the first `shape_.keys` areas are returned, 12 or 24.
std::vector<std::string> ControlUnitPanel::keyAreas() const {
  return {areas_.begin(), areas_.begin() + shape_.keys};
}

bool ControlUnitPanel::keyMarked(int key) const {
  return key >= 0 && key < kMaxKeys && isMarked(selectors_[key]);
}

// Keys past the end of the previous values get an empty area; each name box shows the previous
// name through `setPreviousValue`.
bool ControlUnitPanel::showPrevious(const ModuleEditorValues& previous) {
  for (int k = 0; k < kMaxKeys; ++k) {
    previous_[k] = k < static_cast<int>(previous.keyAreas.size()) ? previous.keyAreas[k] : "";
    setPreviousValue(names_[k], qs(cp1250ToUtf8(keyNameOf(previous_[k]))));
  }
  return true;
}

// `loading_` stops `nameEdited` from writing the boxes' texts back into `areas_` while they are
// filled.
void ControlUnitPanel::showValues(const ModuleEditorValues& shown) {
  loading_ = true;
  // The firmware decides the shape, and so whether there are 12 or 24 keys and a second page.
  shape_ = keyAreaShape(shown.firmware);
  separator_ = shown.format.decimalSeparator;
  for (int k = 0; k < kMaxKeys; ++k) {
    areas_[k] = k < static_cast<int>(shown.keyAreas.size()) ? shown.keyAreas[k] : "";
    names_[k]->setText(qs(cp1250ToUtf8(keyNameOf(areas_[k]))));
    UkazZmenu(names_[k]);
    OvlUkazeZmenu(k);
  }
  loading_ = false;
  pages_[1]->setEnabled(shape_.secondPage());
  showKey(currentKey_ < shape_.keys ? currentKey_ : 0);
  // `showPage(0)` ends in `showKey(0)`, so key 0 is the one shown afterwards.
  showPage(0);
}

// Only the widgets are emptied; `areas_` and `previous_` keep their contents. The timer stops
// first so no naming runs on the cleared list.
void ControlUnitPanel::clear() {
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
  loading_ = false;
}

// Leaves the values untouched unless either the values' model, cut to `kModelWidth`, or the stored
// record's model field is the control unit.
void ControlUnitPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  if (std::string_view(values.model).substr(0, kModelWidth) != kModelControlUnit &&
      field(stored, kModelPos, kModelWidth) != kModelControlUnit)
    return;
  values.keyAreas = keyAreas();
  values.keyWrites.clear();
  const std::string serial = field(stored, kSerialPos, kSerialWidth);
  // Writes are appended key by key, with keys numbered from 1 for `keyAreaWrites`.
  for (int k = 0; k < shape_.keys; ++k) {
    const auto writes = keyAreaWrites(serial, k + 1, areas_[k], keyMarked(k), shape_);
    values.keyWrites.insert(values.keyWrites.end(), writes.begin(), writes.end());
  }
}

void ControlUnitPanel::showPage(int page) {
  // Page 1 falls back to page 0 when the shape has no second page.
  if (page == 1 && !shape_.secondPage()) page = 0;
  for (int k = 0; k < kMaxKeys; ++k) {
    // With 12 keys on page 0, keys 0 to 11 are shown and 12 to 23 hidden.
    const bool shown = k / kKeysPerPage == page && k < shape_.keys;
    leds_[k]->setVisible(shown);
    selectors_[k]->setVisible(shown);
    names_[k]->setVisible(shown);
  }
  for (int p = 0; p < 2; ++p) {
    QFont f = pages_[p]->font();
    f.setBold(p == page);
    pages_[p]->setFont(f);
  }
  // The first key of the page becomes the shown one: key 0 or key 12.
  showKey(page * kKeysPerPage);
}

void ControlUnitPanel::showKey(int key) {
  if (key < 0 || key >= kMaxKeys) return;
  // `currentKey_` is set before `showTitle` and `fillList`, which both read it.
  currentKey_ = key;
  selectors_[key]->setChecked(true);
  const std::string& area = areas_[key];
  showTitle();
  fades_[0]->setText(qs(tenthsText(fadeTenths(area, kKeyFadeLong), separator_)));
  fades_[1]->setText(qs(tenthsText(fadeTenths(area, kKeyFadeShort), separator_)));
  const LedStates leds = keyLeds(area);
  // The unit's LED states repeat over all 24 labels: label i takes state i % `kUnitLeds`.
  for (int i = 0; i < kMaxKeys; ++i) ledStates_[i] = leds[i % kUnitLeds];
  OvlObnovLED();
  fillList();
}

void ControlUnitPanel::showTitle() {
  title_->setText("Scene " + leds_[currentKey_]->text() + " - " +
                  qs(cp1250ToUtf8(keyNameOf(areas_[currentKey_]))));
}

void ControlUnitPanel::fillList() {
  // Any naming run is stopped before the list it indexes is rebuilt.
  nameTimer_->stop();
  namesDone_ = 0;
  list_->clear();
  items_.clear();
  // An empty area leaves an empty list and returns before the selector's count text is set.
  if (areas_[currentKey_].empty()) return;
  setCursor(Qt::WaitCursor);
  const DeviceTree* tree = bus_ ? bus_->deviceTree() : nullptr;
  const std::string top = topNode();
  int n = 0;
  for (const std::string& row : cueRowsOf(areas_[currentKey_], shape_)) {
    const int t = cueType(row);
    char kind = '\0';
    // For the two enable row types a name lookup gives a one-character answer that becomes the
    // kind passed to `decodeCueRow`; any other length leaves '\0'.
    if (tree && (t == kCueEnableLevelOrUnit || t == kCueEnableRelayOrIr)) {
      const std::string letter = NajdiJmeno(*tree, digitsValue(keyField(row, kCueBank)),
                                            digitsValue(keyField(row, kCueAddress)), t + 94, top,
                                            std::max(0, digitsValue(field(row, 7, 2))));
      if (letter.size() == 1) kind = letter[0];
    }
    // Rows are numbered from 1.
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
  selectors_[currentKey_]->setText(QString::number(items_.size()));
  // Naming starts only when there are rows.
  if (!items_.empty()) nameTimer_->start();
}

std::string ControlUnitPanel::topNode() const {
  const DeviceTree* tree = bus_ ? bus_->deviceTree() : nullptr;
  // Without a bus or tree the top node is an empty string.
  return tree ? topNodeText(*tree, bus_->shownNode()) : std::string();
}

void ControlUnitPanel::nameNextRow() {
  // Naming ends, and the counter resets, when every row is done or the panel is hidden.
  if (namesDone_ >= static_cast<int>(items_.size()) || !isVisible()) {
    nameTimer_->stop();
    namesDone_ = 0;
    return;
  }
  CueListItem& item = items_[namesDone_];
  QTreeWidgetItem* entry = list_->topLevelItem(namesDone_);
  // The counter moves on before the checks below, so a row without tree, bank or list entry is
  // skipped, not retried on every tick.
  ++namesDone_;
  const DeviceTree* tree = bus_ ? bus_->deviceTree() : nullptr;
  const int bank = digitsValue(item.bank);
  if (!tree || bank < 0 || !entry) return;
  item.name = NajdiJmeno(*tree, bank, static_cast<int>(leadingNumber(item.address)),
                         item.icon - kCueIconDimmer, topNode(),
                         static_cast<int>(leadingNumber(item.parameter)));
  entry->setText(kColumnName, qs(cp1250ToUtf8(item.name)));
}

void ControlUnitPanel::nameAllRows() {
  const bool visible = isVisible();
  namesDone_ = 0;
  // The loop calls `nameNextRow` from row 0 until every row is named; a hidden panel names
  // nothing.
  while (namesDone_ < static_cast<int>(items_.size())) {
    if (!visible) break;
    nameNextRow();
  }
  nameTimer_->stop();
}

void ControlUnitPanel::setRows(const std::vector<CueListItem>& items) {
  // After re-encoding, `fillList` rebuilds `items_` from the new area, so the rows shown are the
  // ones decoded from it.
  items_ = items;
  ObnovTagOVL();
  fillList();
}

void ControlUnitPanel::ObnovTagOVL() {
  // The order is encode, then refresh the key's change mark and row count, then notify the editor.
  areas_[currentKey_] = orv::ObnovTagOVL(areas_[currentKey_], items_, shape_, separator_);
  OvlUkazeZmenu(currentKey_);
  if (notify_.edited) notify_.edited();
}

void ControlUnitPanel::nameEdited(int key) {
  // The change mark is refreshed even while loading; only the write-back is skipped.
  UkazZmenu(names_[key]);
  if (loading_) return;
  // The name is stored in the area in CP1250.
  areas_[key] = withKeyName(areas_[key], utf8ToCp1250(names_[key]->text().toStdString()));
  if (key == currentKey_) showTitle();
  if (notify_.edited) notify_.edited();
}

void ControlUnitPanel::OvlUkazeZmenu(int key) {
  // Only the scene parts of the current and last-loaded areas are compared.
  const bool changed = scenePart(areas_[key]) != scenePart(previous_[key]);
  markControl(selectors_[key], changed);
  selectors_[key]->setText(
      areas_[key].empty() ? QString() : QString::number(cueRowsOf(areas_[key], shape_).size()));
}

void ControlUnitPanel::OvlObnovLED() {
  for (int i = 0; i < kMaxKeys; ++i) {
    const int state = ledStates_[i];
    // The low two state bits pick the colour: 0 the parent's button colour, 1 on, 2 off, 3 flash.
    const QColor* colours[4] = {nullptr, &kLedOnColour, &kLedOffColour, &kLedFlashColour};
    paintLed(leds_[i], colours[state & 3]);
    // The full state is kept as the "ledState" property, which `blinkLeds` reads.
    leds_[i]->setProperty("ledState", QString::number(state));
    leds_[i]->setToolTip(qs(RE(kLedToolTips + (state & 3))));
  }
}

void ControlUnitPanel::applyTexts() {
  if (auto* cue = findChild<QComboBox*>("OVLcombo")) {
    // The combo's entries are refilled with the current texts while keeping the selected index.
    const int selected = cue->currentIndex();
    cue->clear();
    cue->addItems({qs(RE(72)), qs(RE(98)), "Infra", "Wait", "Scene"});
    cue->setCurrentIndex(selected);
  }
  splitCaption(captionOf(518), fadeCaptions_[0], fadeUnits_[0]);
  splitCaption(captionOf(555), fadeCaptions_[1], fadeUnits_[1]);
  for (int i = 0; i < kMaxKeys; ++i)
    leds_[i]->setToolTip(qs(RE(kLedToolTips + (ledStates_[i] & 3))));
}

void ControlUnitPanel::tick() {
  // Blinking is skipped while the panel is hidden.
  if (isVisible()) blinkLeds();
}

void ControlUnitPanel::blinkLeds() {
  for (QLabel* led : leds_) {
    // The whole stored state text is compared, so only a label whose state is exactly 3 blinks.
    if (led->property("ledState").toString() != "3") continue;
    const bool wasOn = led->palette().color(QPalette::Window) == kLedFlashColour;
    paintLed(led, wasOn ? &kLedFlashDarkColour : &kLedFlashColour);
  }
}

}  // namespace orv

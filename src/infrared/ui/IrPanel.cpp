/*
 * Edits one IR interface module's record: two channels, each an address and a name, and a
 * fixed-width list text of kIrListEntries entries held in listText_ as Windows-1250 bytes.
 * showValues and showPrevious fill listText_ and previousList_ from the record, and every list
 * edit goes through writeEntry, which rewrites a slice of listText_ and then lets markList
 * recompute changedRows_ and redraw the tree. collect and addDownloadCommands read listText_ and
 * the channel fields back. captureCode runs a blocking capture on the bus link with the window's
 * input gated, then shows the decoded code and passes its text to the library window. loading_
 * keeps edit handlers silent while the code fills widgets itself.
 */
#include "IrPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "IrLibraryWindow.h"
#include "editors/ui/PanelSite.h"
#include "infrared/IrCapture.h"
#include "infrared/IrCode.h"
#include "infrared/IrCodec.h"
#include "infrared/IrLibrary.h"
#include "infrared/IrList.h"
#include "infrared/IrListWrites.h"
#include "link/ControlText.h"
#include "link/Frame.h"
#include "records/ModelTraits.h"
#include "records/ModuleValues.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "scan/DataFolders.h"
#include "scan/SettingsStore.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/BusServices.h"
#include "widgets/BusActivity.h"
#include "widgets/ChangeMarks.h"
#include "widgets/EditorTextBoxes.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"
#include "widgets/UpDown.h"

namespace orv {

namespace {

// The IR list's column titles: number, repeat count, name, command, content.
QStringList irListHeadings() {
  // The order must match the column indices refreshRow writes: 0 number, 1 repeat, 2 description,
  // 3 command, 4 content.
  return {"#", "x", qs(RE(123)), qs(ownText(OwnText::IrCommandColumn)),
          qs(ownText(OwnText::IrContentColumn))};
}

// Upper bound for the address UpDown; the address field takes two characters, so 0 to 99 fit.
constexpr int kAddressMaximum = 99;
// The repeat count is one character (setMaxLength(1)), so 0 to 9.
constexpr int kRepeatMaximum = 9;
const QColor kChangedRowColour(255, 0, 0);  // fore colour 255

// Record bytes are Windows-1250 and widgets hold UTF-8 QStrings; each crossing between the record
// and a widget goes through this pair.
QString fromRecord(const std::string& bytes) {
  return qs(cp1250ToUtf8(bytes));
}

std::string toRecord(const QString& text) {
  return utf8ToCp1250(text.toStdString());
}

// Zero-pads to two digits, e.g. 7 gives "07", matching the address field's two-character limit.
QString twoDigits(int n) {
  return QString("%1").arg(n, 2, 10, QChar('0'));
}

}  // namespace

// Channels fill the top row across both columns, the list fills the left column across rows 1 and
// 2, and the properties and capture frame fill the right; the columns share width 3 to 2.
IrPanel::IrPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("IrPanel");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* channels = new QWidget(this);
  buildChannels(channels);
  layout->addWidget(channels, 0, 0, 1, 2);
  auto* listHolder = new QWidget(this);
  buildList(listHolder);
  layout->addWidget(listHolder, 1, 0, 2, 1);
  auto* side = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  buildProperties(side);
  buildCapture(side);
  sideLayout->addStretch(1);
  layout->addWidget(side, 1, 1, 2, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
  layout->setRowStretch(2, 1);

  selectTextOnFocus(this);
  // Both buffers must be sized before refreshRows, because refreshRow indexes changedRows_[row -
  // 1]; previousList_ starts equal to listText_, so no row is marked at first.
  changedRows_.assign(kIrListEntries, false);
  listText_.assign(kIrListEntries * kIrListEntryWidth, ' ');
  previousList_ = listText_;
  library_ = new IrLibraryWindow(this);
  // Closing the library window unchecks the library button, so the button's state keeps matching
  // the window.
  connect(library_, &IrLibraryWindow::closed, this, [this] { libraryButton_->setChecked(false); });
  refreshRows();
}

IrPanel::~IrPanel() {
  delete library_;
}

void IrPanel::buildChannels(QWidget* holder) {
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(holder);
  heading->setObjectName("Popis(19)");
  grid->addWidget(heading, 0, 0, 1, 4);
  // k runs 1 and 2 for the object names such as "IroAdr(1)", while the arrays are indexed k - 1.
  for (int k = 1; k <= 2; ++k) {
    auto* label = new QLabel(QString("%1.").arg(k), holder);
    auto* address = new QLineEdit(holder);
    address->setObjectName(QString("IroAdr(%1)").arg(k));
    address->setMaxLength(2);
    // Room for three digits plus a margin.
    address->setFixedWidth(address->fontMetrics().horizontalAdvance("000") + 12);
    auto* upDown = new UpDown(address, holder);
    upDown->setObjectName(QString("UpIro(%1)").arg(k));
    upDown->setMaximum(kAddressMaximum);
    auto* name = new QLineEdit(holder);
    name->setObjectName(QString("IroKan(%1)").arg(k));
    name->setMaxLength(kNameWidth);
    grid->addWidget(label, k, 0);
    grid->addWidget(address, k, 1);
    grid->addWidget(upDown, k, 2);
    grid->addWidget(name, k, 3);
    address_[k - 1] = address;
    name_[k - 1] = name;
    addressUpDown_[k - 1] = upDown;
    // An edit in either field of a channel leads to the same channelEdited(k).
    connect(address, &QLineEdit::textChanged, this, [this, k] { channelEdited(k); });
    connect(name, &QLineEdit::textChanged, this, [this, k] { channelEdited(k); });
  }
  grid->setColumnStretch(3, 1);
}

void IrPanel::applyTexts() {
  list_->setHeaderLabels(irListHeadings());
  for (int c = 0; c < 2; ++c)
    sendChannel_->setItemText(c, QString::number(c + 1) + qs(ownText(OwnText::IrSendChannel)));
  send_->setText(qs(ownText(OwnText::IrSend)));
}

void IrPanel::buildList(QWidget* holder) {
  auto* box = new QVBoxLayout(holder);
  box->setContentsMargins(0, 0, 0, 0);
  list_ = new QTreeWidget(holder);
  list_->setObjectName("IRList");
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setColumnCount(kIrListColumns);
  list_->setHeaderLabels(irListHeadings());
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setMinimumHeight(list_->fontMetrics().height() * 8);
  const QFontMetrics fm = list_->fontMetrics();
  const std::array<int, kIrListColumns> widths = {
      fm.horizontalAdvance("000") + 8, fm.horizontalAdvance("00") + 8,
      fm.horizontalAdvance("MMMMMMMMMMM"), fm.horizontalAdvance("Manufacturer/Device/Cmd"),
      fm.horizontalAdvance("0000000000000000000")};
  for (int c = 0; c < kIrListColumns; ++c) list_->setColumnWidth(c, widths[c]);
  // The list's top-level items are created once here; entry r is always item r - 1, which
  // selectedRow, refreshRow and showProperties rely on.
  for (int r = 1; r <= kIrListEntries; ++r) new QTreeWidgetItem(list_);
  box->addWidget(list_);
  // `IroTextListu`: holds the list's change mark for the change scan; the list shows the text.
  listMark_ = new QLineEdit(holder);
  listMark_->setObjectName("IroTextListu");
  listMark_->setReadOnly(true);
  listMark_->setFocusPolicy(Qt::NoFocus);
  listMark_->setFixedSize(0, 0);
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { openProperties(list_->indexOfTopLevelItem(item) + 1); });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // While the properties box is open it follows the selection; while it is closed, moving the
    // selection does nothing.
    if (item && properties_->isVisible()) showProperties(list_->indexOfTopLevelItem(item) + 1);
  });
}

// The no-code label and propertiesEdit_ share one grid cell; propertiesEdit_ fills its background,
// so while visible it covers the label.
void IrPanel::buildProperties(QWidget* holder) {
  buildEntryButtons(holder);
  properties_ = new QGroupBox(holder);
  properties_->setObjectName("IrFramParam");
  auto* stack = new QGridLayout(properties_);
  // The label shows through when the entry holds no code and the editable part is hidden.
  auto* noCode = new QLabel(properties_);
  noCode->setObjectName("Popis(22)");
  noCode->setWordWrap(true);
  stack->addWidget(noCode, 0, 0);
  buildPropertiesEdit();
  stack->addWidget(propertiesEdit_, 0, 0);
  auto* close = new QPushButton("Close", properties_);
  close->setObjectName("IRFramClose");
  stack->addWidget(close, 1, 0, Qt::AlignRight);
  holder->layout()->addWidget(properties_);
  properties_->hide();
  connect(close, &QPushButton::clicked, properties_, &QWidget::hide);
  connect(description_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // loading_ stops showProperties' own setText from writing back; the visibility and row checks
    // keep edits from landing in no entry or in an entry without a code.
    if (!loading_ && propertiesEdit_->isVisible() && propertiesRow_ > 0)
      writeEntry(toRecord(text), propertiesRow_, kIrDescriptionPos, kIrDescriptionWidth);
  });
  connect(repeat_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (loading_ || !propertiesEdit_->isVisible() || propertiesRow_ <= 0) return;
    bool ok = false;
    const int n = text.toInt(&ok);
    // A non-number, including empty, writes one space: "3" stores "3", "" stores " ".
    writeEntry(ok ? std::to_string(n) : std::string(" "), propertiesRow_, kIrRepeatPos, 1);
  });
}

// Add, remove, send on a channel, and the library.
void IrPanel::buildEntryButtons(QWidget* holder) {
  auto* buttons = new QWidget(holder);
  auto* row = new QGridLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  add_ = new QPushButton(buttons);
  add_->setObjectName("IRzazn(1)");
  remove_ = new QPushButton(buttons);
  remove_->setObjectName("IRzazn(2)");
  sendChannel_ = new QComboBox(buttons);
  sendChannel_->setObjectName("IRzaznKan");
  // Two empty items, given their texts by applyTexts.
  sendChannel_->addItems({QString(), QString()});
  send_ = new QPushButton(buttons);
  send_->setObjectName("IRzazn(0)");
  libraryButton_ = new QPushButton(buttons);
  libraryButton_->setObjectName("IRknihov");
  libraryButton_->setCheckable(true);
  row->addWidget(add_, 0, 0);
  row->addWidget(remove_, 0, 1);
  row->addWidget(sendChannel_, 1, 0);
  row->addWidget(send_, 1, 1);
  row->addWidget(libraryButton_, 2, 0, 1, 2);
  holder->layout()->addWidget(buttons);
  connect(add_, &QPushButton::clicked, this, [this] { addCaptured(); });
  connect(remove_, &QPushButton::clicked, this, [this] { removeEntry(); });
  connect(send_, &QPushButton::clicked, this, [this] { sendEntry(); });
  connect(libraryButton_, &QPushButton::toggled, this, [this](bool on) { toggleLibrary(on); });
}

// The entry's description and repeat count, shown while the entry holds a code.
void IrPanel::buildPropertiesEdit() {
  propertiesEdit_ = new QWidget(properties_);
  propertiesEdit_->setObjectName("IRFramParamUka");
  // Covers the "Popis(22)" label beneath it in the shared cell.
  propertiesEdit_->setAutoFillBackground(true);
  auto* edit = new QGridLayout(propertiesEdit_);
  edit->setContentsMargins(0, 0, 0, 0);
  auto* descriptionLabel = new QLabel(propertiesEdit_);
  descriptionLabel->setObjectName("Popis(21)");
  description_ = new QLineEdit(propertiesEdit_);
  description_->setObjectName("IRprejmen");
  description_->setMaxLength(kIrDescriptionEditWidth);
  auto* repeatLabel = new QLabel(propertiesEdit_);
  repeatLabel->setObjectName("Popis(20)");
  repeat_ = new QLineEdit(propertiesEdit_);
  repeat_->setObjectName("IRopak");
  repeat_->setMaxLength(1);
  repeat_->setFixedWidth(repeat_->fontMetrics().horizontalAdvance("00") + 12);
  auto* repeatUpDown = new UpDown(repeat_, propertiesEdit_);
  repeatUpDown->setObjectName("UpIRopak");
  repeatUpDown->setMaximum(kRepeatMaximum);
  edit->addWidget(descriptionLabel, 0, 0, 1, 3);
  edit->addWidget(description_, 1, 0, 1, 3);
  edit->addWidget(repeatLabel, 2, 0);
  edit->addWidget(repeat_, 2, 1);
  edit->addWidget(repeatUpDown, 2, 2);
  edit->setColumnStretch(0, 1);
}

void IrPanel::buildCapture(QWidget* holder) {
  auto* frame = new QGroupBox(holder);
  frame->setObjectName("IRframNach");
  auto* box = new QVBoxLayout(frame);
  auto* buttons = new QHBoxLayout();
  load_ = new QPushButton(frame);
  load_->setObjectName("IRnacist");
  load_->setCheckable(true);
  stop_ = new QPushButton(frame);
  stop_->setObjectName("IrNacistSTOP");
  stop_->setCheckable(true);
  // Hidden until a capture runs; load_ and stop_ swap visibility for its duration.
  stop_->setStyleSheet("QPushButton { color: white; background-color: #d02020; }");
  stop_->hide();
  buttons->addWidget(load_);
  buttons->addWidget(stop_);
  box->addLayout(buttons);
  text_ = new QPlainTextEdit(frame);
  text_->setObjectName("IRtext");
  text_->setReadOnly(true);
  text_->setPlainText("unknown code");
  text_->setMinimumHeight(text_->fontMetrics().lineSpacing() * 9);
  box->addWidget(text_);
  holder->layout()->addWidget(frame);
  connect(load_, &QPushButton::clicked, this, [this](bool pressed) {
    // Starts a capture only when none runs; captureCode unchecks load_ itself when it refuses.
    if (pressed && !capturing_) captureCode();
  });
  connect(stop_, &QPushButton::clicked, this, [this] { stopCapture(); });
}

bool IrPanel::appliesTo(const std::string& model) const {
  return model == kModelIrInterface;
}

void IrPanel::showValues(const ModuleEditorValues& shown) {
  // loading_ keeps the setText calls below from reaching channelEdited.
  loading_ = true;
  serial_ = shown.serial();
  // Serial padded to kSerialWidth, model to kModelWidth, then firmware; addDownloadCommands
  // rebuilds the record from this head.
  recordHead_ =
      ZAROVNEJ(serial_, kSerialWidth) + ZAROVNEJ(shown.model, kModelWidth) + shown.firmware;
  const IrValues ir = irValuesOf(shown);
  for (int k = 0; k < 2; ++k) {
    address_[k]->setText(twoDigits(ir.channels[k].address));
    name_[k]->setText(fromRecord(ir.channels[k].name));
  }
  // kIrListStart - 1 spaces put ir.list at its record position before irListText reads it.
  listText_ = irListText(std::string(kIrListStart - 1, ' ') + ir.list);
  loading_ = false;
  properties_->hide();
  loadLibraryLines();
  // With loading_ cleared, each channel's marks and the send state are refreshed once; this also
  // raises the edited notification when one is connected.
  for (int k = 1; k <= 2; ++k) channelEdited(k);
  markList();
}

bool IrPanel::showPrevious(const ModuleEditorValues& previous) {
  const IrValues ir = irValuesOf(previous);
  for (int k = 0; k < 2; ++k) {
    setPreviousValue(address_[k], twoDigits(ir.channels[k].address));
    setPreviousValue(name_[k], fromRecord(ir.channels[k].name));
  }
  // Padded the same way as in showValues, so listText_ and previousList_ compare position by
  // position.
  previousList_ = irListText(std::string(kIrListStart - 1, ' ') + ir.list);
  for (int k = 0; k < 2; ++k) {
    UkazZmenu(address_[k]);
    UkazZmenu(name_[k]);
  }
  markList();
  return true;
}

void IrPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  // The values of another model's panels are not the IR interface's.
  if (!collectsFor(values, stored)) return;
  IrValues& ir = values.ownValuesToFill<IrValues>();
  for (int k = 0; k < 2; ++k) {
    // An empty or non-numeric address collects as 0.
    ir.channels[k].address = address_[k]->text().toInt();
    ir.channels[k].name = toRecord(name_[k]->text());
  }
  ir.list = listText_;
}

void IrPanel::loadSettings(SettingsStore& settings) {
  std::array<int, kIrListColumns> widths{};
  // Keys are kIrColumnWidth followed by 1 to kIrListColumns; a missing or non-numeric value reads
  // as 0, which setColumnWidths ignores, so the built-in width stays.
  for (int i = 1; i <= kIrListColumns; ++i)
    widths[i - 1] =
        QString::fromStdString(
            settings.valueOr(settings::kPozice, settings::kIrColumnWidth + std::to_string(i), "0"))
            .toInt();
  setColumnWidths(widths);
}

void IrPanel::storeSettings(SettingsStore& settings) const {
  const auto widths = columnWidths();
  for (int i = 1; i <= kIrListColumns; ++i)
    settings.setValue(settings::kPozice, settings::kIrColumnWidth + std::to_string(i),
                      std::to_string(widths[i - 1]));
}

void IrPanel::addDownloadCommands(std::vector<std::string>& commands) const {
  // The writes take serial number, model and list from their places in the record.
  const std::string record = ZAROVNEJ(recordHead_, kIrListStart - 1) + listText_;
  for (const std::string& write : irListWrites(record, changedRows_)) commands.push_back(write);
}

void IrPanel::clear() {
  loading_ = true;
  serial_.clear();
  recordHead_.clear();
  for (int k = 0; k < 2; ++k) {
    address_[k]->clear();
    name_[k]->clear();
  }
  // The previous values stay: they are loaded before the panel is emptied and filled again.
  listText_.assign(kIrListEntries * kIrListEntryWidth, ' ');
  loading_ = false;
  properties_->hide();
  markList();
}

void IrPanel::tick() {
  // Run on every tick because the bank field's change mark lies outside this panel and can change
  // without any signal here.
  updateSendEnabled();
}

std::array<int, kIrListColumns> IrPanel::columnWidths() const {
  std::array<int, kIrListColumns> widths{};
  for (int c = 0; c < kIrListColumns; ++c) widths[c] = list_->columnWidth(c);
  return widths;
}

void IrPanel::setColumnWidths(const std::array<int, kIrListColumns>& widths) {
  for (int c = 0; c < kIrListColumns; ++c)
    if (widths[c] > 0) list_->setColumnWidth(c, widths[c]);
}

void IrPanel::setLibraryFolder(const std::string& folder) {
  libraryFolder_ = folder;
  loadLibraryLines();
  refreshRows();
}

std::string IrPanel::libraryPath() const {
  // With no folder set, the library path is the current folder joined with kIrLibraryFileName.
  const std::filesystem::path folder = libraryFolder_.empty()
                                           ? std::filesystem::current_path()
                                           : std::filesystem::path(libraryFolder_);
  return (folder / kIrLibraryFileName).string();
}

std::string IrPanel::libraryReadPath() const {
  if (libraryFolder_.empty()) return libraryPath();
  std::error_code ec;
  // The current folder is offered as the one fallback place to read from, and none when it cannot
  // be determined.
  const std::filesystem::path current = std::filesystem::current_path(ec);
  return userFileToRead(libraryFolder_, kIrLibraryFileName,
                        ec ? std::vector<std::filesystem::path>{}
                           : std::vector<std::filesystem::path>{current})
      .string();
}

void IrPanel::loadLibraryLines() {
  const ZarReadResult read = readZarFile(libraryReadPath());
  // A failed read leaves the library lines empty instead of keeping the old ones.
  libraryLines_ = read.ok ? read.records : std::vector<std::string>{};
}

void IrPanel::libraryChanged() {
  loadLibraryLines();
  refreshRows();
}

void IrPanel::refreshRow(int row) {
  // row is 1-based; a row outside the list's items is ignored.
  QTreeWidgetItem* item = list_->topLevelItem(row - 1);
  if (!item) return;
  const IrListRow cells = irListRow(
      listText_, row, [this](const std::string& key) { return ZjistiJmenoIR(libraryLines_, key); });
  item->setText(0, qs(cells.number));
  item->setText(1, fromRecord(cells.repeat));
  item->setText(2, fromRecord(cells.description));
  item->setText(3, fromRecord(cells.command));
  item->setText(4, fromRecord(cells.content));
  // Changed rows are bold and red; the rest return to normal weight and black, so a mark that
  // clears also resets its colour.
  const bool changed = changedRows_[row - 1];
  for (int c = 0; c < kIrListColumns; ++c) {
    QFont font = item->font(c);
    font.setBold(changed);
    item->setFont(c, font);
    item->setForeground(c, changed ? QBrush(kChangedRowColour) : QBrush(Qt::black));
  }
}

void IrPanel::refreshRows() {
  for (int r = 1; r <= kIrListEntries; ++r) refreshRow(r);
}

void IrPanel::writeEntry(const std::string& text, int row, int from, int width) {
  // Overwrites width characters starting at from within entry row; e.g. removeEntry passes a whole
  // entry of spaces from 1 to blank it.
  IRzmenTEXT(listText_, text, row, from, width);
  markList();
  if (notify_.edited) notify_.edited();
}

void IrPanel::markList() {
  // Every row is recomputed and redrawn, since any write may mark or unmark a row; the hidden
  // listMark_ is marked when any byte differs.
  changedRows_ = irChangedRows(listText_, previousList_);
  markControl(listMark_, listText_ != previousList_);
  refreshRows();
}

int IrPanel::selectedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  // 1-based; 0 when nothing is selected.
  return item ? list_->indexOfTopLevelItem(item) + 1 : 0;
}

void IrPanel::selectRow(int row) {
  if (QTreeWidgetItem* item = list_->topLevelItem(row - 1)) list_->setCurrentItem(item);
}

void IrPanel::openProperties(int row) {
  // Rows below 1, such as selectedRow's 0, do nothing.
  if (row < 1) return;
  properties_->show();
  showProperties(row);
}

void IrPanel::showProperties(int row) {
  // Set before the item check, so the description and repeat handlers write to this row from now
  // on.
  propertiesRow_ = row;
  QTreeWidgetItem* item = list_->topLevelItem(row - 1);
  if (!item) return;
  loading_ = true;
  // The editable part shows only when the content column has text, meaning the entry holds a code.
  propertiesEdit_->setVisible(!item->text(4).isEmpty());
  repeat_->setText(item->text(1).trimmed());
  description_->setText(item->text(2));
  loading_ = false;
}

void IrPanel::channelEdited(int k) {
  // Programmatic fills are ignored here; showValues calls this again afterwards.
  if (loading_) return;
  UkazZmenu(address_[k - 1]);
  UkazZmenu(name_[k - 1]);
  updateSendEnabled();
  if (notify_.edited) notify_.edited();
}

void IrPanel::updateSendEnabled() {
  // The interface sends through the stored addresses and bank: nothing of them may be unsaved.
  bool stored = !isMarked(address_[0]) && !isMarked(address_[1]);
  if (QWidget* root = window())
    if (QWidget* bank = root->findChild<QWidget*>("Textaa")) stored = stored && !isMarked(bank);
  send_->setEnabled(stored);
  sendChannel_->setEnabled(stored);
}

void IrPanel::sendEntry() {
  // Re-evaluated first so a mark set since the last tick still blocks the send.
  updateSendEnabled();
  const int row = selectedRow();
  if (!bus_ || row < 1 || !send_->isEnabled()) return;
  // The combo item's first character is the channel: an item starting with "2" sends through
  // address_[1]'s address.
  const int channel = sendChannel_->currentText().left(1).toInt();
  if (channel < 1 || channel > 2) return;
  const RefreshPause paused(this, true);
  // The frame carries the shown bank, the chosen channel's address and the selected entry's
  // number.
  bus_->send(irSendFrame(bus_->shownBank(), address_[channel - 1]->text().toInt(), row));
}

void IrPanel::addCaptured() {
  const int row = selectedRow();
  // Only a tag that isIrCode accepts goes in, so an error or empty tag never reaches the list.
  if (row < 1 || !isIrCode(captureTag_)) return;
  writeEntry(captureTag_, row, kIrListCodePos, kIrCodeWidth);
  openProperties(row);
}

bool IrPanel::putCode(const std::string& code, const std::string& description) {
  const int row = selectedRow();
  if (row < 1) return false;
  writeEntry(code, row, kIrListCodePos, kIrCodeWidth);
  // An empty description leaves the entry's existing description in place.
  if (!description.empty()) writeEntry(description, row, kIrDescriptionPos, kIrDescriptionWidth);
  openProperties(row);
  return true;
}

void IrPanel::removeEntry() {
  const int row = selectedRow();
  if (row < 1) return;
  writeEntry(std::string(kIrListEntryWidth, ' '), row, 1, kIrListEntryWidth);
  // Refreshing the open properties hides the editable part, since the blanked entry has no
  // content.
  if (properties_->isVisible()) showProperties(row);
}

QString IrPanel::captureText() const {
  return text_->toPlainText();
}

std::string IrPanel::captureCode() {
  Link* link = bus_ ? bus_->waitingLink() : nullptr;
  Clock* clock = bus_ ? bus_->waitingClock() : nullptr;
  // Refused while a capture runs, without a link or clock from the bus, or with no record shown
  // (empty serial).
  if (capturing_ || !link || !clock || serial_.empty()) {
    load_->setChecked(false);
    return {};
  }
  capturing_ = true;
  stopRequested_ = false;
  IrCaptureResult result;
  {
    const RefreshPause paused(this, false);
    load_->setChecked(true);
    load_->hide();
    stop_->setChecked(false);
    stop_->show();
    // The window's events run while the interface learns; only "Stop loading" (and the library
    // window beside) may act, so that no other query takes the report off the line.
    const InputGate gate(window(), {stop_});
    // The lambda is polled during the capture; stopCapture sets stopRequested_ and ends it.
    result = captureIrReport(*link, *clock, serial_, [this] { return stopRequested_; });
    stop_->hide();
    load_->show();
    load_->setChecked(false);
  }
  capturing_ = false;

  const std::string report = irReportOf(result.collected);
  // The report is also the main window's caption (control characters shown readable).
  if (!report.empty() && window() != this)
    window()->setWindowTitle(qs(cp1250ToUtf8(toControlText(report))));
  const IrDecoded decoded = decodeIrReport(report);
  // The decoded view is shown only when the capture ended with a report that decodes;
  // libraryLines_ are re-read so the name lookup sees the current file.
  if (result.end == IrCaptureEnd::Report && decoded.ok) {
    captureTag_ = decoded.code;
    loadLibraryLines();
    const auto lines =
        irSummaryLines(decoded, ZjistiJmenoIR(libraryLines_, irLookupKey(decoded.code)));
    QStringList shown;
    for (const std::string& line : lines) shown << fromRecord(line);
    text_->setPlainText(shown.join('\n'));
  } else if (!report.empty()) {
    // A report that came but did not decode sets the error tag and goes to the bus message with
    // text 197 in front.
    captureTag_ = kIrCaptureError;
    // The report as it came, without the frame's closing characters.
    std::string shownReport = report;
    // The closing characters are dropped only when the second-to-last byte is ETB; e.g. a report
    // ending in ETB plus one byte loses both.
    if (shownReport.size() >= 2 && shownReport[shownReport.size() - 2] == ETB)
      shownReport.resize(shownReport.size() - 2);
    if (bus_) bus_->message(RE(197) + cp1250ToUtf8(shownReport));
  } else {
    // No report, as after a stop, clears the tag.
    captureTag_.clear();
  }
  // Each capture that got past the refusal ends here: the library window sees the capture text and
  // listeners get the tag.
  library_->captureChanged(captureText());
  emit captureFinished(qs(captureTag_));
  return captureTag_;
}

void IrPanel::stopCapture() {
  // Sets the flag only; the running capture sees it at its next poll and unwinds through
  // captureCode.
  stopRequested_ = true;
  stop_->setChecked(true);
  load_->setChecked(false);
}

void IrPanel::toggleLibrary(bool open) {
  // open reads the library anew and shows the current capture text; unchecking the button closes
  // the window.
  if (open)
    library_->open(captureText());
  else
    library_->close();
}

void registerIrPanel(PanelSite& site) {
  // The panel sits in the "IRFr" column frame with the IR panel set.
  site.addEditor(inFrame<IrPanel>(site.columnFrame("IRFr", false, kPanelsIr)));
}

}  // namespace orv

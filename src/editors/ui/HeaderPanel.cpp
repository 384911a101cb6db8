#include "HeaderPanel.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "records/ModuleCodec.h"
#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"
#include "widgets/QtText.h"
#include "widgets/UpDown.h"

namespace orv {

bool isNumericKeyAllowed(int key, const QString& text) {
  if (key == Qt::Key_Backspace) return true;
  return text.size() == 1 && text[0].isDigit();
}

HeaderPanel::HeaderPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("HeaderPanel");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(2);
  grid->setHorizontalSpacing(4);
  buildLabels(grid);
  buildBank(grid);
  buildSliders(grid);
  buildSerial(grid);
  buildAddress(grid);
  buildUnitBox(grid);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setColumnStretch(5, 1);

  for (QLineEdit* e : {bank_, address_}) e->installEventFilter(this);
  connect(bank_, &QLineEdit::textChanged, this, &HeaderPanel::bankEdited);
  connect(address_, &QLineEdit::textChanged, this, &HeaderPanel::addressEdited);
  connect(daliPower_, &QCheckBox::toggled, this, [this](bool on) {
    markControl(daliPower_, QString(on ? "1" : "0") != previousValue(daliPower_));
    emit edited();
  });
}

void HeaderPanel::buildLabels(QGridLayout* grid) {
  // The module's identity (bank, serial number, firmware) on the first line, its settings
  // (filter, long press, address) on the second: short and long labels share columns, so the
  // header fits the narrowest window.
  const struct {
    int row;
    int column;
  } cells[6] = {{0, 0}, {1, 0}, {1, 2}, {0, 2}, {0, 4}, {1, 4}};
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(qs(RE(20 + i)), this);
    label->setObjectName(QString("Popis(%1)").arg(i));
    grid->addWidget(label, cells[i].row, cells[i].column);
  }
  addressLabel_ = findChild<QLabel*>("Popis(5)");
}

void HeaderPanel::buildBank(QGridLayout* grid) {
  bank_ = new QLineEdit("0", this);
  bank_->setObjectName("Textaa");
  bank_->setMaxLength(1);
  bank_->setFixedWidth(28);
  bankUpDown_ = new UpDown(bank_, this);
  bankUpDown_->setObjectName("Posuva2");
  bankUpDown_->setMaximum(9);
  auto* bankRow = new QHBoxLayout;
  bankRow->setSpacing(0);
  bankRow->addWidget(bank_);
  bankRow->addWidget(bankUpDown_);
  bankRow->addStretch();
  grid->addLayout(bankRow, 0, 1);
}

// Filter and long press: a slider with its milliseconds each.
void HeaderPanel::buildSliders(QGridLayout* grid) {
  const int steps[2] = {kFilterStepMs, kLongPressStepMs};
  for (int k = 1; k <= 2; ++k) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QString("Posuv(%1)").arg(k));
    slider->setRange(0, 9);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setProperty("step", steps[k - 1]);
    // The sliders give up width first, so that the labels keep theirs in a narrow window.
    slider->setMinimumWidth(30);
    slider->setMaximumWidth(120);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* ms = new QLabel("0", this);
    ms->setObjectName(QString("Text(%1)").arg(k));
    ms->setFixedWidth(ms->fontMetrics().horizontalAdvance("000"));
    ms->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(slider, 1);
    row->addWidget(ms);
    row->addWidget(new QLabel("ms", this));
    grid->addLayout(row, 1, 2 * k - 1);
    sliders_[k - 1] = slider;
    ms_[k - 1] = ms;
    connect(slider, &QSlider::valueChanged, this, [this, k] { sliderMoved(k); });
  }
}

void HeaderPanel::buildSerial(QGridLayout* grid) {
  prefix_ = new QLabel(this);
  prefix_->setObjectName("VcD");
  serial_ = new QLabel(this);
  serial_->setObjectName("VC");
  auto* serialRow = new QHBoxLayout;
  serialRow->setSpacing(0);
  serialRow->addWidget(prefix_);
  serialRow->addWidget(serial_);
  serialRow->addStretch();
  grid->addLayout(serialRow, 0, 3);
  firmware_ = new QLabel(this);
  firmware_->setObjectName("CF");
}

// The address with its up-down, the firmware above it and the DALI gateway's power switch.
void HeaderPanel::buildAddress(QGridLayout* grid) {
  address_ = new QLineEdit("31", this);
  address_->setObjectName("Texa");
  address_->setMaxLength(2);
  address_->setFixedWidth(34);
  addressUpDown_ = new UpDown(address_, this);
  addressUpDown_->setObjectName("Posuva");
  addressUpDown_->setMaximum(31);
  daliPower_ = new QCheckBox(this);
  daliPower_->setObjectName("StmCheckQVFNapajeniDALI");
  daliPower_->setText(qs(textByNumber(582)).mid(qs(textByNumber(582)).indexOf('^') + 1));
  daliPower_->hide();
  auto* addressRow = new QHBoxLayout;
  addressRow->setSpacing(0);
  addressRow->addWidget(address_);
  addressRow->addWidget(addressUpDown_);
  addressRow->addStretch();
  grid->addLayout(addressRow, 1, 5);
  grid->addWidget(firmware_, 0, 5);
  // The gateway's power switch on a line of its own under the address: the header is higher
  // only while it is shown.
  grid->addWidget(daliPower_, 2, 4, 1, 2);
}

bool HeaderPanel::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool navigation = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                            key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!navigation && !isNumericKeyAllowed(key->key(), key->text())) return true;
  }
  // A box the user emptied becomes "0" on leaving; one that was empty when entered and is left
  // as it was (tabbing through the module address of non-consecutive channels) stays empty, since
  // a "0" there would readdress every channel.
  if (edit && event->type() == QEvent::FocusIn) edit->setProperty("textOnEntry", edit->text());
  if (edit && event->type() == QEvent::FocusOut) {
    bool ok = false;
    edit->text().toInt(&ok);
    if (!ok && edit->text() != edit->property("textOnEntry").toString()) edit->setText("0");
  }
  return QWidget::eventFilter(watched, event);
}

void HeaderPanel::buildUnitBox(QGridLayout* grid) {
  // Boot scene, unit address and the unit's display and timing, on a line of their own, shown
  // for the control unit only. The daylight-saving changeover is in the key panel's clock frame.
  unitBox_ = new QWidget(this);
  unitBox_->setObjectName("OVLBootPoz");
  auto* row = new QHBoxLayout(unitBox_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto numberBox = [this](const char* name) {
    auto* box = new QLineEdit(unitBox_);
    box->setObjectName(name);
    box->setMaxLength(2);
    box->setFixedWidth(fontMetrics().horizontalAdvance("00") + 18);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, box] {
      UkazZmenu(box);
      emit edited();
    });
    return box;
  };
  auto* bootLabel = new QLabel(qs(RE(519)).mid(qs(RE(519)).indexOf('^') + 1), unitBox_);
  bootLabel->setObjectName("Popis(15)");
  bootScene_ = numberBox("OvlBoot");
  auto* addressLabel = new QLabel(qs(RE(521)).mid(qs(RE(521)).indexOf('^') + 1), unitBox_);
  addressLabel->setObjectName("Popis(8)");
  unitAddress_ = numberBox("OvlAdrZar");
  row->addWidget(bootLabel);
  row->addWidget(bootScene_);
  row->addSpacing(8);
  row->addWidget(addressLabel);
  row->addWidget(unitAddress_);
  for (int bit = 0; bit < 2; ++bit) {
    row->addSpacing(8);
    auto* flagCaption = new QLabel(unitBox_);
    flagCaption->setObjectName(QString("OVLtestPopis(%1)").arg(bit));
    row->addWidget(flagCaption);
    unitFlags_[bit] = new QLabel(unitBox_);
    unitFlags_[bit]->setObjectName(QString("OVLtest(%1)").arg(bit));
    row->addWidget(unitFlags_[bit]);
  }
  row->addStretch();
  grid->addWidget(unitBox_, 3, 0, 1, 6);
  unitBox_->hide();
}

void HeaderPanel::showUnitFlags(int flags) {
  for (int bit = 0; bit < 2; ++bit)
    unitFlags_[bit]->setText((flags >> bit) & 1 ? qs(RE(140 + bit)) : QString());
}

void HeaderPanel::bankEdited() {
  bool ok = false;
  const int value = bank_->text().toInt(&ok);
  if (ok && value > bankUpDown_->maximum()) {
    bank_->setText(QString::number(bankUpDown_->maximum()));  // runs this handler again
    bank_->selectAll();
    return;
  }
  const bool unchanged = bank_->text() == previousValue(bank_);
  markControl(bank_, !unchanged, previousValue(bank_));
  emit bankChanged(unchanged);
  emit edited();
  if (!loading_) bank_->setSelection(0, 1);
}

void HeaderPanel::addressEdited() {
  bool ok = false;
  const int value = address_->text().toInt(&ok);
  if (ok && value > addressUpDown_->maximum()) {
    address_->setText(QString::number(addressUpDown_->maximum()));
    address_->selectAll();
    return;
  }
  // Only the user's edits readdress the channels; a shown derived address changes nothing.
  if (ok && !address_->isHidden() && !loading_) emit moduleAddressChanged(value);
  UkazZmenu(address_);
  emit edited();
}

void HeaderPanel::sliderMoved(int k) {
  QSlider* s = sliders_[k - 1];
  ms_[k - 1]->setText(QString::number(s->value() * s->property("step").toInt()));
  UkazZmenu(ms_[k - 1]);
  emit edited();
}

void HeaderPanel::clear() {
  loading_ = true;
  address_->clear();
  bank_->clear();
  serial_->clear();
  prefix_->clear();  // a model without a catalogue prefix shows none
  bootScene_->clear();
  unitAddress_->clear();
  loading_ = false;
}

bool HeaderPanel::showPrevious(const ModuleEditorValues& previous) {
  if (!previous.fit.header) return true;
  const HeaderValues& h = previous.header;
  setPreviousValue(bank_, QString::number(h.bank));
  setPreviousValue(daliPower_, h.daliPowerOff ? "0" : "1");
  setPreviousValue(ms_[0], QString::number(h.filterMs));
  setPreviousValue(ms_[1], QString::number(h.longPressMs));
  const UnitSettings* settings = unitSettingsOf(previous);
  const UnitSettings unit = settings ? *settings : UnitSettings{};
  setPreviousValue(bootScene_, QString::number(unit.bootScene));
  setPreviousValue(unitAddress_, QString::number(unit.unitAddress));
  return true;
}

void HeaderPanel::showValues(const ModuleEditorValues& shown) {
  const HeaderValues& h = shown.header;
  loading_ = true;
  serial_->setText(qs(h.serial));
  firmware_->setText(qs(shown.firmwareLabel));
  daliPower_->setVisible(shown.choices.daliPowerShown);
  daliPower_->setEnabled(shown.choices.daliPowerEnabled);
  daliPower_->setChecked(!h.daliPowerOff);
  bank_->setText(QString::number(h.bank));
  const int positions[2] = {h.filterMs / kFilterStepMs, h.longPressMs / kLongPressStepMs};
  for (int k = 1; k <= 2; ++k) {
    sliders_[k - 1]->setValue(positions[k - 1]);
    sliderMoved(k);  // the label follows even when the position did not change
  }
  markControl(daliPower_,
              QString(daliPower_->isChecked() ? "1" : "0") != previousValue(daliPower_));
  // The model's codec says whether it has unit settings.
  const UnitSettings* unit = unitSettingsOf(shown);
  unitBox_->setVisible(unit != nullptr);
  if (unit) {
    bootScene_->setText(QString::number(unit->bootScene));
    unitAddress_->setText(QString::number(unit->unitAddress));
  }
  // A line hidden (the power switch's, the unit settings') makes the header lower, but only
  // showing a line tells the frame around it at once; the window reads the frame's height
  // before the next event.
  updateGeometry();
  loading_ = false;
}

HeaderValues HeaderPanel::values() const {
  HeaderValues v;
  v.serial = serial_->text().toStdString();
  v.bank = bank_->text().toInt();
  v.daliPowerOff = !daliPower_->isHidden() && !daliPower_->isChecked();
  v.filterMs = ms_[0]->text().toInt();
  v.longPressMs = ms_[1]->text().toInt();
  return v;
}

void HeaderPanel::setAddressRange(int maximum) {
  addressUpDown_->setMaximum(maximum);
}
int HeaderPanel::addressRange() const {
  return addressUpDown_->maximum();
}

void HeaderPanel::setAddressMode(int mode) {
  const bool perModule = mode == 0;
  address_->setVisible(perModule);
  addressUpDown_->setVisible(perModule);
  if (addressLabel_) addressLabel_->setVisible(perModule);
}

void HeaderPanel::setModuleAddress(const QString& text) {
  loading_ = true;
  address_->setText(text);
  loading_ = false;
  UkazZmenu(address_);
}

}  // namespace orv

namespace orv {

bool HeaderPanel::appliesTo(const std::string&) const {
  return true;
}

void HeaderPanel::connectTo(const EditorSignals& notify) {
  connect(this, &HeaderPanel::edited, this, notify.edited);
}

void HeaderPanel::applyTexts() {
  for (int i = 0; i < 6; ++i)
    findChild<QLabel*>(QString("Popis(%1)").arg(i))->setText(qs(RE(20 + i)));
  for (int bit = 0; bit < 2; ++bit) {
    findChild<QLabel*>(QString("OVLtestPopis(%1)").arg(bit))
        ->setText(qs(ownText(bit == 0 ? OwnText::DisplayFlag : OwnText::TimingFlag)));
    if (!unitFlags_[bit]->text().isEmpty()) unitFlags_[bit]->setText(qs(RE(140 + bit)));
  }
}

void HeaderPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  values.header = this->values();
  if (unitBox_->isHidden()) return;
  if (UnitSettings* unit = unitSettingsToFill(values, field(stored, kModelPos, kModelWidth))) {
    unit->bootScene = bootScene_->text().toInt();
    unit->unitAddress = unitAddress_->text().toInt();
  }
}

}  // namespace orv

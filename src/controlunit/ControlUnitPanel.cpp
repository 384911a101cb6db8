#include "controlunit/ControlUnitPanel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "records/ModuleValues.h"
#include "text/Texts.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"

namespace orv {

ControlUnitPanel::ControlUnitPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("ControlUnitPanel");
  using K = ControlKind;
  addHiddenControls(this, {{"OVLListEdit", K::Button},      {"OVLListInsert(0)", K::Button},
                           {"OVLListInsert(1)", K::Button}, {"OVLListDel", K::Button},
                           {"OVLFrCasSOK", K::Frame},       {"OVLCasSVyb(0)", K::Option},
                           {"OVLCasSVyb(1)", K::Option},    {"OVLCasSVyb(2)", K::Option},
                           {"OvlCasSdny(0)", K::Check},     {"OvlCasSdny(1)", K::Check},
                           {"OvlCasSdny(2)", K::Check},     {"OvlCasSdny(3)", K::Check},
                           {"OvlCasSdny(4)", K::Check},     {"OvlCasSdny(5)", K::Check},
                           {"OvlCasSdny(6)", K::Check},     {"StPop(16)", K::Label},
                           {"StPop(19)", K::Label},         {"StPop(20)", K::Label},
                           {"StPop(21)", K::Label},         {"Popis(8)", K::Label},
                           {"Popis(9)", K::Label},          {"Popis(10)", K::Label},
                           {"Popis(12)", K::Label},         {"Popis(13)", K::Label},
                           {"Popis(14)", K::Label},         {"Popis(15)", K::Label},
                           {"Popis(16)", K::Label},         {"OvlUka", K::Button},
                           {"OVLNasSyn", K::Button},        {"OVLNasZav", K::Button},
                           {"OVLNasCas", K::Button},        {"OVLparamR", K::Option},
                           {"OVLparamS", K::Option},        {"OVLcas", K::Button},
                           {"OVLCasSClose", K::Button},     {"OvlCasLetni", K::Check},
                           {"OvlSpust", K::Button},         {"OVLcombo", K::Combo},
                           {"OVLtest(0)", K::Label},        {"OVLtest(1)", K::Label}});

  // The LED menu of the key panel.
  auto* led = new QMenu(this);
  led->setObjectName("MenOVLled");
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
}

void ControlUnitPanel::showFlags(int flags) {
  for (int bit = 0; bit < 2; ++bit) {
    if (auto* label = findChild<QLabel*>(QString("OVLtest(%1)").arg(bit)))
      label->setText((flags >> bit) & 1 ? qs(RE(140 + bit)) : QString());
  }
}

bool ControlUnitPanel::appliesTo(const std::string& model) const {
  return model == kModelControlUnit;
}

void ControlUnitPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  // The unit's own fields have no controls yet: they are written back as stored, so that a
  // header download never changes them.
  const ModuleEditorValues kept = decodeRecord(stored);
  if (kept.model != kModelControlUnit) return;
  values.controlUnit = kept.controlUnit;
}

void ControlUnitPanel::applyTexts() {
  if (auto* cue = findChild<QComboBox*>("OVLcombo")) {
    const int selected = cue->currentIndex();
    cue->clear();
    cue->addItems({qs(RE(72)), qs(RE(98)), "Infra", "Wait", "Scene"});
    cue->setCurrentIndex(selected);
  }
}

void ControlUnitPanel::tick() {
  if (parentWidget() && parentWidget()->isVisible()) blinkLeds();
}

void ControlUnitPanel::blinkLeds() {
  // A blinking LED label carries the state "3" in its property "ledState"; its back colour
  // swaps between the two greens (Windows colours 4259711 and 7397247).
  const QColor on(0x7f, 0xff, 0x40);
  const QColor off(0x7f, 0xdf, 0x70);
  QWidget* frame = parentWidget();
  for (int i = 0; i < 24; ++i) {
    auto* led = frame->findChild<QLabel*>(QString("OVLPop(%1)").arg(i));
    if (!led || led->property("ledState").toString() != "3") continue;
    QPalette palette = led->palette();
    const bool wasOn = palette.color(QPalette::Window) == on;
    palette.setColor(QPalette::Window, wasOn ? off : on);
    led->setAutoFillBackground(true);
    led->setPalette(palette);
  }
}

}  // namespace orv

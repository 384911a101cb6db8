#include "shell/ControlPlaceholders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

namespace orv {
namespace {

// Picks the Qt class a placeholder gets; make holds the mapping.
enum class Kind { Label, Button, Check, Option, Frame, Combo };

struct Placeholder {
  // Matched exactly by findChild, index suffix included, as in "OvlCasSdny(3)"; a name listed
  // twice would get one control only.
  const char* name;
  Kind kind;
  // When no widget of this name exists at the time of the call, the control goes under the window
  // instead.
  const char* frame;  // the frame the control belongs to
};

// Controls of panels that later work builds; each entry names its frame.
constexpr Placeholder kPlaceholders[] = {
    // Control unit panel
    {"OVLListEdit", Kind::Button, "OvFr"},
    {"OVLListInsert(0)", Kind::Button, "OvFr"},
    {"OVLListInsert(1)", Kind::Button, "OvFr"},
    {"OVLListDel", Kind::Button, "OvFr"},
    {"OVLFrCasSOK", Kind::Frame, "OvFr"},
    {"OVLCasSVyb(0)", Kind::Option, "OvFr"},
    {"OVLCasSVyb(1)", Kind::Option, "OvFr"},
    {"OVLCasSVyb(2)", Kind::Option, "OvFr"},
    {"OvlCasSdny(0)", Kind::Check, "OvFr"},
    {"OvlCasSdny(1)", Kind::Check, "OvFr"},
    {"OvlCasSdny(2)", Kind::Check, "OvFr"},
    {"OvlCasSdny(3)", Kind::Check, "OvFr"},
    {"OvlCasSdny(4)", Kind::Check, "OvFr"},
    {"OvlCasSdny(5)", Kind::Check, "OvFr"},
    {"OvlCasSdny(6)", Kind::Check, "OvFr"},
    {"StPop(16)", Kind::Label, "OvFr"},
    {"StPop(19)", Kind::Label, "OvFr"},
    {"StPop(20)", Kind::Label, "OvFr"},
    {"StPop(21)", Kind::Label, "OvFr"},
    {"Popis(8)", Kind::Label, "OvFr"},
    {"Popis(9)", Kind::Label, "OvFr"},
    {"Popis(10)", Kind::Label, "OvFr"},
    {"Popis(12)", Kind::Label, "OvFr"},
    {"Popis(13)", Kind::Label, "OvFr"},
    {"Popis(14)", Kind::Label, "OvFr"},
    {"Popis(15)", Kind::Label, "OvFr"},
    {"Popis(16)", Kind::Label, "OvFr"},
    {"OvlUka", Kind::Button, "OvFr"},
    {"OVLNasSyn", Kind::Button, "OvFr"},
    {"OVLNasZav", Kind::Button, "OvFr"},
    {"OVLNasCas", Kind::Button, "OvFr"},
    {"OVLparamR", Kind::Option, "OvFr"},
    {"OVLparamS", Kind::Option, "OvFr"},
    {"OVLcas", Kind::Button, "OvFr"},
    {"OVLCasSClose", Kind::Button, "OvFr"},
    {"OvlCasLetni", Kind::Check, "OvFr"},
    {"OvlSpust", Kind::Button, "OvFr"},
    {"OVLcombo", Kind::Combo, "OvFr"},
    // Relay panel
    {"RePop(0)", Kind::Label, "ReFr"},
    {"RePop(1)", Kind::Label, "ReFr"},
    {"RePop(2)", Kind::Label, "ReFr"},
    {"RelFun(1)", Kind::Combo, "ReFr"},
    {"RelFun(2)", Kind::Combo, "ReFr"},
    {"RelFun(3)", Kind::Combo, "ReFr"},
    {"RelFun(4)", Kind::Combo, "ReFr"},
    {"RelFun(5)", Kind::Combo, "ReFr"},
    {"RelFun(6)", Kind::Combo, "ReFr"},
    // Dimmer frames
    {"StPop(0)", Kind::Label, "StFr(1)"},
    {"StPop(1)", Kind::Label, "StFr(1)"},
    {"StPop(2)", Kind::Label, "StFr(1)"},
    {"StPop(3)", Kind::Label, "StFr(1)"},
    {"StPop(4)", Kind::Label, "StFr(1)"},
    {"StPop(5)", Kind::Label, "StFr(1)"},
    {"StPop(6)", Kind::Label, "StFr(1)"},
    {"StPop(7)", Kind::Label, "StFr(1)"},
    {"StPop(8)", Kind::Label, "StFr(2)"},
    {"StPop(9)", Kind::Label, "StFr(2)"},
    {"StPop(10)", Kind::Label, "StFr(2)"},
    {"StPop(11)", Kind::Label, "StFr(2)"},
    {"StPop(12)", Kind::Label, "StFr(2)"},
    {"StPop(13)", Kind::Label, "StFr(2)"},
    {"StPop(14)", Kind::Label, "StFr(2)"},
    {"StPop(15)", Kind::Label, "StFr(2)"},
    {"StPop(26)", Kind::Label, "StFr(1)"},
    {"StPop(27)", Kind::Label, "StFr(3)"},
    {"StPop(28)", Kind::Label, "StFr(3)"},
    {"StKonfig(0)", Kind::Button, "StFr(1)"},
    {"OVLtest(0)", Kind::Label, "OvFr"},
    {"OVLtest(1)", Kind::Label, "OvFr"},
    {"StmCheckQVFNapajeniDALI", Kind::Check, "Ram"},
    // IR interface panel
    {"IRzazn(1)", Kind::Button, "IRFr"},
    {"IRzazn(2)", Kind::Button, "IRFr"},
    {"IRknihov", Kind::Button, "IRFr"},
    {"IRnacist", Kind::Button, "IRFr"},
    {"IRframNach", Kind::Frame, "IRFr"},
    {"IrFramParam", Kind::Frame, "IRFr"},
    {"IrNacistSTOP", Kind::Button, "IRFr"},
    {"Popis(19)", Kind::Label, "IRFr"},
    {"Popis(20)", Kind::Label, "IRFr"},
    {"Popis(21)", Kind::Label, "IRFr"},
    {"Popis(22)", Kind::Label, "IRFr"},
};

// The new control is parented to parent, so it is owned and deleted with it.
QWidget* make(Kind kind, QWidget* parent) {
  switch (kind) {
    case Kind::Label:
      return new QLabel(parent);
    case Kind::Button:
      return new QPushButton(parent);
    case Kind::Check:
      return new QCheckBox(parent);
    case Kind::Option:
      return new QRadioButton(parent);
    case Kind::Frame:
      return new QGroupBox(parent);
    case Kind::Combo:
      return new QComboBox(parent);
  }
  // Reached only for a value outside the listed cases; a plain widget still gives the caller
  // something to name.
  return new QWidget(parent);
}

}  // namespace

void addControlPlaceholders(QWidget* window) {
  for (const Placeholder& p : kPlaceholders) {
    const QString name = QString::fromLatin1(p.name);
    // findChild searches recursively, so a control built anywhere under the window counts as
    // existing. A second run of this function adds nothing.
    if (window->findChild<QObject*>(name)) continue;
    // Frames are looked up anew for every entry, so a frame created after an earlier call is used
    // by a later one.
    auto* frame = window->findChild<QWidget*>(QString::fromLatin1(p.frame));
    QWidget* holder = frame ? frame : window;
    // One hidden holder per frame keeps the placeholders out of the frame's own layout.
    const QString holderName = QStringLiteral("placeholders");
    // Only direct children are searched: when the window is the holder, a frame's own placeholders
    // child must not be taken for the window's.
    auto* hidden = holder->findChild<QWidget*>(holderName, Qt::FindDirectChildrenOnly);
    if (!hidden) {
      hidden = new QWidget(holder);
      hidden->setObjectName(holderName);
      // Hiding the holder keeps every control in it from showing, while the controls are not
      // hidden one by one. The holder is in no layout, so the frame's layout never sees it.
      hidden->hide();
    }
    // Named after creation, so later entries in this same loop already find it.
    make(p.kind, hidden)->setObjectName(name);
  }
}

}  // namespace orv

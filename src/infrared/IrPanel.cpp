/*
 * Qt panel for the IR interface model. It registers its named controls so they can be captioned,
 * and when collecting it copies the channel values decoded from the stored record.
 */
#include "infrared/IrPanel.h"

#include "records/ModuleValues.h"
#include "widgets/NamedControls.h"

namespace orv {

IrPanel::IrPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("IrPanel");
  using K = ControlKind;
  addHiddenControls(this, {{"IRzazn(1)", K::Button},
                           {"IRzazn(2)", K::Button},
                           {"IRknihov", K::Button},
                           {"IRnacist", K::Button},
                           {"IRframNach", K::Frame},
                           {"IrFramParam", K::Frame},
                           {"IrNacistSTOP", K::Button},
                           {"Popis(19)", K::Label},
                           {"Popis(20)", K::Label},
                           {"Popis(21)", K::Label},
                           {"Popis(22)", K::Label}});
}

bool IrPanel::appliesTo(const std::string& model) const {
  return model == kModelIrInterface;
}

void IrPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  const ModuleEditorValues kept = decodeRecord(stored);
  // Nothing is copied for a stored record of another model.
  if (kept.model != kModelIrInterface) return;
  // Only the channels are replaced, so the download writes them as stored.
  values.irChannels = kept.irChannels;
}

}  // namespace orv

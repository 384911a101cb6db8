#include "infrared/IrPanel.h"

#include <algorithm>

#include "records/DeviceRecord.h"
#include "records/Download.h"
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
  return model == "QVW281";
}

void IrPanel::collect(ModuleEditorValues& values, const std::string& stored) const {
  const DeviceRecord record(stored);
  if (record.model() != "QVW281") return;
  for (int k = 1; k <= kIrChannels; ++k) {
    values.irChannels[k - 1].address = std::max(0, record.address(k).value);
    values.irChannels[k - 1].name = record.name(k);
  }
}

}  // namespace orv

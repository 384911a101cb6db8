#pragma once

#include <array>
#include <optional>
#include <string>

#include "records/ModelTraits.h"

namespace orv {

// What `Titul` decides for a model; an empty field leaves that part of the window as it is.
struct ModuleTitle {
  std::optional<std::string> cataloguePrefix;  // `VcD`, before the serial number
  std::optional<int> addressRange;             // maximum of the address up-down `Posuva`
  std::optional<std::string> caption;          // caption of `Ram`
  std::optional<int> panelSet;                 // for `NastavAktivni`
  bool hideSecondChannel = false;              // `StFr(2)` hidden after the panel set
};

// Caption, prefix, address range and panel set from `modelAndSerial` (model name, then serial
// number), in the current language, as the model's row of the traits table gives them (`PanelSet`
// is there too).
ModuleTitle Titul(const std::string& modelAndSerial);

// The caption of a record whose module is not on the bus.
inline constexpr const char* kOffLineSuffix = "   OFF LINE";

// What `NastavAktivni` shows for a panel set; the frames registered panels bring are shown by
// the editor host.
struct PanelVisibility {
  bool known = false;                   // false: no panel is shown or hidden
  bool bootScene = false;               // OVLBootPoz
  bool relay = false;                   // ReFr
  std::array<bool, 4> channelFrames{};  // StFr(0) to StFr(3)
  bool groupCombos = false;             // StmPriraditAdresa(1..2)
  // Level sliders StSlid(1..3) and their captions, for the channel panel sets.
  bool levels = false;
  int sliderMin = 0;
  int sliderMax = 99;
  int tickInterval = 10;
  std::array<std::string, 3> limitCaptions;
  bool relayout = false;  // the window is laid out again afterwards
};

PanelVisibility NastavAktivni(int panelSet);

}  // namespace orv

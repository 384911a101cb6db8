#include "PanelSets.h"

#include "text/Texts.h"

namespace orv {

namespace {

// The catalogue prefix goes by model name characters 3 to 6, whatever the first two are.
std::optional<std::string> cataloguePrefix(const std::string& model) {
  if (model.size() < 6) return std::nullopt;
  const std::string_view code = std::string_view(model).substr(2, 4);
  for (const ModelTraits& row : allModelTraits())
    if (row.model.substr(2, 4) == code && !row.cataloguePrefix.empty())
      return std::string(row.cataloguePrefix);
  return std::nullopt;
}

bool shownByAModel(int panelSet) {
  for (const ModelTraits& row : allModelTraits())
    if (row.panelSet == panelSet) return true;
  return false;
}

bool levelPanels(PanelSet set) {
  return set == kPanelsPercent || set == kPanelsDali || set == kPanelsClimate;
}

}  // namespace

ModuleTitle Titul(const std::string& modelAndSerial) {
  ModuleTitle t;
  const std::string model = modelAndSerial.substr(0, 6);
  t.cataloguePrefix = cataloguePrefix(model);
  const ModelTraits& row = modelTraits(model);
  if (!row.known()) return t;

  // d is the channel digit, r the rating in characters 5 and 6.
  const std::string d = model.substr(3, 1);
  const std::string r = model.substr(4, 2);
  std::string caption = model + " - ";
  if (row.caption.channelDigit) caption += d;
  caption += RE(row.caption.text);
  if (row.caption.rating == CaptionRating::MaxAmps) caption += " max. " + r + "A";
  if (row.caption.rating == CaptionRating::Amps) caption += r + "A";
  t.caption = caption;
  if (row.addressRange > 0) t.addressRange = row.addressRange;
  t.panelSet = row.panelSet;
  // The second channel frame comes back with the rows of a two-channel model.
  t.hideSecondChannel = levelPanels(row.panelSet);
  return t;
}

PanelVisibility NastavAktivni(int panelSet) {
  PanelVisibility v;
  const std::array<std::string, 3> percent = {"Minimum:           %", "Inter:           %",
                                              "Maximum:           %"};
  switch (panelSet) {
    case kPanelsNone:
      v.known = true;
      break;
    case kPanelsRelay:
      v.known = true;
      v.relay = true;
      break;
    case kPanelsPercent:
    case kPanelsDali:
      v.known = true;
      v.channelFrames[1] = v.channelFrames[2] = true;
      v.groupCombos = panelSet == kPanelsDali;
      v.levels = true;
      v.limitCaptions = percent;
      v.relayout = true;
      break;
    case kPanelsClimate:
      v.known = true;
      v.channelFrames[1] = v.channelFrames[2] = true;
      v.levels = true;
      v.sliderMin = 16;
      v.sliderMax = 31;
      v.tickInterval = 1;
      v.limitCaptions = {"Minimum:           \u00B0C", "Inter:           \u00B0C",
                         "Maximum:       \u00B0C"};
      v.relayout = true;
      break;
    case kPanelsControlUnit:
      v.known = true;
      v.bootScene = true;
      break;
    default:
      // Another model's set shows only the frames its registered panels bring (the editor
      // host shows those).
      v.known = shownByAModel(panelSet);
      break;
  }
  return v;
}

}  // namespace orv

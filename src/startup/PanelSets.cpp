/*
 * Derives a module's title data from the first six characters of its model name, and turns a
 * panel-set number into the editor panels and slider settings to show. Titul fills the caption,
 * catalogue prefix, address range and panel set. NastavAktivni returns flags, captions and slider
 * bounds, with known left false for an unlisted number.
 */
#include "startup/PanelSets.h"

#include "text/Texts.h"

namespace orv {

ModuleTitle Titul(const std::string& TTit) {
  ModuleTitle t;
  const std::string model = TTit.substr(0, 6);
  // For "QVD174" the code is "D174", giving the prefix "KT4401.". A name shorter than six
  // characters has no code and gets no prefix.
  const std::string code = model.size() >= 6 ? model.substr(2, 4) : "";
  if (code == "D174") t.cataloguePrefix = "KT4401.";
  if (code == "D259") t.cataloguePrefix = "KT4402.";
  if (code == "F278") t.cataloguePrefix = "KT4403.";
  if (code == "R637") t.cataloguePrefix = "KT4404.";
  if (code == "A243" || code == "E154" || code == "W281" || code == "F162")
    t.cataloguePrefix = "KTxxxx.";

  const std::string d = model.size() >= 4 ? model.substr(3, 1) : "";
  // The fourth character as a digit: 1 for "QVD174", and 0 when it is not a digit.
  const int channels = d.empty() || d[0] < '0' || d[0] > '9' ? 0 : d[0] - '0';
  // The last two characters, "74" for "QVD174", placed before "A" in some captions.
  const std::string r = model.size() >= 6 ? model.substr(4, 2) : "";
  const std::string head = model + " - ";
  // For "QVD259" there are two channels, so 31 / 2 = 15. With no digit the range stays 31.
  const int dimmerRange = channels > 0 ? 31 / channels : 31;

  // Sets the fields every channel model shares; the second channel is hidden for each of them.
  auto channelModel = [&](const std::string& caption, int panels) {
    t.addressRange = dimmerRange;
    t.caption = caption;
    t.panelSet = panels;
    t.hideSecondChannel = true;
  };
  // A model that matches no branch returns the default title, with at most the catalogue prefix
  // set.
  if (model == "QVR637") {
    t.addressRange = 15;
    t.caption = head + d + RE(50) + r + "A";
    t.panelSet = kPanelsRelay;
  } else if (model == "QVD174" || model == "QVD259") {
    channelModel(head + d + RE(51) + " max. " + r + "A", kPanelsPercent);
  } else if (model == "QVA243") {
    channelModel(head + d + RE(137), kPanelsPercent);
  } else if (model == "QVT186" || model == "QVT193" || model == "QVF278") {
    channelModel(head + d + RE(51), kPanelsPercent);
  } else if (model == "QVM147") {
    channelModel(head + d + RE(57), kPanelsClimate);
  } else if (model == "QVF162") {
    channelModel(head + d + RE(51), kPanelsDali);
  } else if (model == "QVB135") {
    channelModel(head + RE(36), kPanelsPercent);
  } else if (model == "QVE154") {
    // Sets no address range, so it keeps the default.
    t.caption = head + RE(49);
    t.panelSet = kPanelsControlUnit;
  } else if (model == "QVW281") {
    t.addressRange = 47;
    t.caption = head + d + RE(156);
    t.panelSet = kPanelsIr;
  }
  return t;
}

PanelVisibility NastavAktivni(int OknoRelStmRid) {
  PanelVisibility v;
  const std::array<std::string, 3> percent = {"Minimum:           %", "Inter:           %",
                                              "Maximum:           %"};
  switch (OknoRelStmRid) {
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
      // Percent and DALI differ only in the group combo boxes.
      v.groupCombos = OknoRelStmRid == kPanelsDali;
      v.levels = true;
      v.limitCaptions = percent;
      v.relayout = true;
      break;
    case kPanelsClimate:
      v.known = true;
      v.channelFrames[1] = v.channelFrames[2] = true;
      v.levels = true;
      // Climate panels use a slider from 16 to 31 in steps of one, with degree captions in place
      // of percent.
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
      v.controlUnit = true;
      break;
    case kPanelsIr:
      v.known = true;
      v.ir = true;
      break;
    // An unlisted number leaves known false, which tells it apart from kPanelsNone.
    default:
      break;
  }
  return v;
}

}  // namespace orv

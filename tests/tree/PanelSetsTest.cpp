/*
 * Tests the per-model lookups. Titul takes a module's model at the start of its record text and
 * gives its caption, address range, panel set, second-channel flag and catalogue prefix.
 * NastavAktivni turns a panel set number into the panels and controls to show.
 */
#include "tree/PanelSets.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(Titul, CaptionsRangesAndPanelsByModel) {
  struct Case {
    const char* model;
    const char* caption;
    std::optional<int> range;
    int panels;
    bool hideSecond;
    const char* prefix;
  };
  // QVE154 has no address range. An empty expected prefix passes for a missing prefix or an empty
  // one, since the check compares value_or("").
  for (const Case& c :
       {Case{"QVR637", "QVR637 - 6x relay max. 37A", 15, kPanelsRelay, false, "KT4404."},
        Case{"QVD259", "QVD259 - 2x dimmer max. 59A", 15, kPanelsPercent, true, "KT4402."},
        Case{"QVD174", "QVD174 - 1x dimmer max. 74A", 31, kPanelsPercent, true, "KT4401."},
        Case{"QVA243", "QVA243 - 2x analog output 0-10V", 15, kPanelsPercent, true, "KTxxxx."},
        Case{"QVF278", "QVF278 - 2x dimmer", 15, kPanelsPercent, true, "KT4403."},
        Case{"QVM147", "QVM147 - 1x Clima controller", 31, kPanelsClimate, true, ""},
        Case{"QVF162", "QVF162 - 1x dimmer", 31, kPanelsDali, true, "KTxxxx."},
        Case{"QVB135", "QVB135 - amplifier controller", 31, kPanelsPercent, true, ""},
        Case{"QVE154", "QVE154 - control interface", std::nullopt, kPanelsControlUnit, false,
             "KTxxxx."},
        Case{"QVW281", "QVW281 - 2 channels IR interface", 47, kPanelsIr, false, "KTxxxx."}}) {
    const ModuleTitle t = Titul(std::string(c.model) + "10231");
    EXPECT_EQ(t.caption, c.caption) << c.model;
    EXPECT_EQ(t.addressRange, c.range) << c.model;
    EXPECT_EQ(t.panelSet, c.panels) << c.model;
    EXPECT_EQ(t.hideSecondChannel, c.hideSecond) << c.model;
    EXPECT_EQ(t.cataloguePrefix.value_or(""), c.prefix) << c.model;
  }
}

TEST(Titul, UnknownModelChangesNothing) {
  const ModuleTitle t = Titul("QVX99912345");
  // An unknown model leaves caption, range, panel set and prefix all unset, so none of them reads
  // as true.
  EXPECT_FALSE(t.caption || t.addressRange || t.panelSet || t.cataloguePrefix);
}

TEST(NastavAktivni, PanelSets) {
  EXPECT_TRUE(NastavAktivni(kPanelsRelay).relay);
  const PanelVisibility none = NastavAktivni(kPanelsNone);
  // kPanelsNone is a known set that shows neither the relay panel nor the second channel frame.
  EXPECT_TRUE(none.known);
  EXPECT_FALSE(none.relay || none.channelFrames[1]);
  const PanelVisibility dali = NastavAktivni(kPanelsDali);
  EXPECT_TRUE(dali.groupCombos && dali.channelFrames[1] && dali.relayout);
  EXPECT_FALSE(NastavAktivni(kPanelsPercent).groupCombos);
  const PanelVisibility climate = NastavAktivni(kPanelsClimate);
  EXPECT_EQ(climate.sliderMin, 16);
  EXPECT_EQ(climate.sliderMax, 31);
  // The climate set gives the slider the range 16 to 31 and a caption with a degree sign for the
  // third limit.
  EXPECT_EQ(climate.limitCaptions[2], "Maximum:       \u00B0C");
  EXPECT_TRUE(NastavAktivni(kPanelsControlUnit).bootScene);
  // Numbers with no panel set, negative ones included, come back marked unknown.
  for (int unknown : {5, 8, -1}) EXPECT_FALSE(NastavAktivni(unknown).known) << unknown;
}

}  // namespace
}  // namespace orv

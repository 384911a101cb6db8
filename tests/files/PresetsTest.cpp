#include <gtest/gtest.h>

#include "files/FilesFixture.h"
#include "files/Presets.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> controlsOf(const std::vector<PresetField>& fields) {
  std::vector<std::string> names;
  for (const auto& f : fields) names.push_back(f.control);
  return names;
}

TEST(PresetFields, LineTablePerKindLetter) {
  const struct {
    const char* model;
    char firmware;
    std::size_t lines;
    std::vector<std::string> some;  // controls that must be among them, in this order
  } cases[] = {
      {"QVR637",
       ' ',
       2 + 6 * 4,
       {"Posuv(1)", "Posuv(2)", "RelFun(1)", "RelCas(1)", "RelPar(1)", "RelNaz(1)", "RelNaz(6)"}},
      {"QVD174",
       ' ',
       2 + 4 + 3,
       {"StmFun(1)", "StmCas1(1)", "StmCas2(1)", "StmNaz(1)", "StmMIM(1)", "StmMIM(3)"}},
      {"QVD259", ' ', 2 + 8 + 6, {"StmNaz(2)", "StmMIM(6)"}},
      {"QVF162", ' ', 2 + 8 + 13 + 6, {"StmNaz(2)", "StmNaz(3)", "StmNaz(15)", "StmMIM(6)"}},
      {"QVM147", ' ', 2, {"Posuv(1)", "Posuv(2)"}},
      {"QVW281", ' ', 2, {"Posuv(1)", "Posuv(2)"}},
      {"QVE154", '@', 2 + 1 + 24 * 2, {"OvlBoot", "OvlNaz(0)", "OvlSe(0)", "OvlSe(23)"}},
      {"QVE154", '+', 2 + 1 + 12 * 2, {"OvlBoot", "OvlNaz(11)", "OvlSe(11)"}},
  };
  for (const auto& c : cases) {
    const auto fields = presetFields(c.model, c.firmware);
    EXPECT_EQ(fields.size(), c.lines) << c.model;
    const auto names = controlsOf(fields);
    auto at = names.begin();
    for (const std::string& wanted : c.some) {
      at = std::find(at, names.end(), wanted);
      EXPECT_NE(at, names.end()) << c.model << " " << wanted;
    }
  }
  EXPECT_EQ(presetFields("QVR637")[2].value, PresetValue::ListIndex);
  EXPECT_EQ(presetFields("QVD174")[2].value, PresetValue::ItemData);
  EXPECT_EQ(presetFields("QVD174").back().value, PresetValue::Number);
  EXPECT_EQ(presetFields("QVE154", '@')[2].value, PresetValue::Number);
}

class PresetFileTest : public FilesFixture {};

TEST_F(PresetFileTest, ListedPerKindCodeWithoutRegardToCase) {
  for (const char* name : {"kitchen.JR6", "hall.jr6", "living.Jr6", "lamp.JD1", "other.zar"})
    writeBytes(folder / name, "0\r\n");
  fs::create_directory(folder / "dir.JR6");
  EXPECT_EQ(listPresets(folder, "R6"), (std::vector<std::string>{"hall", "kitchen", "living"}));
  EXPECT_EQ(listPresets(folder, "D1"), std::vector<std::string>{"lamp"});
  EXPECT_TRUE(listPresets(folder, "W2").empty());
  EXPECT_EQ(findPreset(folder, "KITCHEN", "R6"), folder / "kitchen.JR6");
  EXPECT_EQ(findPreset(folder, "kitchen", "D1"), std::nullopt);
  EXPECT_EQ(presetFileName("kitchen", "R6"), "kitchen.JR6");
}

TEST_F(PresetFileTest, SavedPresetReadsBackWithEmptyTextLines) {
  const auto fields = presetFields("QVD174");
  std::vector<std::string> values = {"3", "7", "2", "1.5", "", "Lamp", "10", "50", "100"};
  std::vector<std::string> typed = {"lamp"};
  const AskText ask = [&](const std::string&, const std::string&) {
    return std::optional<std::string>(typed.front());
  };
  ASSERT_TRUE(savePreset(ask, prompt, folder, "D1", values));
  EXPECT_EQ(bytesOf(folder / "lamp.JD1"), "3\r\n7\r\n2\r\n1.5\r\n\r\nLamp\r\n10\r\n50\r\n100\r\n");
  const PresetRead read = readPreset(folder / "lamp.JD1", fields);
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.values, values);
}

TEST_F(PresetFileTest, SavingOverAnExistingPresetAsksAndAsksTheNameAgainOnNo) {
  writeBytes(folder / "lamp.jd1", "old");
  std::vector<std::string> offered;
  std::vector<std::string> typed = {"LAMP", "lamp2"};
  std::size_t next = 0;
  const AskText ask = [&](const std::string&, const std::string& proposal) {
    offered.push_back(proposal);
    return std::optional<std::string>(typed[next++]);
  };
  prompt.answers = {Answer::No};
  ASSERT_TRUE(savePreset(ask, prompt, folder, "D1", {"1", "2"}));
  EXPECT_EQ(prompt.texts, std::vector<std::string>{RE(54)});
  EXPECT_EQ(offered, (std::vector<std::string>{"", "LAMP"}));
  EXPECT_EQ(bytesOf(folder / "lamp.jd1"), "old");
  EXPECT_EQ(bytesOf(folder / "lamp2.JD1"), "1\r\n2\r\n");

  prompt.forget();
  next = 0;
  typed = {"lamp"};
  prompt.answers = {Answer::Yes};
  ASSERT_TRUE(savePreset(ask, prompt, folder, "D1", {"5", "6"}));
  EXPECT_EQ(bytesOf(folder / "lamp.jd1"), "5\r\n6\r\n") << "the existing file is replaced";
}

TEST_F(PresetFileTest, AnEmptyNameWritesNothing) {
  const AskText ask = [](const std::string&, const std::string&) {
    return std::optional<std::string>();
  };
  EXPECT_FALSE(savePreset(ask, prompt, folder, "R6", {"1"}));
  EXPECT_EQ(prompt.texts, std::vector<std::string>{RE(53)});
  EXPECT_TRUE(folderNames().empty());
}

TEST(PresetRead, ErrorsKeepTheValuesReadBeforeThem) {
  const auto fields = presetFields("QVD174");  // Posuv 1, 2, StmFun(1), texts ..., levels
  const struct {
    const char* name;
    std::vector<std::string> lines;
    bool ok;
    std::vector<std::string> values;
  } cases[] = {
      {"blanks",
       {" 3 ", "7", "\t2", "a", "b", "c", "1", "2", "3"},
       true,
       {"3", "7", "2", "a", "b", "c", "1", "2", "3"}},
      {"too few", {"3", "7", "2"}, false, {"3", "7", "2"}},
      {"not a number", {"3", "x7", "2"}, false, {"3"}},
      {"empty number", {"", "7"}, false, {}},
      {"level not a number",
       {"3", "7", "2", "a", "b", "c", "1", "2", "3.5"},
       false,
       {"3", "7", "2", "a", "b", "c", "1", "2"}},
  };
  for (const auto& c : cases) {
    const PresetRead read = parsePresetLines(c.lines, fields);
    EXPECT_EQ(read.ok, c.ok) << c.name;
    EXPECT_EQ(read.values, c.values) << c.name;
  }
}

TEST_F(PresetFileTest, AMissingFileIsAnError) {
  const PresetRead read = readPreset(folder / "none.JR6", presetFields("QVR637"));
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.values.empty());
}

TEST(PresetUnit, ControlUnitPresetHoldsTheBootSceneAndEveryKeyFromTheRecord) {
  const std::string record = demoRecord(demo::kUnit);
  const auto values = unitPresetValues(record);
  const RecordLayout layout = recordLayoutOf(record);
  ASSERT_EQ(values.size(), 1u + 2u * layout.channels);
  EXPECT_EQ(values[0], std::to_string(static_cast<unsigned char>(record[15]) - 48));
  const std::string area0 = record.substr(layout.blockPos(1) - 1, layout.blockWidth);
  EXPECT_EQ(values[2], area0);
  EXPECT_EQ(values[1], area0.substr(0, area0.substr(0, 21).find_last_not_of(' ') + 1));
  // The values suit the fields of the unit's preset.
  const auto fields = presetFields(field(record, 6, 6), record[11]);
  ASSERT_EQ(fields.size(), values.size() + 2);
  std::vector<std::string> lines = {"0", "0"};
  lines.insert(lines.end(), values.begin(), values.end());
  EXPECT_TRUE(parsePresetLines(lines, fields).ok);
}

// The control unit's scene lines are the key areas of its key panel, one per key, after each
// key's name line.
TEST(PresetFields, ControlUnitSceneLinesNameTheirKeys) {
  for (char firmware : {'1', '@'}) {
    const std::vector<PresetField> fields = presetFields("QVE154", firmware);
    const int keys = firmware == '1' ? 12 : 24;
    ASSERT_EQ(fields.size(), 3u + 2 * keys) << firmware;
    for (int k = 0; k < keys; ++k) {
      EXPECT_EQ(presetKeyArea(fields[3 + 2 * k]), -1) << k;
      EXPECT_EQ(presetKeyArea(fields[4 + 2 * k]), k) << k;
    }
  }
  EXPECT_EQ(presetKeyArea({"OvlSe()", PresetValue::Text}), -1);
  EXPECT_EQ(presetKeyArea({"OvlSe(x)", PresetValue::Text}), -1);
  EXPECT_EQ(presetKeyArea({"RelFun(1)", PresetValue::ListIndex}), -1);
}

}  // namespace
}  // namespace orv::test

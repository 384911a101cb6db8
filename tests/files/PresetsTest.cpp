/*
 * Tests module presets. It covers the line layout that presetFields gives per model and firmware
 * letter, and listing and finding preset files by kind code regardless of case. It covers saving
 * with a name prompt and overwrite confirmation, and parsing whose errors keep the values read
 * before them. It covers the control unit's preset taken from its record. It also covers relay
 * time lines with their units, how they load on modules with and without units, and when a whole
 * preset is refused. File tests run in the FilesFixture folder with its scripted prompt.
 */
#include <gtest/gtest.h>

#include "files/FilesFixture.h"
#include "files/Presets.h"
#include "records/Encoders.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "records/RelayTime.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Keeps the field order so tests can look for an ordered subsequence of controls.
std::vector<std::string> controlsOf(const std::vector<PresetField>& fields) {
  std::vector<std::string> names;
  for (const auto& f : fields) names.push_back(f.control);
  return names;
}

// Line counts are leading lines plus groups. For example, QVR637 has 2 + 6 * 4 = 26 lines. QVE154
// has 24 key pairs on firmware '@' and 12 on '+'.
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
  // Each search starts where the previous match was found, so the wanted controls must appear in
  // the listed order. Once one is missing, at stays at end and every later search fails too.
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
  // Index 2 is the first line after the two leading ones, and its value kind differs per module
  // kind.
  EXPECT_EQ(presetFields("QVR637")[2].value, PresetValue::ListIndex);
  EXPECT_EQ(presetFields("QVD174")[2].value, PresetValue::ItemData);
  EXPECT_EQ(presetFields("QVD174").back().value, PresetValue::Number);
  EXPECT_EQ(presetFields("QVE154", '@')[2].value, PresetValue::Number);
}

class PresetFileTest : public FilesFixture {};

TEST_F(PresetFileTest, ListedPerKindCodeWithoutRegardToCase) {
  // The extensions differ in case. The .zar file and the directory named dir.JR6 must not be
  // listed.
  for (const char* name : {"kitchen.JR6", "hall.jr6", "living.Jr6", "lamp.JD1", "other.zar"})
    writeBytes(folder / name, "0\r\n");
  fs::create_directory(folder / "dir.JR6");
  // The result is expected in alphabetical order by bare name, not in the order the files were
  // written.
  EXPECT_EQ(listPresets(folder, "R6"), (std::vector<std::string>{"hall", "kitchen", "living"}));
  EXPECT_EQ(listPresets(folder, "D1"), std::vector<std::string>{"lamp"});
  EXPECT_TRUE(listPresets(folder, "W2").empty());
  // The name is matched regardless of case, and the path returned uses the file's own spelling.
  EXPECT_EQ(findPreset(folder, "KITCHEN", "R6"), folder / "kitchen.JR6");
  EXPECT_EQ(findPreset(folder, "kitchen", "D1"), std::nullopt);
  EXPECT_EQ(presetFileName("kitchen", "R6"), "kitchen.JR6");
}

TEST_F(PresetFileTest, SavedPresetReadsBackWithEmptyTextLines) {
  const auto fields = presetFields("QVD174");
  // The empty text at index 4 must survive as an empty CRLF line and read back as an empty value.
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
  // The existing file has a lower-case extension. The typed "LAMP" matches it regardless of case,
  // so the overwrite question is asked.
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
  // The first proposal is empty. After the No answer, the name is asked again and proposed as the
  // rejected "LAMP", and the second typed name "lamp2" is saved beside the untouched old file.
  EXPECT_EQ(offered, (std::vector<std::string>{"", "LAMP"}));
  EXPECT_EQ(bytesOf(folder / "lamp.jd1"), "old");
  EXPECT_EQ(bytesOf(folder / "lamp2.JD1"), "1\r\n2\r\n");

  prompt.forget();
  next = 0;
  typed = {"lamp"};
  // Second round: the same name answered Yes replaces the file under its existing lower-case name.
  prompt.answers = {Answer::Yes};
  ASSERT_TRUE(savePreset(ask, prompt, folder, "D1", {"5", "6"}));
  EXPECT_EQ(bytesOf(folder / "lamp.jd1"), "5\r\n6\r\n") << "the existing file is replaced";
}

TEST_F(PresetFileTest, AnEmptyNameWritesNothing) {
  // Returning no name makes savePreset return false, shows RE(53) and creates nothing.
  const AskText ask = [](const std::string&, const std::string&) {
    return std::optional<std::string>();
  };
  EXPECT_FALSE(savePreset(ask, prompt, folder, "R6", {"1"}));
  EXPECT_EQ(prompt.texts, std::vector<std::string>{RE(53)});
  EXPECT_TRUE(folderNames().empty());
}

// Parsing stops at the first bad line and keeps only the values before it. For example, "x7" at
// index 1 leaves {"3"}, and an empty first number leaves nothing. Blanks and tabs around numbers
// are trimmed. Too few lines fail but keep all the lines read.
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
  // A missing file reads as not ok with no values.
  const PresetRead read = readPreset(folder / "none.JR6", presetFields("QVR637"));
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.values.empty());
}

TEST(PresetUnit, ControlUnitPresetHoldsTheBootSceneAndEveryKeyFromTheRecord) {
  const std::string record = demoRecord(demo::kUnit);
  const auto values = unitPresetValues(record);
  const RecordLayout layout = recordLayoutOf(record);
  // The values are one boot-scene value plus two per channel.
  ASSERT_EQ(values.size(), 1u + 2u * layout.channels);
  // Byte 16 of the record is a digit character, and subtracting 48 ('0') gives its number, so '3'
  // gives 3.
  EXPECT_EQ(values[0], std::to_string(static_cast<unsigned char>(record[15]) - 48));
  // blockPos counts from 1, hence the - 1 for substr.
  const std::string area0 = record.substr(layout.blockPos(1) - 1, layout.blockWidth);
  EXPECT_EQ(values[2], area0);
  // values[1] is the first 21 characters of the area with trailing spaces cut. An all-blank prefix
  // gives npos + 1 = 0, so an empty name.
  EXPECT_EQ(values[1], area0.substr(0, area0.substr(0, 21).find_last_not_of(' ') + 1));
  // The values suit the fields of the unit's preset.
  const auto fields = presetFields(field(record, 6, 6), record[11]);
  // The fields have two more lines than the values: the two leading lines, filled here with "0".
  ASSERT_EQ(fields.size(), values.size() + 2);
  std::vector<std::string> lines = {"0", "0"};
  lines.insert(lines.end(), values.begin(), values.end());
  EXPECT_TRUE(parsePresetLines(lines, fields).ok);
}

// The control unit's scene lines are the key areas of its key panel, one per key, after each
// key's name line.
TEST(PresetFields, ControlUnitSceneLinesNameTheirKeys) {
  // Firmware '1' has 12 keys and '@' has 24.
  for (char firmware : {'1', '@'}) {
    const std::vector<PresetField> fields = presetFields("QVE154", firmware);
    const int keys = firmware == '1' ? 12 : 24;
    ASSERT_EQ(fields.size(), 3u + 2 * keys) << firmware;
    for (int k = 0; k < keys; ++k) {
      // For key k, fields[3 + 2k] is its name line (no key area, -1) and fields[4 + 2k] its scene
      // line (area k). For k = 0 these are fields[3] and fields[4].
      EXPECT_EQ(presetKeyArea(fields[3 + 2 * k]), -1) << k;
      EXPECT_EQ(presetKeyArea(fields[4 + 2 * k]), k) << k;
    }
  }
  // An empty or non-numeric index, or another control, gives -1.
  EXPECT_EQ(presetKeyArea({"OvlSe()", PresetValue::Text}), -1);
  EXPECT_EQ(presetKeyArea({"OvlSe(x)", PresetValue::Text}), -1);
  EXPECT_EQ(presetKeyArea({"RelFun(1)", PresetValue::ListIndex}), -1);
}

// ---- Relay times ------------------------------------------------------------------------

// The relay firmwares: 1.10 keeps seconds only, 1.11 and 1.12 a unit with each time.
constexpr char kRelayFirmwares[] = {':', ';', '<'};

// Every comma is replaced, so "12,5" with '.' becomes "12.5".
std::string withSeparator(std::string text, char separator) {
  for (char& c : text)
    if (c == ',') c = separator;
  return text;
}

// The duration the module gets from a row's box, as the download converts it.
long long downloadedTenths(const PresetTimeOnRow& row, int rowUnit, const NumberFormat& format) {
  // The row's own unit, if loading gave it one, otherwise the unit the target row already had.
  const int unit = row.unit.value_or(rowUnit);
  return relayTimeTenths(FormatCasuProQVRyZpet(row.text, unit, format), unit);
}

// A preset saved on a relay module of each firmware and loaded on one of each firmware gives
// the same duration there, or is refused: never another time.
TEST(PresetRelayTimes, SavedOnEachFirmwareLoadedOnEachOther) {
  // The tenths follow from the unit. "01:30" in minutes is 90 s = 900 tenths. "16:39" in minutes
  // is 999 s, which fits seconds-only as "999,0", while "16:40" is 1000 s and does not. "00:16" in
  // hours is 960 s and fits, while "00:17" is 1020 s and does not.
  const struct {
    const char* shown;  // the box's text (comma written here)
    int unit;
    long long tenths;
    const char* secondsOnly;  // shown on a module without units; nullptr: it cannot hold it
  } cases[] = {
      {"0,0", kRelaySeconds, 0, "0,0"},         {"25,0", kRelaySeconds, 250, "25,0"},
      {"12,5", kRelaySeconds, 125, "12,5"},     {"120,0", kRelaySeconds, 1200, "120,0"},
      {"999,9", kRelaySeconds, 9999, "999,9"},  {"01:30", kRelayMinutes, 900, "90,0"},
      {"05:00", kRelayMinutes, 3000, "300,0"},  {"16:39", kRelayMinutes, 9990, "999,0"},
      {"16:40", kRelayMinutes, 10000, nullptr}, {"99:59", kRelayMinutes, 59990, nullptr},
      {"00:16", kRelayHours, 9600, "960,0"},    {"00:17", kRelayHours, 10200, nullptr},
      {"01:30", kRelayHours, 54000, nullptr},   {"12:59", kRelayHours, 467400, nullptr},
  };
  for (const char saved : kRelayFirmwares) {
    for (const char loaded : kRelayFirmwares) {
      for (const char separator : {',', '.'}) {
        const NumberFormat format{separator};
        for (const auto& c : cases) {
          // A firmware without units can only have saved seconds, so the other cases cannot arise
          // from it.
          if (c.unit != kRelaySeconds && !relayTimeUnitsOn(saved)) continue;  // not shown there
          const std::string what = std::string(c.shown) + " unit " + std::to_string(c.unit) +
                                   " saved on " + firmwareText(saved) + " loaded on " +
                                   firmwareText(loaded) + " separator " + separator;
          const std::string line =
              presetTimeLine(withSeparator(c.shown, separator), c.unit, format);
          const std::optional<PresetTime> read = readPresetTime(line);
          // Every line written by presetTimeLine reads back with a unit, seconds included.
          ASSERT_TRUE(read && read->hasUnit) << what << ": " << line;
          // The target row's own unit before loading does not matter: try each.
          for (int rowUnit = 0; rowUnit < (relayTimeUnitsOn(loaded) ? kRelayTimeUnits : 1);
               ++rowUnit) {
            const std::optional<PresetTimeOnRow> row =
                presetTimeOnRow(*read, relayTimeUnitsOn(loaded), format);
            // A module with units keeps the saved text and unit. One without units gets seconds if
            // the time fits, otherwise no row.
            if (relayTimeUnitsOn(loaded)) {
              ASSERT_TRUE(row) << what;
              EXPECT_EQ(row->unit, std::optional<int>(c.unit)) << what;
              EXPECT_EQ(row->text, withSeparator(c.shown, separator)) << what;
            } else if (c.secondsOnly) {
              ASSERT_TRUE(row) << what;
              EXPECT_EQ(row->unit, std::optional<int>(kRelaySeconds)) << what;
              EXPECT_EQ(row->text, withSeparator(c.secondsOnly, separator)) << what;
            } else {
              EXPECT_FALSE(row) << what << " gave " << row->text;
              continue;
            }
            // The duration the module receives is the same whatever firmware saved or loaded the
            // preset.
            EXPECT_EQ(downloadedTenths(*row, rowUnit, format), c.tenths) << what;
          }
        }
      }
    }
  }
}

// Seconds are padded to three digits and one decimal and always written with a comma, so "12"
// gives "012,0". "75:" completes to "75:00". An empty or unreadable text gives zero in its unit.
TEST(PresetRelayTimes, ALineKeepsTheShownTimeAndItsUnit) {
  const struct {
    const char* shown;
    int unit;
    char separator;
    const char* line;
  } cases[] = {
      {"120,0", kRelaySeconds, ',', "120,0 sec"},
      {"120.0", kRelaySeconds, '.', "120,0 sec"},  // the file's seconds always take a comma
      {"12", kRelaySeconds, ',', "012,0 sec"},     // typed, not yet converted: as downloaded
      {"05:00", kRelayMinutes, ',', "05:00 mm:ss"},
      {"75:", kRelayMinutes, ',', "75:00 mm:ss"},
      {"01:30", kRelayHours, '.', "01:30 hh:mm"},
      {"", kRelaySeconds, ',', "000,0 sec"},
      {"2.5", kRelaySeconds, '.', "002,5 sec"},
      {"x", kRelayHours, ',', "00:00 hh:mm"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(presetTimeLine(c.shown, c.unit, NumberFormat{c.separator}), c.line) << c.shown;
}

// Lines without a unit come from presets written before the unit was kept: a seconds text
// (the only one with a decimal separator) is read as seconds, any other goes into the box as
// it stands, read in the row's unit as before. A named unit whose time does not read in it is
// a value that does not convert.
TEST(PresetRelayTimes, LinesWithAndWithoutAUnit) {
  // A line reads only if its time fits its unit. "12:59 hh:mm" reads and "13:00 hh:mm" does not.
  // "01:75 mm:ss" has more than 59 in its second part. "1234 sec" exceeds three digits. "1.30
  // mm:ss" uses a separator where a colon belongs.
  const struct {
    const char* line;
    bool readable;
    bool hasUnit;
    const char* text;  // the time text kept
    int unit;
  } cases[] = {
      {"05:00", true, false, "05:00", 0},
      {"120,0", true, true, "120,0", kRelaySeconds},
      {" 25.5 ", true, true, "25.5", kRelaySeconds},
      {"1234,5", true, false, "1234,5", 0},  // no time in seconds either: as it stands
      {"130", true, false, "130", 0},
      {"", true, false, "", 0},
      {" 90 s", true, false, " 90 s", 0},  // no unit of the list: the text as it stands
      {"120,0 sec", true, true, "120,0", kRelaySeconds},
      {"  90.5\tSEC ", true, true, "90.5", kRelaySeconds},
      {"1:5 mm:ss", true, true, "1:5", kRelayMinutes},
      {"12:59 hh:mm", true, true, "12:59", kRelayHours},
      {"13:00 hh:mm", false, true, "", 0},
      {"01:75 mm:ss", false, true, "", 0},
      {"1234 sec", false, true, "", 0},
      {"abc sec", false, true, "", 0},
      {"1.30 mm:ss", false, true, "", 0},
      {" sec", true, false, " sec", 0},  // nothing before the caption: no time with a unit
  };
  for (const auto& c : cases) {
    const std::optional<PresetTime> t = readPresetTime(c.line);
    ASSERT_EQ(t.has_value(), c.readable) << c.line;
    // An unreadable line gives no value left to check.
    if (!t) continue;
    EXPECT_EQ(t->hasUnit, c.hasUnit) << c.line;
    EXPECT_EQ(t->text, c.text) << c.line;
    if (c.hasUnit) {
      EXPECT_EQ(t->form.unit, c.unit) << c.line;
    } else {
      // Into the box unchanged, the row's unit kept, on any module.
      for (const bool units : {false, true}) {
        // Without a unit, the line as it stands goes into the box and no unit is set, so the row
        // keeps its own unit on both kinds of module.
        const auto row = presetTimeOnRow(*t, units, {});
        ASSERT_TRUE(row) << c.line;
        EXPECT_EQ(row->text, c.line);
        EXPECT_FALSE(row->unit) << c.line;
      }
    }
  }
}

// An older preset's "25,0" meant 25 seconds on the row it came from; on a row in hh:mm it
// became 2 h 50 min. Read as seconds it is 25 seconds everywhere.
TEST(PresetRelayTimes, AnOlderSecondsLineIsSecondsOnEveryModule) {
  // A bare decimal text is taken as seconds, so it gets a unit even without the caption.
  const std::optional<PresetTime> old = readPresetTime("25,0");
  ASSERT_TRUE(old && old->hasUnit);
  for (const bool units : {false, true}) {
    for (const char separator : {',', '.'}) {
      const auto row = presetTimeOnRow(*old, units, NumberFormat{separator});
      ASSERT_TRUE(row);
      EXPECT_EQ(row->unit, std::optional<int>(kRelaySeconds));
      // The text follows the format's separator: "25.0" with '.'.
      EXPECT_EQ(row->text, std::string("25") + separator + "0");
    }
  }
}

// The lines of a relay preset with channel 3's time (and name) and every other time 0.
std::vector<std::string> relayPresetLines(const std::string& time3, const std::string& name3,
                                          const std::string& time5 = "0,0 sec") {
  // Two leading lines, then four lines per channel: "6", the time, "0" and the name. Channel 3
  // takes time3 and name3, and channel 5 takes time5.
  std::vector<std::string> lines = {"2", "5"};
  for (int k = 1; k <= 6; ++k) {
    lines.push_back("6");
    lines.push_back(k == 3 ? time3 : k == 5 ? time5 : "0,0 sec");
    lines.push_back("0");
    lines.push_back(k == 3 ? name3 : "Channel " + std::to_string(k));
  }
  return lines;
}

TEST(PresetRead, RelayTimeLineThatDoesNotConvertEndsTheRead) {
  const auto fields = presetFields("QVR637");
  // The unitless "05:00" reads as text for the row's own unit.
  PresetRead read = parsePresetLines(relayPresetLines("05:00", "Hall"), fields);
  EXPECT_TRUE(read.ok) << "an older preset";
  read = parsePresetLines(relayPresetLines("01:75 mm:ss", "Hall"), fields);
  EXPECT_FALSE(read.ok);
  // 2 leading values + 2 channels × 4 + channel 3's first line = 11 values.
  EXPECT_EQ(read.values.size(), 2u + 4u * 2u + 1u) << "the values before channel 3's time";
}

class PresetRefusalTest : public ::testing::Test {
 protected:
  // Restores English even when a test fails partway through.
  void TearDown() override { setLanguageOffset(kEnglish); }
};

TEST_F(PresetRefusalTest, ATimeTheModuleCannotHoldRefusesTheWholePresetNamingTheChannel) {
  const auto fields = presetFields("QVR637");
  const PresetRead read =
      parsePresetLines(relayPresetLines("02:00 hh:mm", "Chodba \x9Atoly"), fields);
  ASSERT_TRUE(read.ok);
  // A module with units holds it.
  const PresetRelayTimes withUnits = presetRelayTimes(read, fields, true, {});
  EXPECT_TRUE(withUnits.refusal.empty());
  // Index 2 + 4 * 2 + 1 = 11 is channel 3's time line.
  ASSERT_TRUE(withUnits.rows[2 + 4 * 2 + 1]);
  EXPECT_EQ(withUnits.rows[2 + 4 * 2 + 1]->text, "02:00");
  EXPECT_EQ(withUnits.rows[2 + 4 * 2 + 1]->unit, std::optional<int>(kRelayHours));

  // One without them refuses it, with every row, naming channel 3, its name and its time.
  for (const int language : {kEnglish, kCzech}) {
    setLanguageOffset(language);
    // false stands for a module without units. Then every row is empty and the refusal names the
    // channel.
    const PresetRelayTimes refused = presetRelayTimes(read, fields, false, {});
    ASSERT_FALSE(refused.refusal.empty());
    for (const auto& row : refused.rows) EXPECT_FALSE(row);
    const std::string& text = refused.refusal;
    EXPECT_NE(text.find(language == kCzech ? "kanálu 3 „Chodba štoly“ (02:00 hh:mm)"
                                           : "channel 3 \"Chodba štoly\" (02:00 hh:mm)"),
              std::string::npos)
        << text;
    // Channel 5's "0,0 sec" fits, so it is not named.
    EXPECT_EQ(text.find("channel 5"), std::string::npos) << text;
  }
  setLanguageOffset(kEnglish);
  // Channel 3's empty name is left out of the text. Channel 5's "20:00 mm:ss" is 1200 s, beyond
  // seconds-only.
  const PresetRelayTimes two =
      presetRelayTimes(parsePresetLines(relayPresetLines("02:00 hh:mm", "", "20:00 mm:ss"), fields),
                       fields, false, {});
  EXPECT_NE(two.refusal.find("channels 3 (02:00 hh:mm), 5 \"Channel 5\" (20:00 mm:ss)"),
            std::string::npos)
      << two.refusal;
}

TEST_F(PresetFileTest, RelayPresetWritesEachTimeWithItsUnitAndReadsItBack) {
  const auto fields = presetFields("QVR637");
  std::vector<std::string> values = {"2", "5"};
  // Covers each unit, with the seconds written with a comma as the file keeps them.
  const char* times[] = {"0,0 sec",     "0,0 sec",     "120,0 sec",
                         "05:00 mm:ss", "01:30 hh:mm", "25,0 sec"};
  for (int k = 1; k <= 6; ++k) {
    values.push_back("6");
    values.push_back(times[k - 1]);
    values.push_back("0");
    values.push_back("Room " + std::to_string(k));
  }
  const AskText ask = [](const std::string&, const std::string&) {
    return std::optional<std::string>("Chodba");
  };
  ASSERT_TRUE(savePreset(ask, prompt, folder, "R6", values));
  const std::string bytes = bytesOf(folder / "Chodba.JR6");
  // Each value is written as given, one per CRLF line, the unit caption included.
  EXPECT_NE(bytes.find("\r\n120,0 sec\r\n0\r\nRoom 3\r\n"), std::string::npos) << bytes;
  const PresetRead read = readPreset(folder / "Chodba.JR6", fields);
  ASSERT_TRUE(read.ok);
  // The lines read back as the same values, units included.
  EXPECT_EQ(read.values, values);
}

}  // namespace
}  // namespace orv::test

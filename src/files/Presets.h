#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controlunit/KeyPresets.h"
#include "files/ConfigFile.h"
#include "records/Encoders.h"
#include "records/PresetField.h"
#include "records/RelayTime.h"

namespace orv {

// The lines of a preset for the module shown in the editor, by its model name (the editor
// frame's caption begins with it; characters 3-4 are the kind code) and, for the control unit,
// its firmware character (12 keys below version 2, 24 from version 2): the two header sliders,
// then by the kind letter the relay rows, the dimmer-family rows (the DALI gateway's own
// layout), the control unit's boot scene and keys; other kinds (climate M, IR W) nothing more.
std::vector<PresetField> presetFields(const std::string& model, char firmwareChar = ' ');

// The kind code of a model ("QVR637" -> "R6").
std::string presetKindCode(const std::string& model);

// A preset's file name: name, ".J" and the kind code.
std::string presetFileName(const std::string& name, const std::string& kindCode);

// `JEDn`: the names of the presets of a kind code in the folder (files "*.j" + kind code,
// matched without regard to case), each the file name without its last four characters, in
// name order.
std::vector<std::string> listPresets(const std::filesystem::path& folder,
                                     const std::string& kindCode);

// The preset file of a name and kind code in the folder when one exists, whatever the letter
// case of its extension.
std::optional<std::filesystem::path> findPreset(const std::filesystem::path& folder,
                                                const std::string& name,
                                                const std::string& kindCode);

struct PresetRead {
  // The values of the fields read, in field order: all of them when ok, else those before the
  // line that failed (they are applied; the controls after keep their values).
  std::vector<std::string> values;
  bool ok = false;
};

// Reads a preset's lines against its fields: numbers are converted with blanks ignored; a
// missing file, too few lines or a value that does not convert (a number, or a relay time
// whose unit is named but whose time does not read exactly in it) ends the read (text 132).
PresetRead readPreset(const std::filesystem::path& path, const std::vector<PresetField>& fields);

// The values of a preset line list (the same rules as readPreset, on lines already read).
PresetRead parsePresetLines(const std::vector<std::string>& lines,
                            const std::vector<PresetField>& fields);

// "Save to present": asks for the name (texts 52, 53 and 54, as for a new configuration file)
// and writes the values one a line. False when nothing was written; a failed write is shown with
// text 74 as the title and leaves an older preset of the name as it was.
bool savePreset(const AskText& askName, Prompt& prompt, const std::filesystem::path& folder,
                const std::string& kindCode, const std::vector<std::string>& values);

// A relay time line: the time as the row's box shows it, filled with leading zeros to the box's
// five characters, a blank and the caption of the row's unit ("120,0 sec", "025,0 sec",
// "01:30 mm:ss", "02:00 hh:mm"); the seconds always with a comma, so that the file reads the
// same under any number settings. The digits are those a download would write (the box's text
// converted as Enter converts it). Presets written before the unit was kept hold the box's
// text alone. An older copy of this program sets the new line into its time box, which keeps
// five characters: the time, read in the row's unit as it reads a line of its own; a reader
// that keeps the whole line finds a time that does not convert, which a download writes as 0.
std::string presetTimeLine(const std::string& shownText, int unit, const NumberFormat& format);

// A relay time line read back. A line of an older preset without a unit is a time in seconds
// when it has a decimal separator (the only unit shown with one) and reads exactly as seconds;
// any other such line is the box's text alone.
struct PresetTime {
  bool hasUnit = false;  // false: the box's text alone, its unit unknown
  std::string text;      // the time without its unit (the line as it stands when unknown)
  RelayTimeForm form;    // with a unit: the module digits in it
};
// Nothing when the line names a unit but its time does not read exactly in that unit.
std::optional<PresetTime> readPresetTime(const std::string& line);

// What a relay row of a module takes from a preset's time line.
struct PresetTimeOnRow {
  std::string text;         // for the time box, in the module's number format
  std::optional<int> unit;  // set first when given; none: the row keeps its unit
};
// A line with a unit gives the same duration in the module's form: in its own unit when the
// module has units (firmware 1.11 on), else in seconds; nothing when the module cannot hold
// it (a module without units holds up to 999.9 s). A line whose unit is unknown goes into the
// box as it stands and is read in the row's unit, as presets always were.
std::optional<PresetTimeOnRow> presetTimeOnRow(const PresetTime& time, bool timeUnits,
                                               const NumberFormat& format);

// A preset's relay times on the shown module, worked out before anything is loaded.
struct PresetRelayTimes {
  // By field index: what each time field's row takes; none for other fields and for those not
  // read.
  std::vector<std::optional<PresetTimeOnRow>> rows;
  // When a time does not fit: the message that names the channels and their times (the current
  // language); empty when every time fits.
  std::string refusal;
};
PresetRelayTimes presetRelayTimes(const PresetRead& read, const std::vector<PresetField>& fields,
                                  bool timeUnits, const NumberFormat& format);

// The channel of a relay row's field ("RelCas(3)" is 3); -1 for a field of no relay row.
int presetRelayChannel(const PresetField& field);

// The control unit's preset values from its record, in the order of its fields (the boot scene,
// then each key's name and whole key area), for as long as no key panel holds them.
std::vector<std::string> unitPresetValues(const std::string& record);

}  // namespace orv

/*
 * Builds the list of fields a module's preset holds from its model name, and finds and lists
 * preset files in a folder by kind code without regard to letter case. It reads a preset's lines
 * against those fields, stopping at the first value that does not convert, and saves one after
 * asking for its name. Relay time lines carry a unit caption: readPresetTime parses one back,
 * presetTimeOnRow turns it into the module's own form, and presetRelayTimes checks every time row
 * before anything loads, refusing all of them when one does not fit. unitPresetValues builds the
 * control unit's values from its record.
 */
#include "files/Presets.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "records/ModuleCodec.h"
#include "records/PresetField.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "text/Cp1250.h"
#include "text/Texts.h"

namespace orv {
namespace {

// The width of a relay row's time box: a time line's time fills it, its unit comes after.
constexpr std::size_t kPresetTimeWidth = 5;

// Each char is cast to unsigned char first, so bytes above 127 (CP1250 letters) never reach
// tolower as negative values; only ASCII letters change.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// named("RelNaz", 3) gives "RelNaz(3)", the form of the field list's control names.
std::string named(const char* control, int i) {
  return std::string(control) + "(" + std::to_string(i) + ")";
}

// Only blanks and tabs count; an all-blank text gives "" ("  12 s " gives "12 s").
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The channels whose time the module cannot hold, each with its name and time as the preset
// has them; the own texts of this message, in both languages.
std::string refusalText(const std::vector<std::string>& channels, bool timeUnits) {
  const bool czech = languageOffset() == kCzech;
  const bool one = channels.size() == 1;
  std::string list;
  // Joins the channel labels with ", ".
  for (const std::string& c : channels) list += (list.empty() ? "" : ", ") + c;
  std::string text = czech ? "Předvolbu nelze načíst: " : "The preset cannot be loaded: ";
  // A module without time units also gets the reason: seconds only, up to 999.9 s.
  if (!timeUnits)
    text += czech ? "tento modul uchovává časy relé jen v sekundách, nejvýše 999,9 s (firmware "
                    "před verzí 1.11), a "
                  : "this module keeps relay times in seconds only, up to 999.9 s (firmware "
                    "before 1.11), and ";
  else
    text += czech ? "tento modul " : "this module ";
  if (czech)
    text += std::string("nepojme ") + (one ? "čas kanálu " : "časy kanálů ") + list +
            ". Nic nebylo načteno.";
  else
    text += std::string("cannot hold the ") + (one ? "time of channel " : "times of channels ") +
            list + ". Nothing was loaded.";
  return text;
}

// The name must be longer than the suffix, so a file named only ".JR6" is no preset; only the
// file's tail is lowered, the suffix already is.
bool presetNameMatches(const std::string& fileName, const std::string& suffix) {
  return fileName.size() > suffix.size() &&
         lower(fileName.substr(fileName.size() - suffix.size())) == suffix;
}

}  // namespace

// "QVR637" gives "R6" (characters at 2 and 3); a model shorter than four characters gives "".
std::string presetKindCode(const std::string& model) {
  return model.size() >= 4 ? model.substr(2, 2) : std::string();
}

std::vector<PresetField> presetFields(const std::string& model, char firmwareChar) {
  std::vector<PresetField> f = {{"Posuv(1)", PresetValue::Number},
                                {"Posuv(2)", PresetValue::Number}};
  const std::string code = presetKindCode(model);
  // With no kind code only the two header sliders are returned.
  if (code.size() < 2) return f;
  // A longer name counts by its first six characters, as the editor's model field; the rest
  // of the list is the model family's.
  const ModelTraits& traits = familyTraits(std::string_view(model).substr(0, kModelWidth));
  // The channel count is the kind code's second character: "R6" gives 6, a letter gives 0.
  const int channels = std::isdigit(static_cast<unsigned char>(code[1])) ? code[1] - '0' : 0;
  // A block kind without a codec adds nothing past the sliders.
  if (const ModuleCodec* codec = moduleCodecFor(traits.blockKind))
    codec->addPresetFields(model, firmwareChar, channels, f);
  return f;
}

std::string presetFileName(const std::string& name, const std::string& kindCode) {
  return name + ".J" + kindCode;
}

std::vector<std::string> listPresets(const std::filesystem::path& folder,
                                     const std::string& kindCode) {
  namespace fs = std::filesystem;
  const std::string suffix = lower(".j" + kindCode);
  std::vector<std::string> names;
  std::error_code ec;
  // An empty folder means the current directory; an error ends the listing quietly with the names
  // found so far.
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // Cutting four characters removes ".J" and the two-character kind code: "Hall.JR6" gives
    // "Hall".
    if (presetNameMatches(file, suffix) && !it->is_directory(ec))
      names.push_back(file.substr(0, file.size() - 4));
  }
  // Sorted by byte value, so upper-case names come before lower-case ones.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::filesystem::path> findPreset(const std::filesystem::path& folder,
                                                const std::string& name,
                                                const std::string& kindCode) {
  namespace fs = std::filesystem;
  const std::string fileName = presetFileName(name, kindCode);
  const fs::path exact = folder / fileName;
  std::error_code ec;
  // Where the file system ignores letter case (Windows, macOS) the name as typed finds a file
  // spelt otherwise too: the file's own spelling is taken from the folder, so that a save over
  // it keeps the name it has.
  const bool exactExists = fs::is_regular_file(exact, ec);
  const std::string wanted = lower(fileName);
  std::optional<fs::path> otherCase;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // When the exact spelling exists and appears in the listing it is returned at once.
    if (exactExists && entry == fileName) return exact;
    // Only the first entry that matches without regard to case is kept.
    if (!otherCase && lower(entry) == wanted) otherCase = it->path();
  }
  // The exact path also wins when the listing failed or found no other spelling.
  if (exactExists && (ec || !otherCase)) return exact;
  return otherCase;
}

PresetRead parsePresetLines(const std::vector<std::string>& lines,
                            const std::vector<PresetField>& fields) {
  PresetRead read;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Too few lines: the values read so far are returned with ok still false.
    if (i >= lines.size()) return read;
    if (fields[i].value == PresetValue::Text) {
      read.values.push_back(lines[i]);
      continue;
    }
    if (fields[i].value == PresetValue::RelayTime) {
      // The time is only checked here; the line is kept as it stands and presetRelayTimes parses
      // it again.
      if (!readPresetTime(lines[i])) return read;
      read.values.push_back(lines[i]);
      continue;
    }
    const std::optional<long long> n = presetNumber(lines[i]);
    if (!n) return read;
    // The number is stored in plain decimal form, whatever spacing the line had.
    read.values.push_back(std::to_string(*n));
  }
  // ok is set only once every field has its value.
  read.ok = true;
  return read;
}

PresetRead readPreset(const std::filesystem::path& path, const std::vector<PresetField>& fields) {
  std::error_code ec;
  // A missing or non-regular file gives an empty read with ok false.
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxZarFileBytes) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() rather than fail(): reading to the end sets the fail bit on every successful read.
  if (in.bad()) return {};
  // Empty lines are values too (an empty name or time): every line counts.
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\r\n\r\nb" gives "a", "", "b"; a final newline adds no empty line, as the loop ends when
  // start reaches the size.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return parsePresetLines(lines, fields);
}

bool savePreset(const AskText& askName, Prompt& prompt, const std::filesystem::path& folder,
                const std::string& kindCode, const std::vector<std::string>& values) {
  const std::optional<std::string> name =
      askNewName(askName, prompt, {}, [&folder, &kindCode](const std::string& n) {
        return findPreset(folder, n, kindCode).has_value();
      });
  if (!name) return false;
  // An existing file keeps its own spelling; otherwise the path is folder/name.J plus the kind
  // code.
  const std::filesystem::path path =
      findPreset(folder, *name, kindCode).value_or(folder / presetFileName(*name, kindCode));
  const ZarWriteResult written = writeZarFile(path, values);
  if (!written.ok) prompt.message(RE(74), written.error);
  return written.ok;
}

std::string presetTimeLine(const std::string& shownText, int unit, const NumberFormat& format) {
  // A unit without a caption is written as seconds.
  if (relayTimeUnitCaption(unit).empty()) unit = kRelaySeconds;
  const std::string digits = FormatCasuProQVRyZpet(shownText, unit, format);
  // Always rendered with a comma, whatever the module's number format.
  std::string time = FormatCasuProQVRyZobrazeni(digits, unit, NumberFormat{','});
  // Every time five characters long, as the box holds it ("025,0", "01:30").
  if (time.size() < kPresetTimeWidth) time.insert(0, kPresetTimeWidth - time.size(), '0');
  return time + " " + relayTimeUnitCaption(unit);
}

std::optional<PresetTime> readPresetTime(const std::string& line) {
  const std::string text = trimmed(line);
  // The last blank splits time from caption: "025,0 sec" gives time "025,0" and the seconds unit.
  const std::size_t blank = text.find_last_of(" \t");
  const std::optional<int> unit =
      blank == std::string::npos ? std::nullopt : relayTimeUnitOfCaption(text.substr(blank + 1));
  // Without a known caption, "12,5" may read as seconds, while "01:30" is kept whole with no unit.
  if (!unit) {
    // An older line. A decimal separator shows seconds, the only unit written with one; any
    // other text goes into the box as it stands and is read in the row's unit, as it always was.
    if (text.find_first_of(",.") != std::string::npos)
      if (auto seconds = relayTimeDigitsOfText(text, kRelaySeconds))
        return PresetTime{true, text, {kRelaySeconds, *seconds}};
    // The untrimmed line is kept, as the box would take it.
    return PresetTime{false, line, {}};
  }
  const std::string time = text.substr(0, blank);
  const std::optional<std::string> digits = relayTimeDigitsOfText(time, *unit);
  // A named unit whose time does not read gives nothing, which ends the read in parsePresetLines.
  if (!digits) return std::nullopt;
  return PresetTime{true, trimmed(time), {*unit, *digits}};
}

std::optional<PresetTimeOnRow> presetTimeOnRow(const PresetTime& time, bool timeUnits,
                                               const NumberFormat& format) {
  if (!time.hasUnit) return PresetTimeOnRow{time.text, std::nullopt};
  // The duration goes through tenths of a second so relayTimeFormOn can choose the module's unit,
  // or refuse when it does not fit.
  const long long tenths = relayTimeTenths(time.form.digits, time.form.unit);
  const std::optional<RelayTimeForm> form = relayTimeFormOn(tenths, time.form.unit, timeUnits);
  if (!form) return std::nullopt;
  return PresetTimeOnRow{FormatCasuProQVRyZobrazeni(form->digits, form->unit, format), form->unit};
}

PresetRelayTimes presetRelayTimes(const PresetRead& read, const std::vector<PresetField>& fields,
                                  bool timeUnits, const NumberFormat& format) {
  PresetRelayTimes times;
  // Rows are sized to the fields so each row index matches its field index.
  times.rows.resize(fields.size());
  std::vector<std::string> refused;
  const std::size_t n = std::min(fields.size(), read.values.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (fields[i].value != PresetValue::RelayTime) continue;
    const std::optional<PresetTime> time = readPresetTime(read.values[i]);
    // Nothing here means the line failed to read; the row stays empty.
    if (!time) continue;  // the read stopped there
    times.rows[i] = presetTimeOnRow(*time, timeUnits, format);
    if (times.rows[i]) continue;
    // The label is the channel number, its RelNaz name when not blank (quoted in the language's
    // style), then the time and unit as the preset had them.
    const int k = presetRelayChannel(fields[i]);
    std::string channel = std::to_string(k);
    for (std::size_t j = 0; j < n; ++j)
      if (fields[j].control == named("RelNaz", k) && !trimmed(read.values[j]).empty())
        channel += (languageOffset() == kCzech ? " „" : " \"") +
                   cp1250ToUtf8(trimmed(read.values[j])) +
                   (languageOffset() == kCzech ? "“" : "\"");
    channel += " (" + time->text + " " + relayTimeUnitCaption(time->form.unit) + ")";
    refused.push_back(channel);
  }
  if (!refused.empty()) {
    times.refusal = refusalText(refused, timeUnits);
    // One refusal clears every row, so no time is loaded.
    times.rows.assign(fields.size(), std::nullopt);  // all or nothing
  }
  return times;
}

int presetRelayChannel(const PresetField& field) {
  // The first prefix giving a row above 0 names the channel.
  for (const char* prefix : {"RelFun(", "RelCas(", "RelPar(", "RelNaz("}) {
    const int k = presetRowOf(field.control, prefix);
    if (k > 0) return k;
  }
  return -1;
}

std::vector<std::string> unitPresetValues(const std::string& record) {
  const RecordLayout layout = recordLayoutOf(record);
  std::vector<std::string> values;
  // The boot scene is the character at index 15, less 48 ('3' gives 3); a record shorter than 16
  // gives 0.
  const unsigned char boot = record.size() >= 16 ? static_cast<unsigned char>(record[15]) : '0';
  values.push_back(std::to_string(static_cast<int>(boot) - 48));
  for (int k = 1; k <= layout.channels; ++k) {
    const std::string area = field(record, layout.blockPos(k), layout.blockWidth);
    // The name is the block's first 21 characters with trailing blanks removed; an all-blank name
    // becomes "" because npos + 1 wraps to 0.
    std::string name = area.substr(0, std::min<std::size_t>(area.size(), 21));
    name.erase(name.find_last_not_of(' ') + 1);
    values.push_back(name);
    values.push_back(area);
  }
  return values;
}

}  // namespace orv

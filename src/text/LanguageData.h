#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orv {

// One entry of the language data block (texts 500 on): a control of the main window and its
// caption. `name` is the entry's control name as written ("RelFun(3)"); a control-array
// element also has its array name and index.
struct CaptionEntry {
  int number = 0;
  std::string name;
  std::string arrayName;
  std::optional<int> index;
  std::string caption;
};

struct LanguageData {
  std::vector<CaptionEntry> entries;
  // Set when an entry without "^" stopped the block; the entries before it are kept.
  std::optional<std::string> error;
};

inline constexpr int kLanguageDataFirst = 500;
inline constexpr int kLanguageDataMaxEntries = 301;

// Reads the language data block of the current language.
LanguageData readLanguageData();

// Parses one entry ("name^caption"); nothing when it has no "^".
std::optional<CaptionEntry> parseCaptionEntry(int number, const std::string& text);

// The message for a control the window does not have.
std::string missingControlMessage(const std::string& name);

// The help file of a language: the product name in lower case, the first two letters of the
// language flag's tool tip ("English" -> "En", "Czech" -> "Cz"), ".html".
std::string helpFileName(const std::string& flagToolTip);

}  // namespace orv

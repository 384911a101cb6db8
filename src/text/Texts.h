#pragma once

#include <map>
#include <optional>
#include <string>

namespace orv {

// Language offsets of the numbered text table.
inline constexpr int kEnglish = 0;
inline constexpr int kCzech = 1000;

// The current language offset (kEnglish or kCzech); the language switch sets it.
int languageOffset();
void setLanguageOffset(int offset);

// The text with number n in the current language (UTF-8). A number the table does not hold
// gives an empty text.
const std::string& RE(int n);

// The text with an absolute number (0-584 English, 1000-1584 Czech).
const std::string& textByNumber(int number);

// Replaces the text with an absolute number until it is cleared (nothing restores the table's
// own text). Lets a caller patch or check the language data without rebuilding the table.
void setTextOverride(int number, const std::optional<std::string>& text);

namespace texts {
const std::map<int, std::string>& englishTable();
// Czech texts keyed by their English number (n, not n + 1000).
const std::map<int, std::string>& czechTable();
}  // namespace texts

}  // namespace orv

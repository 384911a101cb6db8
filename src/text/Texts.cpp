/*
 * Resolves numbered texts against a language offset shared by all callers. RE adds the offset, and
 * textByNumber then tries an override map first, then the Czech table for numbers from 1000, then
 * the English table. Failing all of these, it returns a shared empty string, so every reference it
 * returns stays valid.
 */
#include "text/Texts.h"

namespace orv {
namespace {
int gOffset = kEnglish;
const std::string kNone;
// Created on first use, so an override set during another file's static initialisation still finds
// the map.
std::map<int, std::string>& overrides() {
  static std::map<int, std::string> o;
  return o;
}
}  // namespace

int languageOffset() {
  return gOffset;
}
void setLanguageOffset(int offset) {
  // Any value other than kCzech, such as 500, falls back to English.
  gOffset = offset == kCzech ? kCzech : kEnglish;
}

// A present but empty text still overrides, hiding the table's own text; only nullopt removes it.
void setTextOverride(int number, const std::optional<std::string>& text) {
  if (text)
    overrides()[number] = *text;
  else
    overrides().erase(number);
}

const std::string& textByNumber(int number) {
  if (auto it = overrides().find(number); it != overrides().end()) return it->second;
  const bool czech = number >= kCzech;
  // For example, 1500 is looked up as Czech 500, then as English 500.
  const int n = czech ? number - kCzech : number;
  if (czech) {
    const auto& cz = texts::czechTable();
    if (auto it = cz.find(n); it != cz.end()) return it->second;
  }
  // Until every Czech entry is written, a missing one falls back to the English text.
  const auto& en = texts::englishTable();
  if (auto it = en.find(n); it != en.end()) return it->second;
  return kNone;
}

const std::string& RE(int n) {
  // In Czech, RE(500) reads textByNumber(1500).
  return textByNumber(n + gOffset);
}

}  // namespace orv

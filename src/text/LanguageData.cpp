/*
 * Reads the main window's control captions from the numbered language texts starting at 500, each
 * written as "name^caption". readLanguageData walks the numbers through RE, so the current
 * language offset decides whether English or Czech texts are read. parseCaptionEntry splits each
 * text into a CaptionEntry. Reading stops at the text "KONEC", after 301 numbers, or at the first
 * text without a caret; in the last case an error is set and the entries before it are kept.
 */
#include "text/LanguageData.h"

#include <charconv>

#include "text/Texts.h"

namespace orv {

// Splits at the first "^", so the caption may itself hold more carets. For example,
// "RelFun(3)^Relay 3" gives the name "RelFun(3)" and the caption "Relay 3".
std::optional<CaptionEntry> parseCaptionEntry(int number, const std::string& text) {
  const auto caret = text.find('^');
  if (caret == std::string::npos) return std::nullopt;
  CaptionEntry e;
  e.number = number;
  e.name = text.substr(0, caret);
  e.caption = text.substr(caret + 1);
  // The array name is everything before the first "(". For "RelFun(3)", the size is 9 and open is
  // 6, so the digits are substr(7, 1) = "3", giving arrayName "RelFun" and index 3. For "A()" the
  // size is not above open + 2, so the digits stay empty and no index is set.
  const auto open = e.name.find('(');
  if (open != std::string::npos) {
    e.arrayName = e.name.substr(0, open);
    // The index is the text between "(" and the name's last character.
    const std::string digits =
        e.name.size() > open + 2 ? e.name.substr(open + 1, e.name.size() - open - 2) : "";
    int index = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The index is set only when some digits were read at the start. from_chars stops at the first
    // non-digit, so "A(12x)" still gives 12.
    if (!digits.empty() && res.ec == std::errc()) e.index = index;
  }
  return e;
}

LanguageData readLanguageData() {
  LanguageData data;
  // Covers at most kLanguageDataMaxEntries numbers: 500 through 800.
  for (int i = 0; i < kLanguageDataMaxEntries; ++i) {
    const int number = kLanguageDataFirst + i;
    const std::string& text = RE(number);
    if (text == "KONEC") break;
    // A number the table lacks comes back from RE as an empty text. Having no caret, it ends the
    // block with the error below.
    auto entry = parseCaptionEntry(number, text);
    if (!entry) {
      // The message names the number relative to the language, 500 to 800, without the Czech
      // offset.
      data.error = "Error in language data. Position " + std::to_string(number) + " not found";
      break;
    }
    data.entries.push_back(std::move(*entry));
  }
  return data;
}

std::string missingControlMessage(const std::string& name) {
  return "Error in language file. Control " + name + " not exist";
}

// The two letters are taken as written, not lowered: "English" gives "orvEn.html". A shorter tool
// tip gives fewer letters, and an empty one gives "orv.html".
std::string helpFileName(const std::string& flagToolTip) {
  return "orv" + flagToolTip.substr(0, 2) + ".html";
}

}  // namespace orv

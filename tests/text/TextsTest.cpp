/*
 * Tests the two message tables and the language switch. The English table's range and exact sample
 * texts are checked, and RE is shown to follow the language offset. The Czech table must mirror
 * the English one in its numbers, control names, surrounding blanks, room for values, column
 * starts, accelerators and count insertion. Small local helpers decode UTF-8, pick out the part of
 * an entry the user sees, and count blanks.
 */
#include "text/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orv {
namespace {

class TextsTest : public ::testing::Test {
 protected:
  // Restoring English in the destructor also covers a case that fails after switching to Czech, so
  // the switch does not leak into later cases.
  ~TextsTest() override { setLanguageOffset(kEnglish); }
};

TEST_F(TextsTest, EnglishTableIsCompleteAndExact) {
  const auto& en = texts::englishTable();
  EXPECT_EQ(en.begin()->first, 0);
  EXPECT_EQ(en.rbegin()->first, 584);
  EXPECT_EQ(RE(0), "       There is  interface in the folder.");
  EXPECT_EQ(RE(584), "KONEC");
  EXPECT_EQ(RE(152),
            "Repeat last command? Press Cancel to restart program.If you press No,program can "
            "display error.");
  EXPECT_EQ(RE(171),
            "Enter command without SOH ETB ETX. For example: y2600132\x02. The STX Mark "
            "is already entered in the box:");
  // A number that is missing from the table reads as an empty string.
  EXPECT_EQ(RE(19), "");  // numbers the table does not hold do not exist
}

TEST_F(TextsTest, LanguageOffsetChoosesTheTable) {
  setLanguageOffset(kCzech);
  EXPECT_EQ(RE(74), texts::czechTable().at(74));
  // Under Czech, RE(74) matches textByNumber(1074), the same number moved into the Czech range.
  // textByNumber(74) stays the English text.
  EXPECT_NE(RE(74), textByNumber(74));
  EXPECT_EQ(textByNumber(1074), RE(74));
  setLanguageOffset(kEnglish);
  EXPECT_EQ(RE(74), "Error");
}

// --- Czech table --------------------------------------------------------------------------

// Decodes UTF-8 into code points; nullopt when the text is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    // An ASCII byte is its own code point.
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // The continuation bytes must fit in the text. Example: a lone 0xC4 gives 0 + 1 >= 1, so
    // nullopt, which is the cut-sequence case checked below.
    if (extra > 0 && i + extra >= text.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      // Each continuation byte must have the form 10xxxxxx, and its low six bits are shifted into
      // the code point.
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Example: 0xC0 0x80 decodes to 0 with one continuation byte, which is below the minimum of
    // 0x80, so it is rejected.
    if (cp < kMin[extra]) return std::nullopt;  // overlong form
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

// The part of an entry the user sees: for a control entry the caption after the first "^".
std::string shown(const std::string& entry) {
  // An entry without a caret is shown whole.
  const auto caret = entry.find('^');
  return caret == std::string::npos ? entry : entry.substr(caret + 1);
}

std::size_t leadingBlanks(const std::string& s) {
  const auto pos = s.find_first_not_of(' ');
  // An all-blank string counts wholly as leading blanks, and also wholly as trailing ones.
  return pos == std::string::npos ? s.size() : pos;
}

std::size_t trailingBlanks(const std::string& s) {
  const auto pos = s.find_last_not_of(' ');
  // Example: for "ab  ", the last non-blank is at 1, so 4 - 1 - 1 = 2 trailing blanks.
  return pos == std::string::npos ? s.size() : s.size() - 1 - pos;
}

// Texts 0 and 1 get the module count inserted after their 16th character, with the leading
// blanks removed.
std::string withCount(const std::string& text, int count) {
  // Example: in English text 0, the first 16 characters are "       There is ". Stripped of
  // leading blanks and followed by 5 and the rest, this gives "There is 5 interface in the
  // folder.".
  const std::string head = text.substr(0, 16);
  return head.substr(leadingBlanks(head)) + std::to_string(count) + text.substr(16);
}

std::vector<int> numbersOf(const std::map<int, std::string>& table) {
  std::vector<int> numbers;
  // A map iterates in ascending key order, so two tables' lists compare equal only when they hold
  // the same numbers.
  for (const auto& [n, text] : table) numbers.push_back(n);
  return numbers;
}

TEST(CzechTextsTest, EveryEnglishNumberHasACzechTextAndNoOther) {
  EXPECT_EQ(numbersOf(texts::czechTable()), numbersOf(texts::englishTable()));
  for (const auto& [n, text] : texts::czechTable()) {
    EXPECT_FALSE(text.empty()) << n;
    // Each Czech text must also be reachable through textByNumber with the Czech offset.
    EXPECT_EQ(textByNumber(n + kCzech), text) << n;
  }
}

TEST(CzechTextsTest, EveryTextIsValidUtf8) {
  for (const auto& [n, text] : texts::czechTable()) {
    EXPECT_TRUE(decodeUtf8(text).has_value()) << n;
  }
  EXPECT_FALSE(decodeUtf8("\xC4").has_value());      // cut sequence
  EXPECT_FALSE(decodeUtf8("\xC0\x80").has_value());  // overlong zero
  // "Čas" is four bytes but three code points.
  EXPECT_EQ(decodeUtf8("Čas")->size(), 3u);
}

TEST(CzechTextsTest, ControlEntriesKeepTheirControlNames) {
  const auto& cz = texts::czechTable();
  for (const auto& [n, english] : texts::englishTable()) {
    const auto caret = english.find('^');
    const std::string& czech = cz.at(n);
    // An English entry without a caret must have none in Czech. Where there is one, the text
    // before it must match exactly, so that only the caption is translated.
    if (caret == std::string::npos) {
      EXPECT_EQ(czech.find('^'), std::string::npos) << n;
      continue;
    }
    EXPECT_EQ(czech.substr(0, czech.find('^')), english.substr(0, caret)) << n;
    EXPECT_FALSE(shown(czech).empty()) << n;
  }
  EXPECT_EQ(cz.at(584), "KONEC");
}

TEST(CzechTextsTest, TextsFixedForCzechAreExact) {
  const std::vector<std::pair<int, std::string>> fixed = {
      {2, " Z vedlejší nabídky vyberte zařízení,  se kterým chcete pracovat."},
      {52, "Zadejte název nastavení:"},
      {76, "Zadejte název nastavení:"},
      {53, "Nebyl zadán název, proto nebylo nastavení uloženo."},
      {77, "Nebyl zadán název, proto nebylo nastavení uloženo."},
      {75, "Chyba v komunikaci s jednotkou"},
      {84, "Zjišťuji dobu potřebnou pro stisk tlačítka ..."},
      {113, "Adr.k."},
      {114, "Adr.z."},
      {118, "Stisk"},
      {119, "Držení"},
      {124, "zař."},
      {127, "Nezměněno"},
      {544, "Obnovit^&Obnovit výchozí"},
      {546, "Uloz^&Přenést data"},
      {181, "Seznam skupin:"},
      {193, "Zavřít"},
      {574, "MenLED(0)^Nezměněno"},
      {581, "MenLED(8)^Vše blikat"},
  };
  // Each text is read through textByNumber, so the offset lookup is checked as well.
  for (const auto& [n, text] : fixed) {
    EXPECT_EQ(textByNumber(n + kCzech), text) << n;
  }
}

TEST(CzechTextsTest, FragmentsThatAreNotWordsAreKept) {
  struct Case {
    int n;
    std::string fragment;
    bool atEnd;  // the caller appends a value right after it
  };
  const std::vector<Case> cases = {
      {3, "COM", true},     {4, "COM", true},       {171, "y2600132\x02", false},
      {171, "STX", false},  {175, "QVR637", false}, {137, "0-10V", false},
      {106, "> ", false},   {106, "< ", false},     {106, "= ", false},
      {154, "x - ", false}, {154, "O - ", false},   {154, "M - ", false},
      {558, "DALI", false}, {582, "DALI", false},
  };
  for (const auto& c : cases) {
    const std::string& czech = texts::czechTable().at(c.n);
    ASSERT_NE(texts::englishTable().at(c.n).find(c.fragment), std::string::npos) << c.n;
    // rfind finds the last occurrence. For an atEnd case, such as "COM" in texts 3 and 4, that
    // occurrence must close the text because a value is appended right after it.
    const auto pos = czech.rfind(c.fragment);
    ASSERT_NE(pos, std::string::npos) << c.n << " " << c.fragment;
    if (c.atEnd) {
      EXPECT_EQ(pos + c.fragment.size(), czech.size()) << c.n;
    }
  }
}

TEST(CzechTextsTest, BlanksAroundTextsAreKept) {
  // Text 2 is a full sentence in Czech where English has a single blank.
  const auto& cz = texts::czechTable();
  for (const auto& [n, english] : texts::englishTable()) {
    if (n == 2) continue;
    const std::string en = shown(english);
    const std::string czech = shown(cz.at(n));
    // Only the shown parts are compared, so the control names play no part.
    EXPECT_EQ(leadingBlanks(czech), leadingBlanks(en)) << n;
    EXPECT_EQ(trailingBlanks(czech), trailingBlanks(en)) << n;
  }
}

TEST(CzechTextsTest, RoomReservedForAValueBeforeItsUnitIsKept) {
  // A text ending in a run of blanks and a unit has a box drawn over the blanks.
  const std::regex valueRoom("( {2,})([%s])$");
  const auto& cz = texts::czechTable();
  std::set<int> checked;
  for (const auto& [n, english] : texts::englishTable()) {
    std::smatch en;
    const std::string enShown = shown(english);
    if (!std::regex_search(enShown, en, valueRoom)) continue;
    checked.insert(n);
    const std::string czech = shown(cz.at(n));
    std::smatch c;
    ASSERT_TRUE(std::regex_search(czech, c, valueRoom)) << n;
    EXPECT_EQ(c[1].length(), en[1].length()) << n;
    EXPECT_EQ(c[2].str(), en[2].str()) << n;
    // The character just before the whole match must not be a blank, so the Czech run is exactly
    // as long as the English one, not longer.
    EXPECT_NE(czech[czech.size() - en[0].length() - 1], ' ') << n;
  }
  // These numbers must be among those matched, which also shows the regex matches anything at all.
  for (const int n : {12, 13, 14, 15, 16, 515, 518, 555}) {
    EXPECT_EQ(checked.count(n), 1u) << n;
  }
}

TEST(CzechTextsTest, ModuleCountReadsAsOneWordBetweenBlanks) {
  for (const int n : {0, 1}) {
    const std::string& czech = texts::czechTable().at(n);
    // Positions count characters; the head must be plain ASCII so bytes and characters agree.
    for (std::size_t i = 0; i < 17; ++i) {
      // Indices 0 to 16 cover the 16-character head and the character the count is inserted
      // before. These must be ASCII for byte and character positions to agree.
      EXPECT_LT(static_cast<unsigned char>(czech[i]), 0x80) << n;
    }
    for (const int count : {0, 1, 5, 12}) {
      const std::string sentence = withCount(czech, count);
      const std::string number = std::to_string(count);
      // Following the example above, "There is 5 interface" holds " 5 " with 's' before it and 'i'
      // after it, so the count stands between single blanks.
      const auto pos = sentence.find(" " + number + " ");
      ASSERT_NE(pos, std::string::npos) << n << ": " << sentence;
      EXPECT_NE(sentence[pos - 1], ' ') << sentence;
      EXPECT_NE(sentence[pos + number.size() + 2], ' ') << sentence;
      // The head's leading blanks were dropped, so the sentence must not start with a blank.
      EXPECT_NE(sentence.front(), ' ') << sentence;
      // Same shape as the English sentence.
      const std::string english = withCount(texts::englishTable().at(n), count);
      EXPECT_NE(english.find(" " + number + " "), std::string::npos) << english;
    }
  }
}

TEST(CzechTextsTest, HeadingColumnsStartWhereTheEnglishOnesDo) {
  // Column headings over fixed-pitch lists: every column that follows two or more blanks in
  // the English heading starts at the same character position in the Czech one.
  for (const int n : {18, 90, 155}) {
    const std::u32string en = *decodeUtf8(texts::englishTable().at(n));
    const auto czech = decodeUtf8(texts::czechTable().at(n));
    ASSERT_TRUE(czech.has_value()) << n;
    for (std::size_t i = 2; i < en.size(); ++i) {
      // An English column starts at a non-blank preceded by two blanks. The Czech heading must
      // have a non-blank at the same code point position with a blank before it, and counting code
      // points lets each Czech letter take one position.
      if (en[i] == U' ' || en[i - 1] != U' ' || en[i - 2] != U' ') continue;
      ASSERT_LT(i, czech->size()) << n;
      EXPECT_NE((*czech)[i], U' ') << n << " column " << i;
      EXPECT_EQ((*czech)[i - 1], U' ') << n << " column " << i;
    }
    EXPECT_NE(czech->front(), U' ') << n;
  }
}

TEST(CzechTextsTest, AcceleratorsAreKeptAndDistinctWithinAMenu) {
  const auto& en = texts::englishTable();
  const auto& cz = texts::czechTable();
  // Gives the lower-cased character after the first '&'. It gives 0 when there is no '&', when '&'
  // is last, or when the key is not ASCII, and 0 fails the isalpha check.
  auto accelerator = [](const std::string& caption) -> char {
    const auto amp = caption.find('&');
    if (amp == std::string::npos || amp + 1 >= caption.size()) return 0;
    const char key = caption[amp + 1];
    return static_cast<unsigned char>(key) < 0x80 ? static_cast<char>(std::tolower(key)) : 0;
  };
  for (const auto& [n, english] : en) {
    const std::string czech = shown(cz.at(n));
    const auto count = std::count(czech.begin(), czech.end(), '&');
    EXPECT_EQ(count, std::count(english.begin(), english.end(), '&')) << n;
    if (count > 0) {
      EXPECT_TRUE(std::isalpha(accelerator(czech))) << n;
    }
  }
  // Menu bar; File; Options.
  const std::vector<std::vector<int>> menus = {
      {534, 539, 548, 542}, {535, 536, 537, 538}, {533, 540, 541, 551}};
  for (const auto& menu : menus) {
    std::set<char> keys;
    for (const int n : menu) {
      const char key = accelerator(shown(cz.at(n)));
      // A caption without an accelerator adds 0, so two such captions in one menu also count as a
      // repeat.
      EXPECT_TRUE(keys.insert(key).second) << n << " repeats '" << key << "'";
    }
  }
}

TEST(CzechTextsTest, EveryWordyTextIsTranslated) {
  // Numbers, units, abbreviations and product names read the same in both languages.
  const std::set<int> same = {12, 14, 68, 112, 117, 120, 122, 169, 547, 584};
  for (const auto& [n, english] : texts::englishTable()) {
    if (same.count(n) > 0) {
      EXPECT_EQ(texts::czechTable().at(n), english) << n;
    } else {
      EXPECT_NE(texts::czechTable().at(n), english) << n;
    }
  }
}

}  // namespace
}  // namespace orv

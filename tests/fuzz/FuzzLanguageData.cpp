// Language data: an entry of any text reads as a control and its caption exactly when it holds
// "^", an array element's index follows its array name, and the message for a missing control and
// the help file name are made of any text. The first input byte is added to the entry number.
#include "FuzzCheck.h"
#include "text/LanguageData.h"

namespace orv::fuzz {

int languageDataOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "language data";
  if (size == 0) return 0;
  const int number = kLanguageDataFirst + data[0];
  const std::string text = bytes(data + 1, size - 1);
  const auto entry = parseCaptionEntry(number, text);
  check(entry.has_value() == (text.find('^') != std::string::npos), kName,
        "an entry read without its \"^\" or lost with it");
  if (entry) {
    check(entry->number == number, kName, "the entry changed its number");
    check(text.find(entry->name) != std::string::npos, kName, "a name that was not written");
    check(text.find(entry->caption) != std::string::npos, kName, "a caption that was not written");
    if (entry->index)
      check(entry->name.find('(') == entry->arrayName.size(), kName,
            "an index of a control that is no array element");
  }
  missingControlMessage(text);
  helpFileName(text);
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(languageDataOne)

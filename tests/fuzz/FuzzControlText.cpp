// Control text: whatever bytes are printed read back as the same bytes, and a text that reads
// as bytes prints as a text that reads as the same bytes again.
#include "FuzzCheck.h"
#include "link/ControlText.h"

namespace orv::fuzz {

int controlTextOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "control text";
  const std::string input = bytes(data, size);
  const std::string printed = toControlText(input);
  for (const char c : printed) check(c >= 32 && c <= 126, kName, "printed a byte to escape");
  const auto back = fromControlText(printed);
  check(back.has_value() && *back == input, kName, "printed bytes do not read back");

  if (const auto typed = fromControlText(input)) {
    const auto again = fromControlText(toControlText(*typed));
    check(again.has_value() && *again == *typed, kName, "typed text does not print back");
  }
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(controlTextOne)

// A preset's number lines mean the same on every system, whatever the width of `long` there
// (64 bits on Linux, 32 on Windows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/Presets.h"

namespace orv {
namespace {

TEST(PresetNumbers, NumbersBeyondThirtyTwoBitsReadAlikeOnEverySystem) {
  const auto fields = presetFields("QVD174");  // Posuv 1, 2, StmFun(1), texts ..., levels
  const struct {
    std::string line;
    std::string value;
  } cases[] = {
      {"2147483648", "2147483648"},
      {"-2147483649", "-2147483649"},
      {"4294967297", "4294967297"},
      {" +3000000000 ", "3000000000"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    const PresetRead read =
        parsePresetLines({"3", c.line, "2", "a", "b", "c", "1", "2", "3"}, fields);
    EXPECT_TRUE(read.ok) << c.line;
    EXPECT_EQ(read.values,
              (std::vector<std::string>{"3", c.value, "2", "a", "b", "c", "1", "2", "3"}))
        << c.line;
  }
  // Beyond 64 bits a line is no number anywhere.
  const PresetRead tooLong =
      parsePresetLines({"9223372036854775808", "7", "2", "a", "b", "c", "1", "2", "3"}, fields);
  EXPECT_FALSE(tooLong.ok);
  EXPECT_TRUE(tooLong.values.empty());
}

}  // namespace
}  // namespace orv

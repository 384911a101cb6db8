#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fuzz harnesses: each reader of bytes from outside the program, driven by arbitrary input
// and held to what it promises. Built for libFuzzer with ORV_FUZZ (clang), and run over the
// seeds in the tree by a plain test in every build, so that they stay compiled and exercised.

namespace orv::fuzz {

// A broken promise: the libFuzzer build aborts (the fuzzer keeps the input), the seed test
// fails the case.
void fail(const char* harness, const std::string& what);

inline void check(bool ok, const char* harness, const char* what) {
  if (!ok) fail(harness, what);
}

inline std::string bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at every LF (a CR before it stays in the line); the last line may be empty.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out(1);
  for (const char c : text) {
    if (c == '\n')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// The harnesses, one a reader.
int controlTextOne(const std::uint8_t* data, std::size_t size);
int answerJudgeOne(const std::uint8_t* data, std::size_t size);
int recordDecodeOne(const std::uint8_t* data, std::size_t size);
int zarReadOne(const std::uint8_t* data, std::size_t size);
int parityMarksOne(const std::uint8_t* data, std::size_t size);
int presetReadOne(const std::uint8_t* data, std::size_t size);
int irLibraryOne(const std::uint8_t* data, std::size_t size);
int irReportOne(const std::uint8_t* data, std::size_t size);
int daliAnswerOne(const std::uint8_t* data, std::size_t size);
int languageDataOne(const std::uint8_t* data, std::size_t size);
int moduleReaderOne(const std::uint8_t* data, std::size_t size);
int addressCheckOne(const std::uint8_t* data, std::size_t size);
int exportTableOne(const std::uint8_t* data, std::size_t size);
int csvCellOne(const std::uint8_t* data, std::size_t size);
int keyAreaOne(const std::uint8_t* data, std::size_t size);
int sceneFileOne(const std::uint8_t* data, std::size_t size);
int datagramRelayOne(const std::uint8_t* data, std::size_t size);
int httpRelayOne(const std::uint8_t* data, std::size_t size);
int journalReadOne(const std::uint8_t* data, std::size_t size);

}  // namespace orv::fuzz

// In the libFuzzer build each harness is an executable of its own with this entry point.
#if defined(ORV_LIBFUZZER)
#define ORV_FUZZ_ENTRY(harness)                                                       \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    return orv::fuzz::harness(data, size);                                            \
  }
#else
#define ORV_FUZZ_ENTRY(harness)
#endif

// Every fuzz harness over the seeds kept in the tree (tests/fuzz/seeds/<harness>/), so that the
// harnesses stay compiled and what they hold the readers to is checked in the normal run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzCheck.h"

namespace orv::fuzz {

void fail(const char* harness, const std::string& what) {
  ADD_FAILURE() << harness << ": " << what;
}

namespace {

namespace fs = std::filesystem;

struct Harness {
  const char* folder;
  int (*one)(const std::uint8_t*, std::size_t);
};

void PrintTo(const Harness& h, std::ostream* os) {
  *os << h.folder;
}

class FuzzSeeds : public ::testing::TestWithParam<Harness> {};

TEST_P(FuzzSeeds, KeepTheirPromises) {
  const Harness& h = GetParam();
  const fs::path dir = fs::path(ORV_FUZZ_SEEDS_DIR) / h.folder;
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(entry.path().filename().string());
    h.one(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++seeds;
  }
  EXPECT_GT(seeds, 0) << dir;
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzSeeds,
                         ::testing::Values(Harness{"control_text", controlTextOne},
                                           Harness{"answer_judge", answerJudgeOne},
                                           Harness{"record_decode", recordDecodeOne},
                                           Harness{"zar_read", zarReadOne}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace orv::fuzz

// Every fuzz harness over the seeds kept in the tree (tests/fuzz/seeds/<harness>/) and the inputs
// that once broke it, so that the harnesses stay compiled and what they hold the readers to is
// checked in the normal run.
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

// The inputs of a harness: its seeds, then every input that once broke it (kept by the fuzz
// runs under tests/fuzz/regressions/<harness>/, a folder that may not exist).
TEST_P(FuzzSeeds, KeepTheirPromises) {
  const Harness& h = GetParam();
  const fs::path seeds = fs::path(ORV_FUZZ_SEEDS_DIR) / h.folder;
  const fs::path regressions = fs::path(ORV_FUZZ_REGRESSIONS_DIR) / h.folder;
  int inputs = 0;
  for (const fs::path& dir : {seeds, regressions}) {
    if (dir == regressions && !fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      SCOPED_TRACE(entry.path().string());
      h.one(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << seeds;
}

INSTANTIATE_TEST_SUITE_P(
    Harnesses, FuzzSeeds,
    ::testing::Values(
        Harness{"control_text", controlTextOne}, Harness{"answer_judge", answerJudgeOne},
        Harness{"record_decode", recordDecodeOne}, Harness{"zar_read", zarReadOne},
        Harness{"parity_marks", parityMarksOne}, Harness{"preset_read", presetReadOne},
        Harness{"ir_library", irLibraryOne}, Harness{"ir_report", irReportOne},
        Harness{"dali_answer", daliAnswerOne}, Harness{"language_data", languageDataOne},
        Harness{"module_reader", moduleReaderOne}, Harness{"address_check", addressCheckOne},
        Harness{"export_table", exportTableOne}, Harness{"key_area", keyAreaOne},
        Harness{"scene_file", sceneFileOne}, Harness{"datagram_relay", datagramRelayOne},
        Harness{"http_relay", httpRelayOne}, Harness{"csv_cell", csvCellOne},
        Harness{"journal_read", journalReadOne}),
    [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace orv::fuzz

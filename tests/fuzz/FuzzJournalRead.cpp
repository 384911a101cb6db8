// The write journal: any bytes read as a journal give entries without a fault; every line is
// either taken or counted as damaged, never both; what was taken writes back as lines that read
// again as the same entries, and a line cut off at the end costs that line alone.
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "journal/WriteJournal.h"

namespace orv::fuzz {

namespace {

bool sameEntries(const std::vector<JournalEntry>& a, const std::vector<JournalEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const JournalEntry& x = a[i];
    const JournalEntry& y = b[i];
    if (x.id != y.id || x.time != y.time || x.connection != y.connection ||
        x.serial != y.serial || x.model != y.model || x.firmware != y.firmware ||
        x.operation != y.operation || x.before != y.before || x.after != y.after)
      return false;
  }
  return true;
}

}  // namespace

int journalReadOne(const std::uint8_t* data, std::size_t size) {
  constexpr const char* kName = "write journal";
  const std::string text = bytes(data, size);
  const JournalContents got = parseJournal(text);
  std::size_t lines = 0;
  for (const std::string& line : splitLines(text)) lines += line.empty() ? 0 : 1;
  check(got.entries.size() + static_cast<std::size_t>(got.damagedLines) <= lines, kName,
        "more entries and damaged lines than lines");
  check(got.error.empty(), kName, "text refused as a whole");

  std::string again;
  for (const JournalEntry& e : got.entries) {
    again += beforeLine(e);
    if (!e.after.empty()) again += afterLine(e.id, e.time, e.after);
  }
  const JournalContents back = parseJournal(again);
  check(back.damagedLines == 0 && sameEntries(back.entries, got.entries), kName,
        "entries do not write back");

  // The last line cut off by a power cut: the entries before it stay.
  if (!again.empty()) {
    const JournalContents cut = parseJournal(again.substr(0, again.size() - 1));
    check(cut.damagedLines == 1, kName, "a cut-off last line was not dropped");
    check(cut.entries.size() + 1 >= got.entries.size(), kName,
          "a cut-off last line cost more than itself");
  }
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(journalReadOne)

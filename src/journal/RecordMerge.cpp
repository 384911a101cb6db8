/*
 * Builds records from the journal. withFieldsOf copies chosen fields of one record into another by
 * the positions recordFields gives, when both share model, length and field layout. installationAt
 * rolls the present records back to a time using the before-records of journal entries, found
 * through firstWriteAfter.
 */
#include "journal/RecordMerge.h"

#include <algorithm>
#include <set>

#include "files/Compare.h"
#include "journal/Rollback.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"

namespace orv {
namespace {

// Length and model are checked first; the field lists must then agree pairwise in name, position
// and width, and std::equal with four iterators also requires equal counts.
bool sameLayout(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || field(a, kModelPos, kModelWidth) != field(b, kModelPos, kModelWidth))
    return false;
  const std::vector<RecordField> fa = recordFields(a);
  const std::vector<RecordField> fb = recordFields(b);
  return std::equal(fa.begin(), fa.end(), fb.begin(), fb.end(),
                    [](const RecordField& x, const RecordField& y) {
                      return x.name == y.name && x.pos == y.pos && x.width == y.width;
                    });
}

std::string serialOfRecord(const std::string& record) {
  return field(record, kSerialPos, kSerialWidth);
}

}  // namespace

std::optional<std::string> withFieldsOf(const std::string& target, const std::string& source,
                                        const std::vector<std::string>& names) {
  const std::set<std::string> chosen(names.begin(), names.end());
  // Without a shared layout it is all or nothing: any difference in a field that is not chosen
  // gives nothing, and otherwise source is taken whole.
  if (!sameLayout(target, source)) {
    for (const FieldDifference& d : compareRecords(target, source))
      if (!chosen.count(d.field)) return std::nullopt;
    return source;
  }
  std::string merged = target;
  std::size_t end = 0;  // just past the layout's last field
  for (const RecordField& f : recordFields(source)) {
    // Positions are 1-based; e.g. pos 5 and width 3 cover indexes 4 to 6 and make end at least 7.
    const auto from = static_cast<std::size_t>(f.pos - 1);
    const auto width = static_cast<std::size_t>(f.width);
    end = std::max(end, from + width);
    if (chosen.count(f.name) && from < source.size())
      merged.replace(from, std::min(width, source.size() - from), source, from, width);
  }
  // "rest" is everything past the end of the last field of the layout.
  if (chosen.count("rest") && end < source.size())
    merged.replace(end, std::string::npos, source, end, std::string::npos);
  return merged;
}

std::vector<std::string> installationAt(const std::vector<JournalEntry>& entries,
                                        std::int64_t time,
                                        const std::vector<std::string>& present) {
  std::vector<std::string> records;
  std::set<std::string> held;
  for (const std::string& record : present) {
    const std::string serial = serialOfRecord(record);
    held.insert(serial);
    // A module written after time takes the before-record of its first such write; one never
    // written after time stays as it is now.
    const std::optional<JournalEntry> later = firstWriteAfter(entries, serial, time);
    records.push_back(later ? later->before : record);
  }
  for (const JournalEntry& e : entries)
    if (e.time > time && held.insert(e.serial).second) records.push_back(e.before);
  return records;
}

}  // namespace orv

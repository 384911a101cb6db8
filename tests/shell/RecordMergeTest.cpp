// Taking chosen fields of one record into another, and the installation as it stood at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/Compare.h"
#include "journal/RecordMerge.h"
#include "RecordFieldEdit.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

using test::withField;

// Names the differing fields in the order compareRecords reports them; the tests compare these
// lists element by element, so that order matters.
std::vector<std::string> fieldsOf(const std::vector<FieldDifference>& differences) {
  std::vector<std::string> names;
  for (const FieldDifference& d : differences) names.push_back(d.field);
  return names;
}

// The source differs from the target in exactly three fields. Each case merges some of them and
// checks that exactly the rest still differ, with the merged record keeping the target's length.
TEST(RecordMergeTest, TakesTheNamedFieldsAndNoOthers) {
  const std::string target = test::demoRecord(test::demo::kRelay);
  const std::string source = withField(
      withField(withField(target, "channel 1 name", "Hall"), "channel 2 name", "Porch"),
      "channel 3 function", "2");
  ASSERT_EQ(fieldsOf(compareRecords(target, source)),
            (std::vector<std::string>{"channel 1 name", "channel 2 name", "channel 3 function"}));
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> stillDiffering;  // from the source, after the merge
  };
  // The order of the requested names does not matter: the second case names channel 3 function
  // before channel 2 name, and only channel 1 name still differs.
  const std::vector<Case> cases = {
      {{"channel 1 name"}, {"channel 2 name", "channel 3 function"}},
      {{"channel 3 function", "channel 2 name"}, {"channel 1 name"}},
      {{"channel 1 name", "channel 2 name", "channel 3 function"}, {}},
      {{}, {"channel 1 name", "channel 2 name", "channel 3 function"}},
      // A name that is no field of the record changes nothing.
      {{"channel 99 name"}, {"channel 1 name", "channel 2 name", "channel 3 function"}},
  };
  for (const Case& c : cases) {
    const auto merged = withFieldsOf(target, source, c.names);
    // Every case must yield a record, even an empty list of names or a name the record lacks.
    ASSERT_TRUE(merged) << c.names.size();
    EXPECT_EQ(merged->size(), target.size());
    EXPECT_EQ(fieldsOf(compareRecords(*merged, source)), c.stillDiffering) << c.names.size();
  }
}

TEST(RecordMergeTest, RecordsThatDoNotLineUpAreTakenWholeOrNotAtAll) {
  const std::string relay = test::demoRecord(test::demo::kRelay);
  // The same serial number over another model's record: only model, firmware, length compare.
  std::string other = test::demoRecord(test::demo::kDimmer2);
  other.replace(0, 5, relay.substr(0, 5));
  const std::vector<std::string> all = fieldsOf(compareRecords(relay, other));
  ASSERT_FALSE(all.empty());
  // Taking every differing field gives back the other record whole. Taking only one gives no
  // value, since the two layouts do not line up field by field.
  EXPECT_EQ(withFieldsOf(relay, other, all).value_or(""), other);
  EXPECT_FALSE(withFieldsOf(relay, other, {all.front()}).has_value());
  // A longer record of the same model: the characters past its layout are "rest".
  const std::string longer = relay + "XYZ";
  const std::vector<std::string> extra = fieldsOf(compareRecords(relay, longer));
  ASSERT_FALSE(extra.empty());
  // With all differing fields named, including the "rest" past the layout, the merge yields the
  // longer record itself.
  EXPECT_EQ(withFieldsOf(relay, longer, extra).value_or(""), longer);
}

// Builds one journal write: the id joins serial and time, so the relay's write at 100 gets the
// relay serial followed by "100".
JournalEntry write(const std::string& serial, std::int64_t time, const std::string& before,
                   const std::string& after) {
  JournalEntry e;
  e.id = serial + std::to_string(time);
  e.time = time;
  e.serial = serial;
  e.before = before;
  e.after = after;
  return e;
}

TEST(RecordMergeTest, TheInstallationAtATimeUndoesEveryLaterWrite) {
  const std::string relay = test::demoRecord(test::demo::kRelay);
  const std::string dimmer = test::demoRecord(test::demo::kDimmer2);
  const std::string ir = test::demoRecord(test::demo::kIr);
  const std::string unit = test::demoRecord(test::demo::kUnit);
  const std::string relay1 = withField(relay, "channel 1 name", "One");
  const std::string relay2 = withField(relay, "channel 1 name", "Two");
  const std::string dimmer1 = withField(dimmer, "channel 1 name", "Dim");
  // The writes are in time order, and present holds the records now on the bus.
  const std::vector<JournalEntry> entries = {
      write(test::demo::kRelay, 100, relay, relay1),
      write(test::demo::kDimmer2, 150, dimmer, dimmer1),
      write(test::demo::kRelay, 200, relay1, relay2),
      // A module no longer on the bus, written last.
      write(test::demo::kUnit, 250, unit, ""),
  };
  const std::vector<std::string> present = {relay2, dimmer1, ir};
  struct Case {
    std::int64_t time;
    std::vector<std::string> expected;
  };
  // At 199 the writes at 200 and 250 are undone: the relay returns to relay1, the before of its
  // write at 200. At 200 a write at exactly that time stays done. At 250 nothing is later, so the
  // unit, absent from present, does not appear.
  const std::vector<Case> cases = {
      {50, {relay, dimmer, ir, unit}},
      {100, {relay1, dimmer, ir, unit}},
      {199, {relay1, dimmer1, ir, unit}},
      {200, {relay2, dimmer1, ir, unit}},
      {250, present},
  };
  // Each expected list holds the present records in their order, with the unit, known only from
  // the journal, after them.
  for (const Case& c : cases) EXPECT_EQ(installationAt(entries, c.time, present), c.expected) << c.time;
}

}  // namespace
}  // namespace orv

// orv-cli's write journal on the in-process bus and the virtual clock: the commands that write
// leave their entries or write nothing, history lists them, rollback puts a module back.
#include "JournalCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BusConnection.h"
#include "CliOptions.h"
#include "Commands.h"
#include "journal/Rollback.h"
#include "journal/WriteJournal.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "scan/DataFolders.h"
#include "support/CliBus.h"
#include "support/DemoRecords.h"

namespace orv::cli {
namespace {

namespace fs = std::filesystem;
namespace demo = test::demo;

// The test's bus as a command gets it.
class TestConnection : public BusConnection {
 public:
  // The connection only holds references, so the clock and transport must outlive it; in the
  // fixture both come from a base, and bases are built before members.
  TestConnection(Clock& clock, Transport& transport) : clock_(clock), transport_(transport) {}
  Clock& clock() override { return clock_; }
  Transport& transport() override { return transport_; }

 private:
  Clock& clock_;
  Transport& transport_;
};

// A start time of the wall clock: entries are a second apart unless a test moves it on.
constexpr std::int64_t kStart = 1'800'000'000;

// Each test gets a fresh simulated bus loaded with the demo installation, a journal in its own
// test folder and a wall clock it steers.
class JournalCommandsTest : public ::testing::Test,
                            protected test::CliBus,
                            protected test::TestFolder {
 protected:
  JournalCommandsTest() {
    bus.load(orv::demoInstallationPath());
    journal.setFolder(journalFolder());
    // Post-increment, so every journal entry takes the current `wall` and moves it on one second:
    // three writes in a row are stamped kStart, kStart + 1 and kStart + 2 unless a test sets
    // `wall` between them.
    journal.setWallClock([this] { return wall++; });
  }

  fs::path journalFolder() const { return folder / "journal"; }

  // orv-cli with these arguments after the connection, as the command table runs them.
  int cli(std::vector<std::string> argv) {
    // Only out and err are cleared, so each call's output is its own; `questions` keeps growing
    // over all calls of a test.
    out.str({});
    err.str({});
    // The connection option goes first; a test's extra options, such as run's "--no-journal",
    // follow it and come before the command.
    argv.insert(argv.begin(), "--simulate");
    std::string error;
    const auto options = parseOptions(argv, error);
    EXPECT_TRUE(options) << error;
    if (!options) return -1;
    // Set on every call from the parsed options, so "--no-journal" on one call does not carry over
    // to the next.
    journal.setEnabled(options->journal);
    // The command's return value is the exit code the tests check: 0 when it succeeded, 1 when a
    // write failed or was held back, 2 for refused input or an unreadable journal.
    return findCommand(options->command)->run({*options, &link, &connection, prompt, out, err});
  }

  // Reads the whole journal file, and also checks that it read without error and that no line was
  // damaged.
  std::vector<JournalEntry> entries() const {
    const JournalContents contents = journal.file().read();
    EXPECT_EQ(contents.error, "");
    EXPECT_EQ(contents.damagedLines, 0);
    return contents.entries;
  }

  // The record as the simulated bus holds it now, so it reflects every write made so far.
  std::string record(const std::string& serial) { return bus.module(serial)->record(); }
  // The module's record with its bank set to `bank`.
  std::string withBank(const std::string& serial, const std::string& bank) {
    std::string changed = record(serial);
    // kBankPos counts from 1: bankIs reads the same character at index kBankPos - 1.
    setField(changed, kBankPos, bank);
    return changed;
  }
  std::vector<std::string> lines() const {
    std::istringstream in(out.str());
    std::vector<std::string> all;
    // getline drops the final newline, so no empty last line is added.
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }

  std::int64_t wall = kStart;
  TestConnection connection{clock, transport};
  CliJournal journal{link, prompt, clock};
};

// A command that changes modules: how it is given, what it changes, and how the change shows.
struct WritingCase {
  const char* name;
  std::vector<std::string> argv;  // "FILE" stands for a file of the changed records
  // Serials in the order their entries must stand in the journal.
  std::vector<std::string> written;
  const char* operation;
  // True once the command's change shows on the bus; it must be false when nothing was written.
  std::function<bool(sim::SimBus&)> changed;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const WritingCase& c, std::ostream* os) {
  *os << c.name;
}

bool bankIs(sim::SimBus& bus, const std::string& serial, char bank) {
  return bus.module(serial)->record()[kBankPos - 1] == bank;
}

const std::vector<WritingCase>& writingCases() {
  // Built once on the first call and shared by every instantiated test.
  static const std::vector<WritingCase> cases = {
      {"Write",
       {"write", "P" + demo::kRelay + "<STX>735"},
       {demo::kRelay},
       "write",
       [](sim::SimBus& bus) { return bankIs(bus, demo::kRelay, '7'); }},
      {"Restore",
       {"restore", "FILE"},
       {demo::kRelay, demo::kDimmer},
       "restore",
       [](sim::SimBus& bus) {
         // Both banks are 9 because run replaces "FILE" with a file of the relay's and dimmer's
         // records set to bank 9.
         return bankIs(bus, demo::kRelay, '9') && bankIs(bus, demo::kDimmer, '9');
       }},
      {"ClockSet",
       {"clock", demo::kUnit, "--set", "01.02.24 10:00:00"},
       {demo::kUnit},
       "clock set",
       [](sim::SimBus& bus) { return bus.clocks().skew(demo::kUnit) != 0; }},
      {"DaliAddressing",
       {"dali", demo::kDali, "address"},
       {demo::kDali},
       "DALI addressing",
       [](sim::SimBus& bus) {
         // Addressing counts as done once the first ballast holds a short address of 0 or more.
         return bus.dali().line(demo::kDali).ballasts()[0].shortAddress >= 0;
       }},
      {"DaliGroups",
       {"dali", demo::kDali, "groups", "5", "+3"},
       {demo::kDali},
       "DALI groups",
       [](sim::SimBus& bus) { return bus.dali().line(demo::kDali).ballasts()[0].groups == 4; }},
  };
  return cases;
}

class WritingCommandTest : public JournalCommandsTest,
                           public ::testing::WithParamInterface<WritingCase> {
 protected:
  WritingCommandTest() {
    // Every case gets the DALI line, not only the DALI ones.
    auto& ballasts = bus.dali().setLine(demo::kDali, 2, 7).ballasts();
    // Only the groups case gives the first ballast short address 5, the address its arguments
    // name.
    if (GetParam().argv.size() > 2 && GetParam().argv[2] == "groups") ballasts[0].shortAddress = 5;
    // Taken before the command runs: the journal's `before` must equal it, and when nothing may be
    // written the bus must still hold it.
    for (const std::string& serial : GetParam().written) before[serial] = record(serial);
  }
  int run(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = extra;
    // Extra options come first; "FILE" is replaced by a new file on each run.
    for (std::string a : GetParam().argv)
      argv.push_back(a == "FILE" ? zar({withBank(demo::kRelay, "9"), withBank(demo::kDimmer, "9")})
                                 : a);
    return cli(argv);
  }
  std::map<std::string, std::string> before;
};

TEST_P(WritingCommandTest, LeavesOneEntryPerModuleWithWhatItHeld) {
  const WritingCase& c = GetParam();
  ASSERT_EQ(run(), 0) << err.str() << questions.str();
  EXPECT_TRUE(c.changed(bus));
  const std::vector<JournalEntry> kept = entries();
  ASSERT_EQ(kept.size(), c.written.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(kept[i].serial);
    EXPECT_EQ(kept[i].serial, c.written[i]);
    EXPECT_EQ(kept[i].operation, c.operation);
    EXPECT_EQ(kept[i].before, before[c.written[i]]);
    // The model is read from the record as it was before the write, not from the bus afterwards.
    EXPECT_EQ(kept[i].model, field(before[c.written[i]], kModelPos, kModelWidth));
    EXPECT_EQ(kept[i].connection, "simulated bus");
  }
  // What restore wrote is known without reading it back.
  if (c.argv[0] == "restore")
    for (const JournalEntry& e : kept) EXPECT_EQ(e.after, record(e.serial));
}

// The journal cannot be written where a file stands in the place of its folder: the command
// writes nothing, tells why and fails.
TEST_P(WritingCommandTest, WritesNothingWhenTheJournalCannotBeWritten) {
  // A file where the journal folder should be, so the folder cannot be created.
  std::ofstream(journalFolder()) << "not a folder";
  // Exit 1 and no change: the journal is written before the modules, and a failed journal write
  // holds the whole command back.
  EXPECT_EQ(run(), 1) << out.str();
  EXPECT_FALSE(GetParam().changed(bus));
  for (const auto& [serial, held] : before) EXPECT_EQ(record(serial), held);
  EXPECT_NE(questions.str().find("write journal could not be written"), std::string::npos)
      << questions.str();
  EXPECT_NE((out.str() + err.str()).find(kHeldBackByJournal), std::string::npos)
      << out.str() << err.str();
}

TEST_P(WritingCommandTest, WritesWithoutTheJournalWhenToldSo) {
  std::ofstream(journalFolder()) << "not a folder";
  EXPECT_EQ(run({"--no-journal"}), 0) << err.str() << questions.str();
  EXPECT_TRUE(GetParam().changed(bus));
  // The file is left in place because, with the journal off, it is never touched.
  EXPECT_TRUE(fs::is_regular_file(journalFolder()));
}

INSTANTIATE_TEST_SUITE_P(Commands, WritingCommandTest, ::testing::ValuesIn(writingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalCommandsTest, HistoryListsTheWritesOldestFirst) {
  ASSERT_EQ(cli({"history"}), 0) << err.str();
  // History of a journal that does not exist yet succeeds with no output.
  EXPECT_EQ(out.str(), "");  // no journal yet: nothing written
  const std::string relay = record(demo::kRelay);
  ASSERT_EQ(cli({"restore", zar({withBank(demo::kRelay, "9")})}), 0) << err.str();
  // The first restore took kStart, so this write is stamped exactly kStart + 3600.
  wall = kStart + 3600;
  ASSERT_EQ(cli({"write", "P" + demo::kDimmer + "<STX>735"}), 0) << err.str();
  wall = kStart + 7200;
  ASSERT_EQ(cli({"restore", zar({relay})}), 0) << err.str();

  // A restore line names the field it changed; a write line says its after was not read back.
  const std::string relayHead = " " + demo::kRelay + " QVR637 restore: bank";
  const std::vector<std::string> all = {
      journalTimeText(kStart) + relayHead,
      journalTimeText(kStart + 3600) + " " + demo::kDimmer + " QVD174 write: (after not read back)",
      journalTimeText(kStart + 7200) + relayHead};
  ASSERT_EQ(cli({"history"}), 0) << err.str();
  EXPECT_EQ(lines(), all);
  ASSERT_EQ(cli({"history", demo::kRelay}), 0) << err.str();
  EXPECT_EQ(lines(), (std::vector<std::string>{all[0], all[2]}));
  // --since is inclusive: the entry stamped exactly kStart + 3600 is listed.
  ASSERT_EQ(cli({"history", "--since", journalTimeText(kStart + 3600)}), 0) << err.str();
  EXPECT_EQ(lines(), (std::vector<std::string>{all[1], all[2]}));
  // One second after the dimmer's only entry leaves nothing to list.
  ASSERT_EQ(cli({"history", demo::kDimmer, "--since", journalTimeText(kStart + 3601)}), 0);
  EXPECT_EQ(out.str(), "");

  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"history", "1023"},
                                                {"history", "--since", "yesterday"},
                                                {"history", "--since", "2026-13-01"}}) {
    // Bad arguments exit 2 before any listing.
    EXPECT_EQ(cli(wrong), 2) << wrong.back();
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(JournalCommandsTest, HistoryOfAJournalThatCannotBeReadFails) {
  // A directory at the journal file's own path makes it unreadable, and rollback fails on it just
  // as history does.
  fs::create_directories(journal.file().path());
  EXPECT_EQ(cli({"history"}), 2);
  EXPECT_NE(err.str().find("cannot read the write journal"), std::string::npos) << err.str();
  EXPECT_EQ(cli({"rollback", demo::kRelay}), 2);
}

// Two restores change the relay's bank (to 9, then 8); rollback puts back the record before the
// last write, the one of a time, and refuses a write the journal does not hold.
TEST_F(JournalCommandsTest, RollbackWritesTheChosenEntry) {
  const std::string original = record(demo::kRelay);
  const std::string nine = withBank(demo::kRelay, "9");
  ASSERT_EQ(cli({"restore", zar({nine})}), 0) << err.str();
  wall = kStart + 3600;
  ASSERT_EQ(cli({"restore", zar({withBank(demo::kRelay, "8")})}), 0) << err.str();
  wall = kStart + 7200;

  // Rollback is stamped kStart + 7200 and writes the last entry's before (bank 9); its own "put
  // back" entry records bank 8 as before and bank 9 as after.
  ASSERT_EQ(cli({"rollback", demo::kRelay}), 0) << out.str() << err.str();
  EXPECT_EQ(out.str(), demo::kRelay + " QVR637 written\n");
  EXPECT_EQ(record(demo::kRelay), nine);
  std::vector<JournalEntry> kept = entries();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[2].operation, "put back");
  EXPECT_EQ(kept[2].before, withBank(demo::kRelay, "8"));
  EXPECT_EQ(kept[2].after, nine);

  // The state at a time before the first write: what the first write found.
  ASSERT_EQ(cli({"rollback", demo::kRelay, "--to", journalTimeText(kStart - 60)}), 0)
      << err.str();
  EXPECT_EQ(record(demo::kRelay), original);
  // The third write from the last is the first restore's, the second the put back's.
  ASSERT_EQ(cli({"rollback", demo::kRelay, "--before", "2"}), 0) << err.str();
  EXPECT_EQ(record(demo::kRelay), withBank(demo::kRelay, "8"));
  ASSERT_EQ(entries().size(), 5u);

  // Cleared so received() shows only what the refused rollbacks sent.
  bus.clearReceived();
  // Each is refused: six entries back when there are five, a module with no entries, and a time
  // that no entry comes after.
  for (const std::vector<std::string>& none :
       {std::vector<std::string>{"rollback", demo::kRelay, "--before", "6"},
        {"rollback", demo::kDimmer},
        {"rollback", demo::kRelay, "--to", journalTimeText(wall + 60)}}) {
    EXPECT_EQ(cli(none), 2) << none.back();
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("the write journal holds"), std::string::npos) << err.str();
  }
  EXPECT_TRUE(bus.received().empty());
  EXPECT_EQ(entries().size(), 5u);
}

TEST_F(JournalCommandsTest, RollbackOfAModuleNotOnTheBusOrOfAForeignRecord) {
  ASSERT_EQ(cli({"restore", zar({withBank(demo::kRelay, "9")})}), 0) << err.str();
  // An entry whose record names another module than the entry: it is not written anywhere.
  JournalEntry foreign;
  foreign.id = "foreign-1";
  // Stamped after the restore, so it is the last entry and a plain rollback picks it.
  foreign.time = wall++;
  foreign.serial = demo::kRelay;
  foreign.model = "QVR637";
  foreign.operation = "write";
  foreign.before = record(demo::kDimmer);
  ASSERT_EQ(journal.file().append(beforeLine(foreign)), "");
  const std::string dimmer = record(demo::kDimmer);
  // Exit 1: the record names the dimmer, so it is written neither to the relay nor to the dimmer.
  ASSERT_EQ(cli({"rollback", demo::kRelay}), 1);
  EXPECT_EQ(out.str(), demo::kRelay + " QVR637 failed: the journal's record is not the module's\n");
  EXPECT_EQ(record(demo::kDimmer), dimmer);

  // Only the dimmer stays on the bus; --before 2 picks the relay's restore entry, and the relay
  // cannot be reached.
  bus.setModules({record(demo::kDimmer)});
  ASSERT_EQ(cli({"rollback", demo::kRelay, "--before", "2"}), 1);
  EXPECT_EQ(out.str(), demo::kRelay + " QVR637 not on the bus\n");
}

// parseOptions alone: positional arguments after the command go into `args`, and every case checks
// whether "--no-journal" turned the journal off.
TEST(JournalOptions, HistoryRollbackAndNoJournal) {
  struct OptionCase {
    std::vector<std::string> argv;
    bool ok;
    std::vector<std::string> args;
  };
  for (const OptionCase& c : {
           OptionCase{{"--simulate", "history"}, true, {}},
           OptionCase{{"--simulate", "history", "10231", "--since", "2026-12-14"}, true, {"10231"}},
           OptionCase{{"--simulate", "history", "10231", "20417"}, false, {}},
           OptionCase{{"--simulate", "rollback", "10231"}, true, {"10231"}},
           OptionCase{{"--simulate", "rollback", "10231", "--before", "3"}, true, {"10231"}},
           OptionCase{{"--simulate", "rollback", "10231", "--before", "0"}, false, {}},
           OptionCase{{"--simulate", "rollback", "10231", "--to", "2026-12-14 05:03"},
                      true,
                      {"10231"}},
           OptionCase{{"--simulate", "rollback", "10231", "--to", "2026-12-14", "--before", "1"},
                      false,
                      {}},
           OptionCase{{"--simulate", "rollback"}, false, {}},
           OptionCase{{"--no-journal", "--simulate", "write", "T"}, true, {"T"}},
       }) {
    std::string error;
    const auto o = parseOptions(c.argv, error);
    ASSERT_EQ(o.has_value(), c.ok) << c.argv.back() << ": " << error;
    if (!o) continue;
    EXPECT_EQ(o->args, c.args);
    // "--no-journal" stands first in the only case that gives it.
    EXPECT_EQ(o->journal, c.argv.front() != "--no-journal");
  }
}

}  // namespace
}  // namespace orv::cli

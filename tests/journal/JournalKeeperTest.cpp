/*
 * Runs JournalKeeper as the write guard of a simulated link and checks that each kind of writing
 * operation leaves one journal entry per module written, holding the module's record from before
 * the write. Operations are named by WriteOperation scopes or by calls such as putBack. The keeper
 * reads a module first when its last read is too old, completes an entry with the record from the
 * next read, and stops writes with a single prompt message when the journal cannot be written or
 * the module cannot be read first. The fixture ties the keeper's wall clock to the simulated
 * clock.
 */
#include "journal/JournalKeeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "controlunit/KeyWrites.h"
#include "controlunit/UnitClock.h"
#include "dali/DaliProcedures.h"
#include "files/Transfer.h"
#include "infrared/IrListWrites.h"
#include "journal/Rollback.h"
#include "link/Frame.h"
#include "records/Download.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#ifndef _WIN32
#include "support/FileSizeLimit.h"
#endif
#include "support/ScratchFolder.h"
#include "support/SimLinkFixture.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
namespace demo = test::demo;
using test::demoRecord;

// The relay with channel 3's name changed.
std::string changedRelay() {
  // The record layout gives the position and width of channel 3's name. Only that field changes,
  // so changedFields is expected to report exactly "channel 3 name".
  std::string r = demoRecord(demo::kRelay);
  const RecordLayout layout = recordLayoutOf(r);
  setField(r, layout.namePos(3), ZAROVNEJ("Journal test", layout.nameWidth));
  return r;
}

std::string withBankMovedOn(std::string record) {
  // The bank character steps one digit on, with 9 wrapping to 0; for example '3' becomes '4'. This
  // gives a record that differs from the demo record in that one place.
  const char c = charAt(record, kBankPos);
  setField(record, kBankPos, std::string(1, c == '9' ? '0' : static_cast<char>(c + 1)));
  return record;
}

class JournalKeeperTest : public test::SimLinkFixture {
 protected:
  JournalKeeperTest() {
    // English texts are chosen so the prompt messages matched below are in English.
    setLanguageOffset(kEnglish);
    folder = test::scratchFolder("orv-journal");
    keeper.setFolder(folder);
    // Wall time is a fixed base plus the simulated clock's milliseconds divided by 1000, so
    // sleeping on the simulated clock ages reads in journal time as well.
    keeper.setWallClock([this] { return 1'800'000'000 + clock.nowMs() / 1000; });
    // Only demo serials resolve to a module, giving the serial, the record's model field and a
    // fixed third value; any other serial has no module.
    keeper.setModuleLookup([](const std::string& serial) -> std::optional<ModuleRef> {
      const auto& all = test::demoRecords();
      const auto it = all.find(serial);
      if (it == all.end()) return std::nullopt;
      return ModuleRef{serial, field(it->second, kModelPos, kModelWidth), "ONL"};
    });
    link.setWriteGuard(&keeper);
  }
  ~JournalKeeperTest() override {
    // The guard is removed here because the keeper member is destroyed right after this body,
    // while the link in the base fixture outlives it and would otherwise keep a pointer to a
    // destroyed keeper.
    link.setWriteGuard(nullptr);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // Every test that reads entries also requires the journal to be readable and free of damaged
  // lines.
  std::vector<JournalEntry> entries() {
    const JournalContents c = keeper.file().read();
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(c.damagedLines, 0);
    return c.entries;
  }
  ModuleRef ref(const std::string& serial) {
    return {serial, field(demoRecord(serial), kModelPos, kModelWidth), "ONL"};
  }
  // The module is read through readModule in the same way a selection in the window reads it. This
  // is the read whose age decides whether the keeper must read again before a write.
  std::string readBack(const std::string& serial) {
    const ModuleRead got = readModule(link, prompt, ref(serial));
    EXPECT_EQ(got.outcome, ReadOutcome::Read) << got.error;
    return got.record;
  }
  // Write frames (module bodies) that reached the bus for the module.
  int writesTo(const std::string& serial) {
    // This counts frames that have "y2" after their first byte, then a command character other
    // than '0', then the module's serial. Frames of nine bytes or fewer are skipped so the
    // compares stay in range. A '0' command is a header read, so reads are not counted.
    int n = 0;
    for (const auto& f : bus.received())
      if (f.bytes.size() > 9 && f.bytes.compare(1, 2, "y2") == 0 && f.bytes[3] != '0' &&
          f.bytes.compare(4, 5, serial) == 0)
        ++n;
    return n;
  }

  fs::path folder;
  JournalKeeper keeper{link, prompt, clock};
};

// Each case uses its own connection name and must find exactly its own entries in the listed
// module order, so no entries from earlier cases may appear in it.
TEST_F(JournalKeeperTest, EachWritingOperationLeavesOneEntryPerModuleWithWhatItHeldBefore) {
  struct Case {
    const char* operation;
    std::vector<std::string> modules;  // the modules it writes
    std::function<void()> run;
  };
  const std::string unit = demoRecord(demo::kUnit);
  const std::vector<Case> cases = {
      {operation::kDownload, {demo::kRelay},
       [&] {
         WriteOperation op(link, operation::kDownload);
         runDownload(link, transferCommands(changedRelay()));
       }},
      {operation::kOnLine, {demo::kDimmer},
       [&] {
         WriteOperation op(link, operation::kOnLine);
         link.LinkWrite(transferCommands(demoRecord(demo::kDimmer))[1]);
       }},
      {operation::kTransfer, {demo::kRelay, demo::kDimmer2},
       [&] {
         WriteOperation op(link, operation::kTransfer);
         for (const std::string& s : {demo::kRelay, demo::kDimmer2}) {
           const std::string r = withBankMovedOn(demoRecord(s));
           ASSERT_EQ(transferModule(link, r).result, TransferResult::Written);
           // op.known receives each module's serial together with the record just transferred to
           // it.
           op.known(s, r);
         }
       }},
      {operation::kKeys, {demo::kUnit},
       [&] {
         WriteOperation op(link, operation::kKeys);
         runDownload(link, controlUnitKeyWrites(unit, std::vector<bool>(24, true)));
       }},
      {operation::kIrList, {demo::kIr},
       [&] {
         WriteOperation op(link, operation::kIrList);
         runDownload(link, irListWrites(demoRecord(demo::kIr), std::vector<bool>(64, true)));
       }},
      {operation::kClockSet, {demo::kUnit},
       [&] {
         WriteOperation op(link, operation::kClockSet);
         // The clock set goes out through LinkQuery and not through LinkWrite, so the case calls
         // op.change to involve the keeper before sending.
         ASSERT_TRUE(op.change(demo::kUnit));
         link.LinkQuery(clockSetCommand(demo::kUnit, ClockTime{26, 12, 14, 5, 3, 12}), true);
       }},
      {operation::kDaliGroups, {demo::kDali},
       [&] {
         bus.dali().setLine(demo::kDali, 2, 7);
         DaliProcedures dali(
             demo::kDali, [&](const std::string& t) { return link.LinkQuery(t, true); }, clock,
             prompt);
         // DaliProcedures also sends through LinkQuery. Its change check calls
         // keeper.beforeChange, so the DALI module is journalled before its groups change.
         dali.setChangeCheck([&] { return keeper.beforeChange(demo::kDali); });
         WriteOperation op(link, operation::kDaliGroups);
         ASSERT_TRUE(dali.setGroupMember(1, 3, true));
         ASSERT_TRUE(dali.setGroupMember(2, 3, true));
       }},
      {operation::kPutBack, {demo::kRelay},
       [&] {
         // No WriteOperation scope is opened here, so putBack alone must give the entry the
         // put-back operation.
         EXPECT_EQ(putBack(link, prompt, ref(demo::kRelay), withBankMovedOn(demoRecord(demo::kRelay)))
                       .result,
                   PutBackResult::Written);
       }},
      {operation::kWrite, {demo::kRelay},
       [&] {
         // Two writes of no operation, the second of them to the same module, are one entry.
         const auto writes = transferCommands(changedRelay());
         link.LinkWrite(writes[0]);
         link.LinkWrite(writes[1]);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // Restoring all demo modules undoes the previous case's writes, so every before-record must
    // equal the plain demo record.
    bus.setModules(test::demoRecordList());
    keeper.setConnection(std::string("case ") + c.operation);
    // Every module written has been read just before, as a selection in the window reads it.
    for (const std::string& s : c.modules) readBack(s);
    // Clearing the received frames after the reads means writesTo counts only frames sent by the
    // case itself.
    bus.clearReceived();
    c.run();
    std::vector<JournalEntry> got = entries();
    ASSERT_EQ(got.size(), c.modules.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const JournalEntry& e = got[i];
      EXPECT_EQ(e.serial, c.modules[i]);
      EXPECT_EQ(e.operation, c.operation);
      EXPECT_EQ(e.before, demoRecord(e.serial));
      EXPECT_EQ(e.model, field(e.before, kModelPos, kModelWidth));
      EXPECT_EQ(e.firmware, firmwareText(charAt(e.before, kFirmwarePos)));
      EXPECT_EQ(e.connection, std::string("case ") + c.operation);
      // Clock set and DALI group writes send no frame that writesTo counts, so they add one here.
      // Every other case must have put at least one write on the bus.
      EXPECT_GT(writesTo(e.serial) + (c.operation == std::string(operation::kClockSet) ||
                                      c.operation == std::string(operation::kDaliGroups)),
                0);
    }
  }
}

TEST_F(JournalKeeperTest, TheReadAfterTheWritesCompletesTheEntryWithTheChangedFields) {
  readBack(demo::kRelay);
  {
    WriteOperation op(link, operation::kDownload);
    runDownload(link, transferCommands(changedRelay()));
  }
  const std::string after = readBack(demo::kRelay);
  EXPECT_EQ(after, changedRelay());
  const std::vector<JournalEntry> got = entries();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].after, after);
  // changedFields compares the entry's before and after records, and only channel 3's name differs
  // between them.
  EXPECT_EQ(changedFields(got[0]), std::vector<std::string>{"channel 3 name"});
  EXPECT_NE(historyLine(got[0]).find(" 10231 QVR637 download: channel 3 name"), std::string::npos)
      << historyLine(got[0]);
  // Put back: the relay holds what it held before the download, and the put back is itself an
  // entry whose before-record is the download's after.
  EXPECT_EQ(putBack(link, prompt, ref(demo::kRelay), got[0].before).result,
            PutBackResult::Written);
  EXPECT_EQ(readBack(demo::kRelay), demoRecord(demo::kRelay));
  const std::vector<JournalEntry> now = entries();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[1].operation, operation::kPutBack);
  EXPECT_EQ(now[1].before, after);
  EXPECT_EQ(now[1].after, demoRecord(demo::kRelay));
}

TEST_F(JournalKeeperTest, AModuleNotReadLatelyIsReadBeforeItIsWritten) {
  // This counts header-query frames for the relay, which is the read the keeper makes before
  // writing.
  const auto headerQueries = [this] {
    int n = 0;
    for (const auto& f : bus.received())
      if (f.bytes == frameModuleBody(headerQuery(demo::kRelay))) ++n;
    return n;
  };
  struct Case {
    const char* what;
    std::int64_t readAgoMs;  // -1: never read
    bool readsFirst;
  };
  // Reads 0 and 9 minutes old are fresh enough to write without a header query; reads 11 minutes
  // old, or no read at all, force one. In all four cases the before-record must still be the demo
  // record.
  for (const Case& c : {Case{"just read", 0, false}, Case{"read 9 minutes ago", 9 * 60000, false},
                        Case{"read 11 minutes ago", 11 * 60000, true},
                        Case{"never read", -1, true}}) {
    SCOPED_TRACE(c.what);
    bus.setModules(test::demoRecordList());
    keeper.setConnection(c.what);
    if (c.readAgoMs >= 0) {
      readBack(demo::kRelay);
      clock.sleepMs(c.readAgoMs);
    }
    bus.clearReceived();
    {
      WriteOperation op(link, operation::kDownload);
      link.LinkWrite(transferCommands(changedRelay())[1]);
    }
    EXPECT_EQ(headerQueries() > 0, c.readsFirst);
    const std::vector<JournalEntry> got = entries();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].before, demoRecord(demo::kRelay));
  }
}

#ifndef _WIN32
TEST_F(JournalKeeperTest, AJournalThatCannotBeWrittenStopsTheWriteAndSaysSoOnce) {
  // This test passes only if all of the following hold: no write is acknowledged, none reaches the
  // bus, one prompt names the journal and the relay, and the file is unchanged.
  readBack(demo::kRelay);
  // The first entry makes the file; the second finds no room.
  {
    WriteOperation op(link, operation::kDownload);
    link.LinkWrite(transferCommands(demoRecord(demo::kRelay))[1]);
  }
  // Reading again lets the keeper complete the first entry before the file's bytes are kept for
  // comparison.
  readBack(demo::kRelay);
  const fs::path path = keeper.file().path();
  std::ifstream in(path, std::ios::binary);
  const std::string before{std::istreambuf_iterator<char>(in), {}};
  bus.clearReceived();
  // Clearing the prompt's texts here means the single-message check counts only this attempt.
  prompt.forget();
  bool anyAcknowledged = false;
  {
    const test::FileSizeLimit full(before.size() + 10);
    WriteOperation op(link, operation::kDownload);
    for (const std::string& w : transferCommands(changedRelay()))
      anyAcknowledged = link.LinkWrite(w) || anyAcknowledged;
  }
  EXPECT_FALSE(anyAcknowledged);
  EXPECT_EQ(writesTo(demo::kRelay), 0);
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_NE(prompt.texts[0].find("The write journal could not be written"), std::string::npos);
  EXPECT_NE(prompt.texts[0].find(demo::kRelay), std::string::npos);
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
  // The transfer tells it as its reason, and writes nothing either.
  {
    // Through transferModule the same refusal must come back as a failure whose reason mentions
    // the write journal.
    const test::FileSizeLimit full(before.size() + 10);
    const TransferOutcome t = transferModule(link, changedRelay());
    EXPECT_EQ(t.result, TransferResult::Failed);
    EXPECT_NE(t.reason.find("write journal"), std::string::npos) << t.reason;
  }
  EXPECT_EQ(writesTo(demo::kRelay), 0);
  // Switched off, the journal holds nothing back.
  keeper.setEnabled(false);
  {
    const test::FileSizeLimit full(before.size() + 10);
    WriteOperation op(link, operation::kDownload);
    EXPECT_TRUE(link.LinkWrite(transferCommands(changedRelay())[1]));
  }
  EXPECT_EQ(writesTo(demo::kRelay), 1);
}
#endif

// The relay is missing from the bus, so the keeper's read before writing gets no answer. Both
// writes must fail, no write reaches the bus and no entry is made. The reason must appear exactly
// once, even though two writes were attempted.
TEST_F(JournalKeeperTest, AModuleThatCannotBeReadFirstIsNotWritten) {
  // On the bus, but the journal has never read it and it does not answer now.
  bus.setModules({demoRecord(demo::kDimmer)});
  prompt.forget();
  {
    WriteOperation op(link, operation::kDownload);
    EXPECT_FALSE(link.LinkWrite(transferCommands(demoRecord(demo::kRelay))[1]));
    EXPECT_FALSE(link.LinkWrite(transferCommands(demoRecord(demo::kRelay))[2]));
  }
  EXPECT_EQ(writesTo(demo::kRelay), 0);
  EXPECT_TRUE(entries().empty());
  // The link asked whether to try the silent module again; the journal told why, once.
  ASSERT_FALSE(prompt.texts.empty());
  EXPECT_EQ(std::count_if(prompt.texts.begin(), prompt.texts.end(),
                          [](const std::string& t) {
                            return t.find("could not be read before the write") !=
                                   std::string::npos;
                          }),
            1);
  EXPECT_NE(prompt.texts.back().find(demo::kRelay), std::string::npos) << prompt.texts.back();
}

}  // namespace
}  // namespace orv

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "journal/WriteJournal.h"
#include "link/Clock.h"
#include "link/Link.h"
#include "link/Prompt.h"
#include "link/WriteGuard.h"
#include "records/ModuleReader.h"

namespace orv {

// A record read this long ago is still taken as what the module holds; an older one is read
// again before the module is written.
inline constexpr std::int64_t kJournalFreshMs = 10 * 60 * 1000;

// The write guard of a program: keeps the journal of the connection's installation. Before the
// first change of each module in an operation, the module's last record (read again when it is
// not fresh) goes into the journal; the next whole read of the module, or the record the
// operation says it left, completes the entry. A module whose record cannot be kept is not
// written: the user is told once per operation why. Installed on the link with setWriteGuard.
class JournalKeeper : public WriteGuard {
 public:
  JournalKeeper(Link& link, Prompt& prompt, Clock& clock);

  // Where journal files are kept (the user's data folder).
  void setFolder(const std::filesystem::path& folder);
  // The journal switched off: nothing is kept and nothing held back.
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  void setMaxBytes(std::uintmax_t bytes) { maxBytes_ = bytes; }
  // How the program reaches the bus now, and so the journal file: what the link's transport
  // tells ("bus" when it tells nothing), unless set here.
  void setConnection(const std::string& connection) { connection_ = connection; }
  std::string connection() const;
  // The module behind a serial number, for reading it before a change (nothing: not known).
  void setModuleLookup(std::function<std::optional<ModuleRef>(const std::string&)> lookup) {
    lookup_ = std::move(lookup);
  }
  // How the user switches the journal off, told after a journal that cannot be written (the
  // window's Options menu unless set).
  void setOffHint(std::function<std::string()> hint) { offHint_ = std::move(hint); }
  // The wall clock of the entries (tests give their own).
  void setWallClock(std::function<std::int64_t()> now) { now_ = std::move(now); }

  // The journal file of the present connection.
  JournalFile file() const;

  void beginOperation(const std::string& name) override;
  void endOperation() override;
  bool beforeChange(const std::string& serial) override;
  void moduleRead(const std::string& serial, const std::string& record) override;
  void recordKnown(const std::string& serial, const std::string& record) override;

 private:
  struct LastRead {
    std::string record;
    std::int64_t atMs = 0;
  };
  struct Waiting {
    std::string id;
    int operation = 0;
  };
  void followConnection();
  void refuse(const std::string& serial, const std::string& text);
  void complete(const std::string& serial, const std::string& record);
  std::optional<std::string> recordBefore(const std::string& serial, std::string& why);

  Link& link_;
  Prompt& prompt_;
  Clock& clock_;
  std::filesystem::path folder_;
  bool enabled_ = true;
  std::uintmax_t maxBytes_ = kJournalDefaultMegabytes * 1024 * 1024;
  std::string connection_;
  std::string lastConnection_;  // the connection the records below were read through
  std::function<std::optional<ModuleRef>(const std::string&)> lookup_;
  std::function<std::int64_t()> now_;
  std::function<std::string()> offHint_;
  std::map<std::string, LastRead> lastRead_;
  std::map<std::string, Waiting> waiting_;  // entries without their after-record yet
  int depth_ = 0;
  int operationNumber_ = 0;  // 0: no operation; writes then join the module's open entry
  int nextOperation_ = 1;
  std::string operationName_;
  std::set<std::string> entered_;  // modules of the present operation with their entry
  std::set<std::string> refused_;  // modules of the present operation held back
  int entryCount_ = 0;
};

}  // namespace orv

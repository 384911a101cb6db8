#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/Clock.h"
#include "link/Link.h"
#include "link/Prompt.h"

namespace orv {

// Timing of the addressing, by name.
inline constexpr int kDaliSearchAddressWaitMs = 25;
inline constexpr int kDaliDeleteAddressesWaitMs = 330;
inline constexpr int kDaliCompareTries = 3;
inline constexpr int kDaliVerifyTries = 3;
inline constexpr int kDaliQueryBallastTries = 3;
// The selection's group query is repeated at most this often before the ballast counts as
// silent.
inline constexpr int kDaliGroupQueryRounds = 3;
inline constexpr std::uint32_t kDaliSearchTop = 0xFFFFFF;
// Queries in a row that needed repeats before the line counts as lost.
inline constexpr int kDaliDisturbedQueries = 3;

// Status texts of the addressing.
inline constexpr const char* kDaliRunningInitialise = "Running INITIALISE";
inline constexpr const char* kDaliFoundSoFar = "Founded ballasts:";
inline constexpr const char* kDaliInitialiseOk = "INITIALISE OK. Founded ballasts:";
inline constexpr const char* kDaliCheckingUnaddressed = "Checking ballasts without address";
inline constexpr const char* kDaliCheckingAddresses = "Checking address of ballasts";
inline constexpr const char* kDaliFoundingError = "Ballasts founding error";
inline constexpr const char* kDaliNoBallasts = "0 Ballasts";
inline constexpr const char* kDaliFoundingStopped = "Ballasts founding stoped";
inline constexpr const char* kDaliBallastsSuffix = " ballasts";
// A line with more ballasts than short addresses: the search stops when they are used up.
inline constexpr const char* kDaliTooManyBallasts =
    "More ballasts than free short addresses found, addressing stopped at short address 63. "
    "The other ballasts have no short address.";
// A ballast that answered neither group query.
inline constexpr const char* kDaliGroupsSilent = "Ballast does not answer the group query";

// How the addressing treats ballasts that already have a short address.
struct DaliAddressing {
  // INITIALISE only ballasts without a short address, keep the others' addresses and give the
  // new ones the lowest free short addresses (one ballast replaced in a working installation).
  bool newOnly = false;
};

// What the procedures tell their surroundings: status texts (the window's caption and the
// main window's status panel), progress (the main window's bar) and every text handed over
// (the log).
struct DaliEvents {
  std::function<void(const std::string&)> status;
  std::function<void(int maximum, int value)> progress;
  std::function<void(const std::string&)> sent;
};

// The DALI procedures of one gateway: the random-address search that gives the ballasts short
// addresses, the scan of short addresses and the group queries. Each step hands a text to
// DaliSend, which puts its frame through the gateway with one query and returns the backward
// frame; the query is the link's (answer required) in the program and in orv-cli, the
// simulated bus's in tests. Questions go to the prompt, waits to the clock.
class DaliProcedures {
 public:
  // Sends a gateway command text and returns the gateway's whole answer ("" without one).
  using Query = std::function<std::string(const std::string& commandText)>;
  // After each query: how the link's last query went (failed: the port closed or the user
  // gave up after the link's repeats; answered or silent only after failed attempts).
  using LineCheck = std::function<QueryReport()>;

  DaliProcedures(std::string serial, Query query, Clock& clock, Prompt& prompt,
                 DaliEvents events = {});

  const std::string& serial() const { return serial_; }
  void setAddressing(const DaliAddressing& addressing) { addressing_ = addressing; }
  const DaliAddressing& addressing() const { return addressing_; }
  // Without a check every query counts as carried and an empty answer as no backward frame.
  void setLineCheck(LineCheck check) { lineCheck_ = std::move(check); }
  // Asked before the ballasts are addressed or a group membership changes (the write journal
  // keeps the gateway's record first): false stops the change before anything is sent.
  void setChangeCheck(std::function<bool()> check) { changeCheck_ = std::move(check); }
  // Why the line was lost during the last procedure ("" when it held), in the link's words:
  // a query failed, or kDaliDisturbedQueries queries in a row were answered only after failed
  // attempts (answers later than the time-out: every step would wait out its repeats, and an
  // answer could not be told from the one to the step before). Once lost, nothing
  // more is sent: the search, the programming and the scan stop where they are, so that no
  // short address is given twice, and the procedure ends as a failed one (-1, no yes, an
  // empty scan, no group mask, no list).
  const std::string& lineLost() const { return lineLost_; }

  // Sends the frame in the text's first four characters; the backward frame ("" none).
  std::string DaliSend(const std::string& text);
  // COMPARE, up to three tries: true as soon as one answer is not empty.
  bool DaliCompare();
  // Sends the search-address bytes that differ between the two values, 25 ms after each.
  void DaliSetSearchAddress(std::uint32_t previous, std::uint32_t next);
  void DaliDeleteShortAddresses();
  bool DaliCheckUnaddressed();
  // Finds and addresses every ballast; the number found, -1 when the user cancelled, the change
  // check said no or the line was lost.
  int DaliAddressAll();
  // "03A010203": the number of short addresses answering, "A" when they are 1..n without gap
  // and 0 is free ("N" otherwise), the addresses in two digits each; "" when the line was lost.
  std::string DaliScanAddresses();
  // The check-and-address flow of the window (steps 2 to 4): the short addresses to list, or
  // nothing when the flow ended without a list.
  std::optional<std::vector<int>> DaliConfigure(bool full);

  // The group mask of short address n; nothing when the ballast stayed silent.
  std::optional<int> readGroups(int n);
  // ADD TO GROUP or REMOVE FROM GROUP, sent twice as a configuration command must be; false
  // when the change check said no and nothing was sent.
  bool setGroupMember(int n, int groupIndex, bool member);

  // Exchanges with the gateway so far.
  int exchanges() const { return exchanges_; }
  // The short addresses the last addressing gave, in the order found.
  const std::vector<int>& assigned() const { return assigned_; }
  // The number of addressed ballasts the last addressing leaves on the line (with newOnly the
  // kept ones too).
  int expectedTotal() const { return expectedTotal_; }

 private:
  enum class Programmed { Done, Restart, Cancelled };

  void status(const std::string& text);
  void progress(int maximum, int value);
  std::uint32_t findLowest(std::uint32_t& low, std::uint32_t cur);
  Programmed program(int shortAddress);
  // Which short addresses 0 to 63 answer QUERY BALLAST.
  std::vector<bool> answeringAddresses(bool withProgress);
  // Held by every procedure: the outermost starts afresh on a line that may have come back.
  struct Procedure {
    explicit Procedure(DaliProcedures& d) : d_(d) {
      if (d_.depth_++ == 0) {
        d_.lineLost_.clear();
        d_.disturbed_ = 0;
      }
    }
    ~Procedure() { --d_.depth_; }
    Procedure(const Procedure&) = delete;
    Procedure& operator=(const Procedure&) = delete;
    DaliProcedures& d_;
  };
  bool lost() const { return !lineLost_.empty(); }

  std::string serial_;
  Query query_;
  Clock& clock_;
  Prompt& prompt_;
  DaliEvents events_;
  DaliAddressing addressing_;
  int exchanges_ = 0;
  std::uint32_t cur_ = kDaliSearchTop;  // the search address last sent
  std::vector<int> assigned_;
  int expectedTotal_ = 0;
  LineCheck lineCheck_;
  std::function<bool()> changeCheck_;
  std::string lineLost_;
  int depth_ = 0;
  int disturbed_ = 0;  // queries in a row answered only after failed attempts  // procedures
                       // running, so that only the outermost starts afresh
};

}  // namespace orv

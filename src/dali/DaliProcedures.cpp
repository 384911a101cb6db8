/*
 * Runs the DALI commissioning procedures through the gateway. These are the check for unaddressed
 * ballasts, addressing all or only new ballasts by a binary search of their random addresses, the
 * scan of answering short addresses, the full configure sequence, and reading or changing group
 * membership. Each frame goes through `DaliSend`, which counts exchanges, polls the line check and
 * latches `lineLost_`; the procedures test `lost()` after their steps. `cur_` holds the search
 * address last set, so `DaliSetSearchAddress` sends only the bytes that change. Questions go to
 * `prompt_`; status and progress go to optional callbacks.
 */
#include "dali/DaliProcedures.h"

#include <utility>

#include "dali/DaliGateway.h"
#include "text/Texts.h"

namespace orv {
namespace {

constexpr std::uint32_t kSearchSpan = 0x1000000;  // one above the highest random address
constexpr std::uint32_t kWideSearch = 0x20001;    // from this width on only the high byte moves
constexpr std::uint32_t kNarrowSearch = 512;      // up to this width every bit moves
constexpr int kProgressSteps = 256;
constexpr std::uint32_t kProgressDivisor = 65535;

std::string twoDigits(int n) {
  // Keeps the last two decimal digits: 7 gives "07" and 123 gives "23".
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

}  // namespace

DaliProcedures::DaliProcedures(std::string serial, Query query, Clock& clock, Prompt& prompt,
                               DaliEvents events)
    : serial_(std::move(serial)),
      query_(std::move(query)),
      clock_(clock),
      prompt_(prompt),
      events_(std::move(events)) {}

void DaliProcedures::status(const std::string& text) {
  // Without a callback, status and progress are dropped.
  if (events_.status) events_.status(text);
}

void DaliProcedures::progress(int maximum, int value) {
  if (events_.progress) events_.progress(maximum, value);
}

std::string DaliProcedures::DaliSend(const std::string& text) {
  // Once the line is lost, nothing more is sent and every answer is empty.
  if (lost()) return {};
  if (events_.sent) events_.sent(text);
  const auto frame = daliFrameOf(text);
  // A text whose first four characters are not hexadecimal is still logged, but it is never sent.
  if (!frame) return {};
  ++exchanges_;
  const std::string answer = query_(daliGatewayCommand(serial_, *frame));
  if (lineCheck_) {
    const QueryReport r = lineCheck_();
    // Reports with failures count up in `disturbed_`, and a clean report resets the count to 0.
    // The line is latched lost on a failed outcome or after `kDaliDisturbedQueries` disturbed
    // reports in a row.
    disturbed_ = r.failures > 0 ? disturbed_ + 1 : 0;
    if (r.outcome == QueryOutcome::Failed || disturbed_ >= kDaliDisturbedQueries)
      lineLost_ = r.error.empty() ? std::string(kDaliFoundingError) : r.error;
  }
  // An empty result means no backward frame came, and callers treat it as "no".
  return daliBackwardFrame(answer);
}

bool DaliProcedures::DaliCompare() {
  // Any backward frame within the tries counts as "yes"; only silence on every try gives "no".
  for (int i = 0; i < kDaliCompareTries; ++i)
    if (!DaliSend(daliText::compare()).empty()) return true;
  return false;
}

void DaliProcedures::DaliSetSearchAddress(std::uint32_t previous, std::uint32_t next) {
  for (int which = 0; which < 3; ++which) {
    const int shift = 16 - 8 * which;
    // which = 0, 1 and 2 take the high, middle and low byte (shifts 16, 8 and 0). Moving from
    // 0x12FFFF to 0x13FFFF sends only the high byte 0x13.
    const int byte = static_cast<int>((next >> shift) & 0xFF);
    if (byte == static_cast<int>((previous >> shift) & 0xFF)) continue;
    DaliSend(daliText::searchAddress(which, byte));
    clock_.sleepMs(kDaliSearchAddressWaitMs);
  }
  // `cur_` is updated even when no byte had to be sent.
  cur_ = next;
}

void DaliProcedures::DaliDeleteShortAddresses() {
  DaliSend(daliText::dataTransferNoAddress());
  DaliSend(daliText::storeDtrAsShortAddress());
  DaliSend(daliText::storeDtrAsShortAddress());
  clock_.sleepMs(kDaliDeleteAddressesWaitMs);
}

bool DaliProcedures::DaliCheckUnaddressed() {
  // The answer is true when some ballast still answers COMPARE at the top search address after the
  // unaddressed-only initialise. TERMINATE is sent either way.
  const Procedure procedure(*this);
  status(kDaliCheckingUnaddressed);
  DaliSend(daliText::initialiseUnaddressed());
  DaliSend(daliText::initialiseUnaddressed());
  DaliSend(daliText::randomise());
  DaliSend(daliText::randomise());
  DaliSetSearchAddress(0, kDaliSearchTop);
  const bool any = DaliCompare();
  DaliSend(daliText::terminate());
  return any && !lost();
}

// The lowest random address still answering, by a search that narrows the high byte first
// (middle and low bytes held at FF), then the middle byte, then every bit, so that most steps
// change one byte of the search address. `low` is an address known to be below every ballast
// still in the search; it is kept for the next ballast.
std::uint32_t DaliProcedures::findLowest(std::uint32_t& low, std::uint32_t cur) {
  std::uint32_t high = kSearchSpan;
  for (;;) {
    const std::uint32_t width = high - low;
    std::uint32_t mask = 0xFFFF00;
    std::uint32_t fill = 0xFF;
    if (width >= kWideSearch) {
      mask = 0xFF0000;
      fill = 0xFFFF;
    } else if (width <= kNarrowSearch) {
      mask = 0xFFFFFF;
      fill = 0;
    }
    // The first probe is 0 + 0x1000001/2 = 0x800000, masked to 0x800000, plus fill 0xFFFF, which
    // gives 0x80FFFF.
    const std::uint32_t next = fill + (mask & (low + (high - low + 1) / 2));
    // A repeated probe means the interval can narrow no further.
    if (next == cur) break;
    DaliSetSearchAddress(cur, next);
    cur = next;
    const bool yes = DaliCompare();
    if (lost()) return cur;
    // "Yes" means some ballast lies at or below `cur`, so `high` drops to it. "No" means every
    // ballast lies above, so `low` rises to it.
    if (yes) {
      if (high == cur) break;
      high = cur;
    } else {
      if (low == cur) break;
      low = cur;
    }
  }
  // The search cannot tell 0 from 1 (low never drops below 0): the probe at 0 does.
  if (cur == 1) {
    DaliSetSearchAddress(1, 0);
    cur = 0;
    if (!DaliCompare()) {
      DaliSetSearchAddress(0, 1);
      cur = 1;
    }
  }
  return cur;
}

DaliProcedures::Programmed DaliProcedures::program(int shortAddress) {
  for (;;) {
    DaliSend(daliText::programShortAddress(shortAddress));
    // One answer to the verify command is enough. A "Yes" to the question programs the same
    // address again.
    for (int i = 0; i < kDaliVerifyTries; ++i)
      if (!DaliSend(daliText::verifyShortAddress(shortAddress)).empty()) return Programmed::Done;
    // Not a ballast refusing its address but a line that carries nothing: no question.
    if (lost()) return Programmed::Cancelled;
    switch (prompt_.ask(RE(178), Buttons::YesNoCancel)) {
      case Answer::Yes:
        continue;
      case Answer::No:
        return Programmed::Restart;
      default:
        return Programmed::Cancelled;
    }
  }
}

int DaliProcedures::DaliAddressAll() {
  // The result is the number of ballasts found. It is -1 when the change check refuses, the user
  // cancels or the line is lost.
  if (changeCheck_ && !changeCheck_()) return -1;
  const Procedure procedure(*this);
  for (;;) {
    status(kDaliRunningInitialise);
    progress(kProgressSteps, 0);
    assigned_.clear();
    // The short addresses the search may give, lowest first.
    std::vector<int> free;
    int kept = 0;
    // In new-only mode, addresses that already answer are kept, and the rest from 1 upward are
    // free. Short address 0 is never given.
    if (addressing_.newOnly) {
      const std::vector<bool> answering = answeringAddresses(false);
      for (int n = 1; n <= kDaliMaxShortAddress; ++n) {
        if (answering[n])
          ++kept;
        else
          free.push_back(n);
      }
    } else {
      if (prompt_.ask(RE(177), Buttons::YesNo) == Answer::Yes) DaliDeleteShortAddresses();
      for (int n = 1; n <= kDaliMaxShortAddress; ++n) free.push_back(n);
    }
    const std::string initialise =
        addressing_.newOnly ? daliText::initialiseUnaddressed() : daliText::initialiseAll();
    DaliSend(initialise);
    DaliSend(initialise);
    DaliSend(daliText::randomise());
    DaliSend(daliText::randomise());
    DaliSetSearchAddress(0, kDaliSearchTop);
    bool any = DaliCompare();
    int found = 0;
    std::uint32_t low = 0;
    bool restart = false;
    while (any) {
      // With more ballasts than free addresses the search stops, and the ones already found stay
      // counted.
      if (found == static_cast<int>(free.size())) {
        prompt_.message(kDaliTooManyBallasts);
        break;
      }
      // `low` stays valid for the next ballast, because every ballast still in the search lies
      // above the one just found.
      cur_ = findLowest(low, cur_);
      if (lost()) break;
      // Dividing by 65535 maps search addresses below 0x1000000 onto 0 to 256.
      progress(kProgressSteps, static_cast<int>(cur_ / kProgressDivisor));
      ++found;
      status(kDaliFoundSoFar + std::to_string(found));
      const int shortAddress = free[found - 1];
      const Programmed p = program(shortAddress);
      if (p == Programmed::Cancelled) {
        if (lost()) status(kDaliFoundingError);
        progress(kProgressSteps, 0);
        return -1;
      }
      if (p == Programmed::Restart) {
        restart = true;
        break;
      }
      assigned_.push_back(shortAddress);
      // WITHDRAW takes the programmed ballast out of later compares. The search then returns to
      // the top to ask whether any ballast remains.
      DaliSend(daliText::withdraw());
      DaliSetSearchAddress(cur_, kDaliSearchTop);
      any = DaliCompare();
    }
    if (lost()) {
      // Whatever was programmed keeps its address; the ballast being searched got none.
      status(kDaliFoundingError);
      progress(kProgressSteps, 0);
      return -1;
    }
    // A restart runs the whole round again, from the cleared assignments through the initialise.
    if (restart) continue;
    // `DaliConfigure` uses `expectedTotal_` as the expected count in new-only mode.
    expectedTotal_ = kept + found;
    status(kDaliInitialiseOk + std::to_string(found));
    progress(kProgressSteps, 0);
    return found;
  }
}

std::vector<bool> DaliProcedures::answeringAddresses(bool withProgress) {
  std::vector<bool> answering(kDaliMaxShortAddress + 1, false);
  for (int n = 0; n <= kDaliMaxShortAddress && !lost(); ++n) {
    for (int i = 0; i < kDaliQueryBallastTries && !answering[n]; ++i)
      answering[n] = daliBackwardByte(DaliSend(daliText::queryBallast(n))) == kDaliYes;
    if (withProgress) progress(kDaliMaxShortAddress, n);
  }
  return answering;
}

std::string DaliProcedures::DaliScanAddresses() {
  const Procedure procedure(*this);
  status(kDaliCheckingAddresses);
  progress(kDaliMaxShortAddress, 0);
  const std::vector<bool> answering = answeringAddresses(true);
  if (lost()) {
    status(kDaliFoundingError);
    progress(kDaliMaxShortAddress, 0);
    return {};
  }
  int count = 0;
  bool gap = false;
  // Example: with addresses 1, 2 and 4 answering, the result is "03N010204". With none answering,
  // it is "00A".
  bool continuous = !answering[0];  // short address 0 must be free
  std::string list;
  for (int n = 1; n <= kDaliMaxShortAddress; ++n) {
    if (answering[n]) {
      list += twoDigits(n);
      ++count;
      if (gap) continuous = false;
    } else {
      gap = true;
    }
  }
  progress(kDaliMaxShortAddress, 0);
  return twoDigits(count) + (continuous ? "A" : "N") + list;
}

std::optional<std::vector<int>> DaliProcedures::DaliConfigure(bool full) {
  const Procedure procedure(*this);
  int n = 0;
  for (;;) {  // step 2: addressing when full
    if (full) {
      n = DaliAddressAll();
      if (n == -1) {
        status(kDaliFoundingError);
        return std::nullopt;
      }
      if (n == 0) {
        prompt_.message(RE(179));
        status(kDaliNoBallasts);
        return std::nullopt;
      }
    }
    // Step 3: ballasts left without an address.
    const bool unaddressed = DaliCheckUnaddressed();
    if (lost()) {
      status(kDaliFoundingError);
      return std::nullopt;
    }
    if (unaddressed) {
      if (prompt_.ask(RE(203), Buttons::YesNo) == Answer::Yes) {
        full = true;
        continue;
      }
      status(kDaliFoundingStopped);
      return std::nullopt;
    }
    // Step 4: the scan, again while the user asks for it.
    const int expected = addressing_.newOnly ? expectedTotal_ : n;
    bool readdress = false;
    std::string s;
    for (;;) {
      s = DaliScanAddresses();
      if (lost()) return std::nullopt;
      const int m = std::stoi(s.substr(0, 2));
      int question = 0;
      const char* endStatus = nullptr;
      // A count that differs after addressing is asked about first, then no ballasts at all, then
      // gaps.
      if (full && m != expected) {
        question = 211;
        endStatus = kDaliFoundingError;
      } else if (m == 0) {
        question = 204;
        endStatus = kDaliNoBallasts;
      } else if (s[2] == 'N') {
        question = 209;
      }
      if (!question) break;
      // "Yes" repeats the scan. Otherwise the user is asked whether to address again, which loops
      // back with `full` set.
      if (prompt_.ask(RE(question), Buttons::YesNo) == Answer::Yes) continue;
      if (prompt_.ask(RE(210), Buttons::YesNo) == Answer::Yes) {
        readdress = true;
        break;
      }
      if (!endStatus) break;  // gaps accepted: the ballasts are listed as they are
      status(endStatus);
      return std::nullopt;
    }
    if (readdress) {
      full = true;
      continue;
    }
    std::vector<int> addresses;
    // Two-digit addresses are read from index 3, so "03N010204" gives 1, 2 and 4.
    for (std::size_t i = 3; i + 1 < s.size(); i += 2)
      addresses.push_back(std::stoi(s.substr(i, 2)));
    return addresses;
  }
}

std::optional<int> DaliProcedures::readGroups(int n) {
  const Procedure procedure(*this);
  for (int round = 0; round < kDaliGroupQueryRounds && !lost(); ++round) {
    const std::string high = DaliSend(daliText::queryGroups8to15(n));
    const std::string low = DaliSend(daliText::queryGroups0to7(n));
    // Both answers must together come to four characters; otherwise the pair of queries is
    // repeated, up to `kDaliGroupQueryRounds` rounds.
    if (high.size() + low.size() == 4) return daliGroupMask(high, low);
  }
  return std::nullopt;
}

bool DaliProcedures::setGroupMember(int n, int groupIndex, bool member) {
  // The result is false only when the change check refuses. The command goes out twice, and its
  // answers are not read.
  if (changeCheck_ && !changeCheck_()) return false;
  const std::string text = daliText::groupMembership(n, groupIndex, member);
  DaliSend(text);
  DaliSend(text);
  return true;
}

}  // namespace orv

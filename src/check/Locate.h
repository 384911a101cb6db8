#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tree/DeviceTree.h"

namespace orv {

// Texts of the search, by number.
inline constexpr int kLocateScanningText = 83;
inline constexpr int kLocateStartText = 84;
inline constexpr int kLocatePressText = 85;
inline constexpr int kLocateTestingText = 86;
inline constexpr int kLocateRefusedText = 88;
inline constexpr int kLocateNothingText = 95;

// The test button as a module reports it in a bus-level answer (character 10 is the state).
// "?d": bit 1 of the state character.
bool relayTestPressed(const std::string& answer);
// "?f": characters 10 and 11 are the level in percent, so a decimal digit there is a level and
// never a press; the button shows as a state character that is no digit, with bit 0 or 1 set.
bool levelTestPressed(const std::string& answer);

// One channel the search asks about.
struct LocatePoll {
  int node = 0;        // tree index
  int channel = 0;     // from 1
  bool relay = false;  // "?d" for a relay channel, "?f" for a level channel
  std::string query;   // the link's query text: "JINA?d" or "JINA?f", bank, address, STX
};

// The channels of a node that the search polls: relay channels by "?d", the dimmer family, DALI
// groups and the amplifier by "?f", each on its bank and two-digit address; channels that take
// no address (00, switched off) and modules of other kinds are not polled.
std::vector<LocatePoll> locatePolls(const TreeNode& node, int index);

// A node the search visits: a module of the bus view present on the bus.
bool locateVisits(const TreeNode& node);

// The information text from the second pass on: the pass time and the node being tested.
std::string locatePassText(int passSeconds, const std::string& nodeText);

// The search itself as steps without I/O: it says what to ask next and is told the answer.
// Passes over the tree run until a channel's test button shows pressed, or end when a whole pass
// found nothing to poll.
class LocateSearch {
 public:
  enum class StepKind { Poll, Found, NothingToPoll };
  struct Step {
    StepKind kind = StepKind::Poll;
    LocatePoll poll;   // Poll: what to ask; Found: the pressed channel
    std::string text;  // the information text to show now; empty: keep the one shown
  };

  LocateSearch(const DeviceTree& tree, std::int64_t startMs);

  Step next(std::int64_t nowMs);
  // The answer to the poll last returned ("" when none came).
  void answer(const std::string& answer);

  int pass() const { return pass_; }
  // The pass time shown from the second pass on (seconds part of the first pass plus 1).
  int passSeconds() const { return passSeconds_; }

 private:
  const DeviceTree& tree_;
  std::int64_t startMs_;
  int pass_ = 1;
  int node_ = 0;
  bool polledInPass_ = false;
  int passSeconds_ = 0;
  std::vector<LocatePoll> polls_;
  std::size_t nextPoll_ = 0;
  LocatePoll asked_;
  bool found_ = false;
  std::string text_;
};

// Refused: the address check found conflicts (text 88); NothingToPoll: text 95.
enum class LocateOutcome { Found, NothingToPoll, Stopped, Refused };

struct LocateResult {
  LocateOutcome outcome = LocateOutcome::Stopped;
  LocatePoll pressed;  // with Found
  int passes = 0;
};

// What the search needs from its host.
struct LocateHooks {
  // `LinkQuery` with the answer required.
  std::function<std::string(const std::string& text)> query;
  // The information text `PopisUvod`.
  std::function<void(const std::string& text)> showText;
  // Lets pending events run (the window stays usable; STOP is clicked there).
  std::function<void()> letEventsRun;
  // STOP, Escape or a time-out: looked at before every node and every poll.
  std::function<bool()> stopRequested;
  std::function<std::int64_t()> nowMs;
};

// Runs the search over the tree: refused when two channels share a bank and address (a press
// could not be told apart), else shows texts 83 and 84 and polls pass after pass. The texts of
// the refusal (88) and of nothing polled (95) are left to the caller.
LocateResult runLocate(const DeviceTree& tree, const LocateHooks& hooks);

}  // namespace orv

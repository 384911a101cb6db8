/*
 * Finds the module whose test button is pressed by polling every addressed channel of present bus
 * modules, pass after pass, until an answer shows a test bit. LocateSearch is a step machine: next
 * returns the next poll or the end of the search, the caller sends the query and passes the reply
 * to answer, and a reply with the bit makes the following next return Found. runLocate drives it
 * through hooks and refuses to start while the address check counts conflicts.
 */
#include "Locate.h"

#include "AddressCheck.h"
#include "link/Frame.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"

namespace orv {
namespace {

constexpr int kRelayTestBit = 2;
constexpr int kLevelTestBits = 1 | 2;
constexpr int kSecondsPerMinute = 60;
constexpr int kMsPerSecond = 1000;

// The state position counts from 1; hasState must hold first.
int stateCode(const std::string& answer) {
  return static_cast<unsigned char>(answer[kBusAnswerStatePos - 1]);
}

bool hasState(const std::string& answer) {
  return static_cast<int>(answer.size()) >= kBusAnswerStatePos;
}

}  // namespace

bool relayTestPressed(const std::string& answer) {
  return hasState(answer) && (stateCode(answer) & kRelayTestBit) != 0;
}

bool levelTestPressed(const std::string& answer) {
  if (!hasState(answer)) return false;
  const int c = stateCode(answer);
  const bool digit = c >= '0' && c <= '9';
  // A digit in the state position means no test is pressed; otherwise bit 0 or 1 tells.
  return !digit && (c & kLevelTestBits) != 0;
}

bool locateVisits(const TreeNode& node) {
  return presentModulePicture(node.picture) && nodeKindOf(node.tag) == NodeKind::BusModule;
}

std::vector<LocatePoll> locatePolls(const TreeNode& node, int index) {
  std::vector<LocatePoll> polls;
  const std::string record = node.record();
  const StatePoll poll = familyTraits(field(record, kModelPos, kModelWidth)).poll;
  if (poll == StatePoll::None) return polls;
  const bool relay = poll == StatePoll::Relay;
  for (const RecordChannel& channel : recordChannels(record)) {
    // Channels that are off or damaged are never polled.
    if (channel.damaged || channel.value() == 0) continue;
    LocatePoll p;
    p.node = index;
    p.channel = channel.number;
    p.relay = relay;
    // A relay channel in bank 3 at address "12" asks "JINA?d312" followed by STX; level channels
    // use 'f'.
    p.query = std::string("JINA?") + (relay ? "d" : "f") + std::to_string(channel.bank) +
              channel.address + STX;
    polls.push_back(p);
  }
  return polls;
}

std::string locatePassText(int passSeconds, const std::string& nodeText) {
  return RE(kLocatePressText) + std::to_string(passSeconds) + " sec." + "\r" +
         RE(kLocateTestingText) + nodeText;
}

LocateSearch::LocateSearch(const DeviceTree& tree, std::int64_t startMs)
    : tree_(tree), startMs_(startMs) {}

LocateSearch::Step LocateSearch::next(std::int64_t nowMs) {
  // Once found, every later call repeats Found with the last poll.
  if (found_) return {StepKind::Found, asked_, {}};
  for (;;) {
    if (nextPoll_ < polls_.size()) {
      asked_ = polls_[nextPoll_++];
      polledInPass_ = true;
      // A node's text rides on its first poll only and is cleared after it.
      Step step{StepKind::Poll, asked_, text_};
      text_.clear();
      return step;
    }
    ++node_;
    if (node_ > tree_.count()) {
      // The end of a pass.
      if (pass_ == 1)
        passSeconds_ = static_cast<int>((nowMs - startMs_) / kMsPerSecond % kSecondsPerMinute) + 1;
      // A whole pass without one poll ends the search, since further passes would find nothing
      // either.
      if (!polledInPass_) return {StepKind::NothingToPoll, {}, {}};
      ++pass_;
      node_ = 0;
      polledInPass_ = false;
      continue;
    }
    const TreeNode& node = tree_.node(node_);
    if (!locateVisits(node)) continue;
    if (pass_ >= 2) text_ = locatePassText(passSeconds_, node.text);
    polls_ = locatePolls(node, node_);
    nextPoll_ = 0;
  }
}

void LocateSearch::answer(const std::string& answer) {
  found_ = asked_.relay ? relayTestPressed(answer) : levelTestPressed(answer);
}

LocateResult runLocate(const DeviceTree& tree, const LocateHooks& hooks) {
  LocateResult result;
  if (KontrolAdr(tree).conflicts > 0) {
    result.outcome = LocateOutcome::Refused;
    return result;
  }
  hooks.showText(RE(kLocateScanningText));
  hooks.showText(RE(kLocateStartText));
  LocateSearch search(tree, hooks.nowMs());
  for (;;) {
    // Events run and the stop request is checked before each step, so the search can be stopped
    // between any two polls.
    hooks.letEventsRun();
    result.passes = search.pass();
    if (hooks.stopRequested()) {
      result.outcome = LocateOutcome::Stopped;
      return result;
    }
    const LocateSearch::Step step = search.next(hooks.nowMs());
    if (!step.text.empty()) hooks.showText(step.text);
    switch (step.kind) {
      case LocateSearch::StepKind::Poll:
        search.answer(hooks.query(step.poll.query));
        break;
      case LocateSearch::StepKind::Found:
        result.outcome = LocateOutcome::Found;
        result.pressed = step.poll;
        return result;
      case LocateSearch::StepKind::NothingToPoll:
        result.outcome = LocateOutcome::NothingToPoll;
        return result;
    }
  }
}

}  // namespace orv

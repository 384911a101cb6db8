/*
 * Drives the rewrite-mode hand-off as a state machine without I/O. The constructor picks the first
 * action from the module's kind letter, next() advances the actions that have no outcome, and
 * answer, runProgram, programFound and programChosen take the runner's reports, each ignored
 * unless the sequence stands at its own step. code_ selects the rewrite code the request carries
 * and moves on after every unacknowledged answer.
 */
#include "firmware/RewriteMode.h"

namespace orv {

std::string limitBurnProgramPath(const std::string& path) {
  // Shorter paths stay whole; a 300-character path keeps its first 260.
  return path.substr(0, kBurnProgramPathLimit);
}

HandOffSequence::HandOffSequence(char kindLetter, std::string serial)
    : serial_(std::move(serial)),
      action_(kindLetter == kRewriteKind ? HandOffAction::StopRefresh
                                         : HandOffAction::ShowNotSupported) {}

int HandOffSequence::text() const {
  switch (action_) {
    case HandOffAction::ShowNotSupported:
      return kTextNotSupported;
    case HandOffAction::ShowSwitchFailed:
      return kTextSwitchFailed;
    case HandOffAction::AskRunProgram:
      return kTextRunBurnProgram;
    default:
      return 0;
  }
}

void HandOffSequence::next() {
  switch (action_) {
    case HandOffAction::StopRefresh:
      action_ = HandOffAction::SendRequest;
      // The request always starts with the first rewrite code.
      code_ = 0;
      break;
    case HandOffAction::StoreProgramPath:
      action_ = HandOffAction::HideWindowClosePort;
      break;
    case HandOffAction::HideWindowClosePort:
      action_ = HandOffAction::RunProgram;
      break;
    case HandOffAction::RunProgram:
      action_ = HandOffAction::ReopenPortShowWindow;
      break;
    case HandOffAction::ReopenPortShowWindow:
      action_ = HandOffAction::Reload;
      break;
    case HandOffAction::Reload:
      action_ = HandOffAction::RestartRefresh;
      break;
    case HandOffAction::ShowNotSupported:
    case HandOffAction::ShowSwitchFailed:
    case HandOffAction::EndProgram:
    case HandOffAction::RestartRefresh:
      action_ = HandOffAction::Finished;
      break;
    // SendRequest, AskRunProgram, ReadProgramPath and ChooseProgram move only through their
    // reports, and Finished stays Finished.
    default:
      break;  // a step that waits for its report
  }
}

void HandOffSequence::answer(const std::string& answer) {
  if (action_ != HandOffAction::SendRequest) return;
  // Each rejected answer tries the next code; with three codes, 0, 1 and 2 are tried before the
  // switch-failed message.
  if (rewriteAcknowledged(answer, serial_, code_))
    action_ = HandOffAction::AskRunProgram;
  else if (code_ + 1 < static_cast<int>(kRewriteCodes.size()))
    ++code_;
  else
    action_ = HandOffAction::ShowSwitchFailed;
}

void HandOffSequence::runProgram(bool yes) {
  if (action_ != HandOffAction::AskRunProgram) return;
  action_ = yes ? HandOffAction::ReadProgramPath : HandOffAction::EndProgram;
}

void HandOffSequence::programFound(bool exists) {
  if (action_ != HandOffAction::ReadProgramPath) return;
  action_ = exists ? HandOffAction::HideWindowClosePort : HandOffAction::ChooseProgram;
}

void HandOffSequence::programChosen(bool chosen) {
  if (action_ != HandOffAction::ChooseProgram) return;
  // Kept so the runner can tell that this run picked the path itself.
  pathChosen_ = chosen;
  action_ = chosen ? HandOffAction::StoreProgramPath : HandOffAction::EndProgram;
}

}  // namespace orv

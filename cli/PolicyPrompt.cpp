/*
 * Answers the link's questions without a user. ask takes its answer from choose, then logs the
 * question in control-text form with that answer. choose maps the --answer policy onto the buttons
 * offered, with a limited number of yes answers.
 */
#include "PolicyPrompt.h"

#include <utility>

#include "link/ControlText.h"
#include "text/Texts.h"

namespace orv::cli {
namespace {

const char* answerName(Answer a) {
  switch (a) {
    case Answer::Ok:
      return "OK";
    case Answer::Cancel:
      return "Cancel";
    case Answer::Yes:
      return "Yes";
    case Answer::No:
      return "No";
  }
  return "?";
}

}  // namespace

Answer PolicyPrompt::ask(const std::string& text, Buttons buttons) {
  const Answer a = choose(text, buttons);
  log_ << "? " << toControlText(text) << " -> " << answerName(a) << "\n";
  return a;
}

Answer PolicyPrompt::choose(const std::string& text, Buttons buttons) {
  // A lone OK button is always answered OK and does not use up a yes.
  if (buttons == Buttons::Ok) return Answer::Ok;
  const bool hasNo = buttons == Buttons::YesNoCancel || buttons == Buttons::YesNo;
  // OkCancel maps to OK and Cancel; YesNo and YesNoCancel map to Yes and No; OK-only was handled
  // above.
  Answer yes = buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
  Answer no = hasNo ? Answer::No : Answer::Cancel;
  // "Interface is not conected": Cancel asks the module again, OK gives up and rescans.
  if (text == orv::RE(96)) std::swap(yes, no);
  switch (policy_.kind) {
    case AnswerPolicy::Kind::No:
      return no;
    case AnswerPolicy::Kind::Cancel:
      return Answer::Cancel;
    case AnswerPolicy::Kind::Yes:
      // The yes answers are rationed: with yesCount 2, the first two questions get yes and every
      // later one gets no.
      if (policy_.yesCount > 0) {
        --policy_.yesCount;
        return yes;
      }
      return no;
  }
  return no;
}

}  // namespace orv::cli

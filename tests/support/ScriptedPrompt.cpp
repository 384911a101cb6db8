/*
 * Every public prompt call goes through record, which appends one entry to each of the six
 * recording columns and then hands back the next scripted answer. Once the script is empty it
 * gives Ok for an OK-only prompt and No for any other. ask and askWithDefault differ only in the
 * default they note, and message and error in the icon, which error fixes while the others let
 * record choose it from the buttons.
 */
#include "support/ScriptedPrompt.h"

namespace orv::test {

Answer ScriptedPrompt::ask(const std::string& text, Buttons offered) {
  // No default is passed, so the entry's default is recorded as none.
  return record({}, text, offered, std::nullopt);
}

Answer ScriptedPrompt::askWithDefault(const std::string& text, Buttons offered,
                                      Answer defaultAnswer) {
  return record({}, text, offered, defaultAnswer);
}

void ScriptedPrompt::message(const std::string& title, const std::string& text) {
  record(title, text, Buttons::Ok, std::nullopt);
}

void ScriptedPrompt::error(const std::string& title, const std::string& text) {
  record(title, text, Buttons::Ok, std::nullopt, MessageKind::Error);
}

Answer ScriptedPrompt::record(const std::string& title, const std::string& text, Buttons offered,
                              std::optional<Answer> defaultAnswer,
                              std::optional<MessageKind> kind) {
  texts.push_back(text);
  // As the message boxes show them: OK alone is a message, other buttons a question.
  kinds.push_back(
      kind.value_or(offered == Buttons::Ok ? MessageKind::Information : MessageKind::Question));
  defaults.push_back(defaultAnswer);
  titles.push_back(title);
  buttons.push_back(offered);
  // Entries are stamped 0 when the prompt was built without a clock.
  timesMs.push_back(clock_ ? clock_->nowMs() : 0);
  // Example: with the script {Yes}, a YesNo question gives Yes, a second YesNo gives No, and an
  // OK-only question after that gives Ok.
  if (answers.empty()) return offered == Buttons::Ok ? Answer::Ok : Answer::No;
  const Answer a = answers.front();
  answers.pop_front();
  return a;
}

// The script in answers is left alone, and all six columns are cleared together so that their
// entries stay aligned.
void ScriptedPrompt::forget() {
  texts.clear();
  titles.clear();
  buttons.clear();
  timesMs.clear();
  defaults.clear();
  kinds.clear();
}

}  // namespace orv::test

#include "support/ScriptedPrompt.h"

namespace orv::test {

Answer ScriptedPrompt::ask(const std::string& text, Buttons offered) {
  return record({}, text, offered, std::nullopt);
}

Answer ScriptedPrompt::askWithDefault(const std::string& text, Buttons offered,
                                      Answer defaultAnswer) {
  return record({}, text, offered, defaultAnswer);
}

void ScriptedPrompt::message(const std::string& title, const std::string& text) {
  record(title, text, Buttons::Ok, std::nullopt);
}

Answer ScriptedPrompt::record(const std::string& title, const std::string& text, Buttons offered,
                              std::optional<Answer> defaultAnswer) {
  texts.push_back(text);
  defaults.push_back(defaultAnswer);
  titles.push_back(title);
  buttons.push_back(offered);
  timesMs.push_back(clock_ ? clock_->nowMs() : 0);
  if (answers.empty()) return offered == Buttons::Ok ? Answer::Ok : Answer::No;
  const Answer a = answers.front();
  answers.pop_front();
  return a;
}

void ScriptedPrompt::forget() {
  texts.clear();
  titles.clear();
  buttons.clear();
  timesMs.clear();
  defaults.clear();
}

}  // namespace orv::test

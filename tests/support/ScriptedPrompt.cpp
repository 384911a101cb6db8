#include "support/ScriptedPrompt.h"

namespace orv::test {

Answer ScriptedPrompt::ask(const std::string& text, Buttons offered) {
  return record({}, text, offered);
}

void ScriptedPrompt::message(const std::string& title, const std::string& text) {
  record(title, text, Buttons::Ok);
}

Answer ScriptedPrompt::record(const std::string& title, const std::string& text, Buttons offered) {
  texts.push_back(text);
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
}

}  // namespace orv::test

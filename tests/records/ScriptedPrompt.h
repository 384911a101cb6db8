#pragma once

#include <deque>
#include <string>
#include <vector>

#include "link/Prompt.h"

namespace orv {

// Answers the questions of a read or a download from a script; an unscripted message is
// acknowledged and an unscripted question gives up.
class ScriptedPrompt : public Prompt {
 public:
  Answer ask(const std::string& text, Buttons buttons) override {
    asked.push_back(text);
    if (answers.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<Answer> answers;
  std::vector<std::string> asked;
};

}  // namespace orv

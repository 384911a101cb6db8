#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "link/Prompt.h"

namespace orv::test {

// The user as a script: questions take the scripted answers in order; once the script is used
// up, a message is acknowledged and a question gives up (No, which also means "give up" to an
// OK / Cancel question whose Cancel asks again). Everything put to the user is recorded, one
// entry per question or message in each of the columns below.
class ScriptedPrompt : public Prompt {
 public:
  // With a clock, each entry also notes the time it was put.
  explicit ScriptedPrompt(Clock* clock = nullptr) : clock_(clock) {}

  using Prompt::message;
  Answer ask(const std::string& text, Buttons buttons) override;
  Answer askWithDefault(const std::string& text, Buttons buttons, Answer defaultAnswer) override;
  void message(const std::string& title, const std::string& text) override;
  using Prompt::error;
  void error(const std::string& title, const std::string& text) override;

  // Forgets everything recorded (the script stays).
  void forget();

  std::deque<Answer> answers;  // the script

  std::vector<std::string> texts;     // what was asked or told
  std::vector<std::string> titles;    // a message's own title; empty for the program's name
  std::vector<Buttons> buttons;       // the buttons offered
  std::vector<std::int64_t> timesMs;  // when, on the clock given (0 without one)
  // The default button of each entry; none for a question asked without one and a message.
  std::vector<std::optional<Answer>> defaults;
  // The icon of each entry: a question, a message, or a message of a failure.
  std::vector<MessageKind> kinds;

 private:
  Answer record(const std::string& title, const std::string& text, Buttons offered,
                std::optional<Answer> defaultAnswer, std::optional<MessageKind> kind = {});

  Clock* clock_;
};

}  // namespace orv::test

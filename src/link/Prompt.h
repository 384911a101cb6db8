#pragma once

#include <string>

namespace orv {

enum class Buttons { Ok, OkCancel, YesNoCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

// Questions and messages to the user: message boxes in the program, a policy in orv-cli,
// scripted answers in tests. Texts are UTF-8.
class Prompt {
 public:
  virtual ~Prompt() = default;
  virtual Answer ask(const std::string& text, Buttons buttons) = 0;
  // A question whose default button (the one Enter presses) is `defaultAnswer`; a prompt that
  // has no default button asks as above.
  virtual Answer askWithDefault(const std::string& text, Buttons buttons, Answer defaultAnswer) {
    (void)defaultAnswer;
    return ask(text, buttons);
  }
  virtual void message(const std::string& text) { ask(text, Buttons::Ok); }
  // A message box with its own title (the program's name otherwise).
  virtual void message(const std::string& title, const std::string& text) {
    (void)title;
    message(text);
  }
};

}  // namespace orv

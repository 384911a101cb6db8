#pragma once

#include <string>

namespace orv {

enum class Buttons { Ok, OkCancel, YesNoCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };
// The icon a message box shows: a question, a plain message, or something that failed.
enum class MessageKind { Question, Information, Error };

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
  // A message that tells of a failure (the error icon); an empty title is the program's name.
  // A prompt without icons tells it as any other message.
  virtual void error(const std::string& title, const std::string& text) {
    if (title.empty())
      message(text);
    else
      message(title, text);
  }
  void error(const std::string& text) { error({}, text); }
};

}  // namespace orv

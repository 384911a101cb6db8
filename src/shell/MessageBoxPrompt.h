#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "link/Prompt.h"

namespace orv {

// Questions and messages as modal message boxes. Texts are UTF-8; a carriage return alone
// breaks a line as a line feed does.
class MessageBoxPrompt : public Prompt {
 public:
  explicit MessageBoxPrompt(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  Answer ask(const std::string& text, Buttons buttons) override;
  Answer askWithDefault(const std::string& text, Buttons buttons, Answer defaultAnswer) override;
  void message(const std::string& text) override;
  void message(const std::string& title, const std::string& text) override;
  using Prompt::error;
  void error(const std::string& title, const std::string& text) override;

 private:
  void show(QMessageBox::Icon icon, const std::string& title, const std::string& text);
  Answer question(const std::string& text, Buttons buttons, std::optional<Answer> defaultAnswer);
  QPointer<QWidget> parent_;
};

}  // namespace orv

/*
 * Shows questions and messages as modal message boxes parented to a widget that is held through a
 * QPointer. ask and askWithDefault both go through question, which maps the Buttons choice to
 * standard buttons and an icon, sets a default button when one is given, and maps the clicked
 * button back to an Answer. message with a title and error go through show, which always offers a
 * single Ok button. Every text passes through shown before it is displayed.
 */
#include "shell/MessageBoxPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace orv {
namespace {

// CR LF pairs are replaced before lone CRs, so a Windows line end becomes one line feed rather
// than two.
QString shown(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  // Frames may carry control characters; keep them visible but harmless.
  for (auto& c : s)
    if (c.unicode() < 32 && c != '\n') c = QChar(0x2400 + c.unicode());
  return s;
}

// Used as the title whenever none is given.
QString title() {
  return QApplication::applicationDisplayName();
}

}  // namespace

Answer MessageBoxPrompt::ask(const std::string& text, Buttons buttons) {
  return question(text, buttons, std::nullopt);
}

Answer MessageBoxPrompt::askWithDefault(const std::string& text, Buttons buttons,
                                        Answer defaultAnswer) {
  return question(text, buttons, defaultAnswer);
}

Answer MessageBoxPrompt::question(const std::string& text, Buttons buttons,
                                  std::optional<Answer> defaultAnswer) {
  // Only the Ok-only box gets the Information icon; every other button set keeps Question.
  QMessageBox::StandardButtons b = QMessageBox::Ok;
  QMessageBox::Icon icon = QMessageBox::Question;
  switch (buttons) {
    case Buttons::Ok:
      b = QMessageBox::Ok;
      icon = QMessageBox::Information;
      break;
    case Buttons::OkCancel:
      b = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case Buttons::YesNoCancel:
      b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case Buttons::YesNo:
      b = QMessageBox::Yes | QMessageBox::No;
      break;
  }
  QMessageBox box(icon, title(), shown(text), b, parent_);
  if (defaultAnswer) {
    switch (*defaultAnswer) {
      case Answer::Yes:
        box.setDefaultButton(QMessageBox::Yes);
        break;
      case Answer::No:
        box.setDefaultButton(QMessageBox::No);
        break;
      case Answer::Cancel:
        box.setDefaultButton(QMessageBox::Cancel);
        break;
      case Answer::Ok:
        box.setDefaultButton(QMessageBox::Ok);
        break;
    }
  }
  // Any result other than Yes, No or Cancel counts as Ok, including Ok itself.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      return Answer::Ok;
  }
}

void MessageBoxPrompt::message(const std::string& text) {
  ask(text, Buttons::Ok);
}

void MessageBoxPrompt::message(const std::string& boxTitle, const std::string& text) {
  show(QMessageBox::Information, boxTitle, text);
}

void MessageBoxPrompt::error(const std::string& boxTitle, const std::string& text) {
  show(QMessageBox::Critical, boxTitle, text);
}

void MessageBoxPrompt::show(QMessageBox::Icon icon, const std::string& boxTitle,
                            const std::string& text) {
  // An empty boxTitle falls back to the application's display name.
  QMessageBox box(icon, boxTitle.empty() ? title() : QString::fromStdString(boxTitle), shown(text),
                  QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace orv

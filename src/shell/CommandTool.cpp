/*
 * Stores the tool's context when its actions are made and ties the F8 entry to enterCommand.
 * enterCommand then uses that context's window, bus and prompt, so createActions must run before
 * it.
 */
#include "shell/CommandTool.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>

#include "link/ControlText.h"
#include "link/Frame.h"
#include "link/Prompt.h"
#include "text/Texts.h"
#include "tree/BusServices.h"

namespace orv {

void CommandTool::createActions(const ToolContext& context) {
  // The context is kept even without a window, so a direct call to enterCommand still finds the
  // bus and prompt.
  context_ = context;
  if (!context.window) return;
  // A window without a menPrik action leaves the tool with no menu entry, and nothing is reported.
  if (QAction* entry = context.window->findChild<QAction*>("menPrik"))
    QObject::connect(entry, &QAction::triggered, context.window, [this] { enterCommand(); });
}

void CommandTool::enterCommand() {
  bool ok = false;
  // The box starts filled with the STX character written as control text.
  const QString typed = QInputDialog::getText(
      context_.window, QString::fromStdString(RE(170)), QString::fromStdString(RE(171)),
      QLineEdit::Normal, QString::fromLatin1(toControlText(std::string(1, STX)).c_str()), &ok);
  // Cancel or an empty line sends nothing.
  if (!ok || typed.isEmpty()) return;
  const auto bytes = fromControlText(typed.toStdString());
  // Text that fromControlText cannot turn into bytes, or that gives no bytes, is dropped silently.
  if (!bytes || bytes->empty()) return;
  // The answer is shown in the same control-text form as the input.
  const std::string answer = context_.bus->query(kBusBodyPrefix + *bytes, false);
  context_.prompt->message(toControlText(answer));
}

}  // namespace orv

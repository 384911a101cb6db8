/*
 * Helpers that editor panels apply to their line edits: select-all on focus through one shared
 * event filter per panel, clamping a typed number to a maximum, and a validator refusing
 * characters that Windows-1250 lacks. The validator and acceptStorableTextOnly depend on
 * unstorableCharacters, which relies on utf8ToCp1250 turning an unmapped character into '?'.
 */
#include "widgets/EditorTextBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>

#include "text/Cp1250.h"

namespace orv {
namespace {

class SelectAllOnFocus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        // After the focus change is complete, or the click that gave the focus deselects.
        QPointer<QLineEdit> guarded(edit);
        QMetaObject::invokeMethod(
            edit,
            [guarded] {
              // The guard skips a box deleted before the queued call runs.
              if (guarded) guarded->setSelection(0, 99);
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }
};

}  // namespace

void selectTextOnFocus(QWidget* panel) {
  const QString name = QStringLiteral("selectTextOnFocus");
  // The filter is found by name among the panel's direct children, so repeated calls reuse one
  // filter rather than creating more.
  QObject* filter = panel->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
  if (!filter) {
    filter = new SelectAllOnFocus(panel);
    filter->setObjectName(name);
  }
  for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) {
    // Removing first keeps a box from getting the same filter twice when the function runs again.
    edit->removeEventFilter(filter);
    edit->installEventFilter(filter);
  }
}

bool clampNumber(QLineEdit* box, int maximum) {
  bool ok = false;
  const int value = box->text().toInt(&ok);
  // Text that is not a number, or is within the limit, stays as typed; "250" with maximum 99
  // becomes "99".
  if (!ok || value <= maximum) return false;
  box->setText(QString::number(maximum));
  return true;
}

QString unstorableCharacters(const QString& text) {
  QString out;
  for (const char32_t cp : text.toUcs4()) {
    // ASCII maps unchanged into Windows-1250.
    if (cp < 0x80 || cp == 0xFFFD) continue;
    const QString ch = QString::fromUcs4(&cp, 1);
    // The code page writes '?' for what it lacks.
    if (utf8ToCp1250(ch.toStdString()) == "?" && !out.contains(ch)) out += ch;
  }
  return out;
}

QValidator::State StorableTextValidator::validate(QString& input, int& pos) const {
  (void)pos;
  const QString refused = unstorableCharacters(input);
  if (refused.isEmpty()) return Acceptable;
  // The handler hears every refused edit, so a rejected paste reports each of its unstorable
  // characters once.
  if (refused_) refused_(refused);
  return Invalid;
}

void acceptStorableTextOnly(QWidget* area, const StorableTextValidator::RefusedHandler& refused) {
  for (QLineEdit* edit : area->findChildren<QLineEdit*>()) {
    if (edit->validator()) continue;
    edit->setValidator(new StorableTextValidator(refused, edit));
  }
}

}  // namespace orv

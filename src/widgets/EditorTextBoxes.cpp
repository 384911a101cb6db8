#include "widgets/EditorTextBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>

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
  QObject* filter = panel->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
  if (!filter) {
    filter = new SelectAllOnFocus(panel);
    filter->setObjectName(name);
  }
  for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) {
    edit->removeEventFilter(filter);
    edit->installEventFilter(filter);
  }
}

bool clampNumber(QLineEdit* box, int maximum) {
  bool ok = false;
  const int value = box->text().toInt(&ok);
  if (!ok || value <= maximum) return false;
  box->setText(QString::number(maximum));
  return true;
}

}  // namespace orv

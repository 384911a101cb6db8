#include "widgets/ChangeMarks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "records/ModelTraits.h"
#include "text/Texts.h"

namespace orv {
namespace {

constexpr const char* kPrevious = "previousValue";
constexpr const char* kChanged = "changed";
constexpr const char* kPainted = "markPainted";    // the mark the colours show
constexpr const char* kPaintDue = "markPaintDue";  // the colours follow once events run
const QStringList kPrefixes = {"Rel", "Stm", "Ovl", "Iro", "Text"};

// Buttons, check boxes and labels show their mark on the window colour, the rest on the base.
void paint(QWidget* control, const QColor* colour) {
  // The style draws a list's face as a gradient of the button colour, which pales the mark: a
  // list takes the mark as a plain fill so that every kind of control shows the same colour.
  // The sheet goes first: taking a sheet away gives the list back the palette it had before the
  // sheet came, which would undo the palette set below.
  if (qobject_cast<QComboBox*>(control)) {
    control->setStyleSheet(
        colour ? QString("QComboBox { background-color: %1; border: 1px solid palette(dark);"
                         " border-radius: 2px; padding: 2px 5px; }")
                     .arg(colour->name())
               : QString());
  }
  QPalette pal = control->palette();
  const QPalette normal = control->parentWidget() ? control->parentWidget()->palette() : QPalette();
  for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
    pal.setColor(role, colour ? *colour : normal.color(role));
  }
  control->setPalette(pal);
  const bool filled = qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control);
  if (filled) control->setAutoFillBackground(colour != nullptr);
}

// The colours follow the mark once the events of the moment have run, and only when the mark
// differs from what they show: loading a module unmarks, marks and unmarks a control again
// before it settles, and every new palette gives the style new pictures to cache, whose keys
// Qt's pixmap cache keeps for as long as the program runs.
void paintWhenSettled(QWidget* control) {
  if (control->property(kPaintDue).toBool()) return;
  control->setProperty(kPaintDue, true);
  QTimer::singleShot(0, control, [control] {
    control->setProperty(kPaintDue, false);
    const bool changed = control->property(kChanged).toBool();
    const QVariant painted = control->property(kPainted);
    if (painted.isValid() && painted.toBool() == changed) return;
    control->setProperty(kPainted, changed);
    paint(control, changed ? &kChangedColour : nullptr);
  });
}

}  // namespace

void setPreviousValue(QWidget* control, const QString& previous) {
  control->setProperty(kPrevious, previous);
}

QString previousValue(const QWidget* control) {
  return control->property(kPrevious).toString();
}

bool hasPreviousValue(const QWidget* control) {
  return control->property(kPrevious).isValid();
}

void markControl(QWidget* control, bool changed, const QString& shownPrevious) {
  control->setProperty(kChanged, changed);
  paintWhenSettled(control);
  control->setToolTip(changed ? QString::fromStdString(RE(82)) + shownPrevious : QString());
}

bool isMarked(const QWidget* control) {
  return control->property(kChanged).toBool();
}

QString shownText(const QWidget* control) {
  if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
  if (auto* l = qobject_cast<const QLabel*>(control)) return l->text();
  if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
  if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
  return {};
}

void UkazZmenu(QWidget* control) {
  const QString previous = previousValue(control);
  markControl(control, shownText(control) != previous, previous);
}

void SmazZmenu(QWidget* root) {
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    for (const QString& prefix : kPrefixes) {
      if (name.startsWith(prefix)) {
        markControl(w, false);
        break;
      }
    }
  }
}

bool anyMarked(QWidget* root, const QString& panelPrefix) {
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    const bool counts =
        name.startsWith("Text") || (!panelPrefix.isEmpty() && name.startsWith(panelPrefix));
    // `Texa` does not start with "Text": it counts only through the channel addresses it sets.
    if (!counts) continue;
    if (isMarked(w) && w->isVisibleTo(root)) return true;
  }
  return false;
}

QString panelPrefix(char kindLetter) {
  const std::string_view prefix = kindTraits(kindLetter).controlPrefix;
  return QString::fromLatin1(prefix.data(), static_cast<qsizetype>(prefix.size()));
}

}  // namespace orv

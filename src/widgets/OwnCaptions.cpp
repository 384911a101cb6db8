/*
 * Re-translates captions the program sets itself. For the root and each widget below it, the
 * window title, the tool tip and a label's or button's text are compared with each listed own text
 * in both languages. A match is replaced by the current language's text.
 */
#include "widgets/OwnCaptions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <optional>

#include "widgets/QtText.h"

namespace orv {
namespace {

// The text in the current language when `shown` is the own text in either language.
std::optional<QString> translated(const QString& shown, const OwnTextEntry& e, const QString& now) {
  for (const char* variant : {e.english, e.czech}) {
    const QString v = QString::fromUtf8(variant);
    // A variant ending in a blank matches as a prefix: "Dropped: " on "Dropped: 3" gives the new
    // prefix followed by "3".
    if (shown == v) return now;
    if (v.endsWith(' ') && shown.startsWith(v)) return now + shown.mid(v.size());
  }
  return std::nullopt;
}

template <class Get, class Set>
void retranslate(const std::initializer_list<OwnText>& ids, Get get, Set set) {
  for (const OwnTextEntry& e : ownTextTable()) {
    // Unlisted ids are skipped; the first entry in table order that matches sets the text and ends
    // the search.
    if (std::find(ids.begin(), ids.end(), e.id) == ids.end()) continue;
    if (const auto t = translated(get(), e, qs(ownText(e.id)))) {
      set(*t);
      return;
    }
  }
}

}  // namespace

void retranslateOwnTexts(QWidget* root, std::initializer_list<OwnText> ids) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  // findChildren returns only descendants, so the root, which may be the window needing a new
  // title, is added first.
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    if (w->isWindow())
      retranslate(
          ids, [w] { return w->windowTitle(); }, [w](const QString& t) { w->setWindowTitle(t); });
    if (!w->toolTip().isEmpty())
      retranslate(
          ids, [w] { return w->toolTip(); }, [w](const QString& t) { w->setToolTip(t); });
    if (auto* l = qobject_cast<QLabel*>(w))
      retranslate(
          ids, [l] { return l->text(); }, [l](const QString& t) { l->setText(t); });
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      retranslate(
          ids, [b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
  }
}

}  // namespace orv

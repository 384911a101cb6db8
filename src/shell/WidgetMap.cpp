/*
 * A timer owned by the application rewrites the file every 250 ms. Each write holds one line for
 * every visible named widget of each visible top-level window and one for every tree row in sight,
 * all in screen coordinates. widgetMap gathers the lines, and addLine formats each one.
 */
#include "shell/WidgetMap.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <filesystem>
#include <string>

#include "records/ZarFile.h"

namespace orv {

namespace {

void addLine(std::string& out, const QString& name, const QRect& r, bool enabled = true) {
  QString clean = name;
  // Line breaks inside a name become spaces, so every entry stays on one line.
  clean.replace('\n', ' ').replace('\r', ' ');
  out += clean.toStdString() + ' ' + std::to_string(r.x()) + ' ' + std::to_string(r.y()) + ' ' +
         std::to_string(r.width()) + ' ' + std::to_string(r.height()) +
         (enabled ? "\n" : " disabled\n");
}

QRect onScreen(const QWidget* w, const QRect& local) {
  return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

std::string widgetMap() {
  std::string out;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    // The top-level window itself is listed before its children.
    widgets.prepend(top);
    for (QWidget* w : widgets) {
      if (!w->isVisible() || w->objectName().isEmpty()) continue;
      addLine(out, w->objectName(), onScreen(w, w->rect()), w->isEnabled());
      auto* tree = qobject_cast<QTreeWidget*>(w);
      if (!tree) continue;
      for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect r = tree->visualItemRect(*it);
        // Rows that are collapsed or scrolled out of the viewport are skipped.
        if (r.isEmpty() || !tree->viewport()->rect().intersects(r)) continue;
        addLine(out, "row:" + (*it)->text(0), onScreen(tree->viewport(), r));
      }
    }
  }
  return out;
}

}  // namespace

void startWidgetMap(const QString& path) {
  auto* timer = new QTimer(qApp);
  // The path is converted once; the timer, a child of the application, runs until the application
  // ends.
  const std::filesystem::path file = path.toStdString();
  QObject::connect(timer, &QTimer::timeout, qApp, [file] {
    // Written atomically, so a reader never sees a half-written map.
    writeFileAtomically(file, widgetMap(), [](const auto&) { return std::string(); });
  });
  timer->start(250);
}

}  // namespace orv

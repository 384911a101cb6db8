// What a person with a mouse reaches: every control of the editor area that can be seen and is
// enabled is the widget found at its centre, and a click at that point of the window goes to it,
// for every module of the demo bus, in both editions, both languages, at the default size and the
// smallest one. A label or frame lying over a control fails here even when calling the control's
// slots would work.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <set>
#include <sstream>
#include <tuple>

#include "shell/MainLayout.h"
#include "shell/SimulatedWindow.h"
#include "text/Texts.h"

namespace orv {
namespace {

// Records which widget a mouse press reaches and swallows presses and releases, so a probe
// click runs none of the control's actions (no download, no dialog).
class PressRecorder : public QObject {
 public:
  QWidget* pressed = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window's own handle takes the event first and hands it to the widget under the mouse.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (!pressed) pressed = w;
        return true;
      case QEvent::MouseButtonRelease:
        return true;
      default:
        return false;
    }
  }
};

// Controls a person clicks; their inner parts (a spin box's line edit, a list's viewport) count
// as the control itself.
bool isControl(const QWidget* w) {
  if (qobject_cast<const QScrollBar*>(w)) return false;
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

bool insideAnotherControl(const QWidget* w, const QWidget* root) {
  for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
    if (isControl(p)) return true;
  return false;
}

std::string nameOf(const QWidget* w) {
  std::ostringstream out;
  out << w->metaObject()->className() << " \"" << w->objectName().toStdString() << "\"";
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (!p->objectName().isEmpty()) {
      out << " in \"" << p->objectName().toStdString() << "\"";
      break;
    }
  return out.str();
}

using Case = std::tuple<bool, int, bool>;  // maker's edition, language, smallest size

class ReachTest : public ::testing::TestWithParam<Case>, protected test::SimulatedWindow {
 protected:
  void SetUp() override {
    const auto [maker, language, small] = GetParam();
    startWindow(maker ? "/a" : "");
    if (maker) window->switchLanguage(language);
    if (small)
      window->resize(kNarrowWidth, kLowHeight);
    else
      window->resize(1366, 768 - 70);
    settle();
  }
  void TearDown() override { setLanguageOffset(kEnglish); }

  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // The modules of the bus view, the first of each model.
  std::vector<std::string> models() const {
    std::vector<std::string> result;
    const DeviceTree& tree = window->treeModel();
    const std::vector<int> roots = tree.roots();
    if (roots.empty()) return result;
    for (int group : tree.children(roots.front()))
      if (!tree.children(group).empty()) result.push_back(tree.node(group).text);
    return result;
  }

  // Every shown, enabled control under `root`, scrolled into the column's view first, is the
  // widget at its centre, and a press there reaches it. Returns the failures.
  std::vector<std::string> unreachable(QWidget* root) {
    std::vector<std::string> failures;
    QWidget* top = window.get();
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!isControl(w) || insideAnotherControl(w, root)) continue;
      if (!w->isVisible() || !w->isEnabled() || w->width() < 2 || w->height() < 2) continue;
      // A person scrolls a list, then the column, to bring the control into sight.
      for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p); scroll && scroll->widget())
          scroll->ensureWidgetVisible(w, 0, 0);
      settle();
      // The centre of the part of the control the window shows.
      QRect shown(w->mapTo(top, QPoint(0, 0)), w->size());
      for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        shown &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
      if (shown.width() < 2 || shown.height() < 2) {
        failures.push_back(nameOf(w) + ": out of sight");
        continue;
      }
      const QPoint point = shown.center();
      QWidget* hit = top->childAt(point);
      if (hit != w && !w->isAncestorOf(hit)) {
        failures.push_back(nameOf(w) + ": covered by " + (hit ? nameOf(hit) : "nothing"));
        continue;
      }
      PressRecorder recorder;
      qApp->installEventFilter(&recorder);
      QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, point);
      qApp->removeEventFilter(&recorder);
      if (recorder.pressed != w && !w->isAncestorOf(recorder.pressed))
        failures.push_back(nameOf(w) + ": a click at (" + std::to_string(point.x()) + ", " +
                           std::to_string(point.y()) + ") went to " +
                           (recorder.pressed ? nameOf(recorder.pressed) : "nothing"));
    }
    return failures;
  }
};

TEST_P(ReachTest, EveryEditorControlOfEveryModuleTakesTheMouse) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const std::vector<std::string> shownModels = models();
  ASSERT_GE(shownModels.size(), 5u);
  for (const std::string& model : shownModels) {
    SCOPED_TRACE(model);
    ASSERT_NE(selectFirst(model), 0);
    settle();
    int probed = 0;
    for (const char* area : {"EditorColumn", "frameZapisDoJednotky"}) {
      QWidget* root = window->widget(area);
      ASSERT_NE(root, nullptr) << area;
      probed += static_cast<int>(root->findChildren<QWidget*>().size());
      for (const std::string& failure : unreachable(root)) ADD_FAILURE() << failure;
    }
    EXPECT_GT(probed, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EditionsLanguagesSizes, ReachTest,
                         ::testing::Values(Case{true, 0, false}, Case{true, 1, false},
                                           Case{true, 0, true}, Case{true, 1, true},
                                           Case{false, 0, false}, Case{false, 0, true}),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Maker" : "Partner") +
                                  (std::get<1>(info.param) ? "Czech" : "English") +
                                  (std::get<2>(info.param) ? "Smallest" : "Default");
                         });

}  // namespace
}  // namespace orv

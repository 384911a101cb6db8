// The tool windows as a person opens them: from the menus (or the panel's button) of the main
// window in the maker's edition on the simulated bus, at the size they open with, in both
// languages. No visible control is smaller than it asks to be, no two visible controls of one
// parent lie on one another, every label shows its whole text. The control unit's key panel
// with the start-time and clock frames both open is held to the same.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <map>
#include <string>

#include "addressmap/ui/AddressMapWindow.h"
#include "remote/ui/RemoteWindow.h"
#include "shell/SimulatedWindow.h"
#include "text/Texts.h"

namespace orv {
namespace {

bool isControl(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QSlider*>(w) ||
         qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QGroupBox*>(w);
}

// Parts of a composite control (a combo's line edit, a scroll area's bars, a tool bar's
// buttons) are laid out by the control itself.
bool insideComposite(const QWidget* w, const QWidget* root) {
  for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QToolBar*>(p))
      return true;
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
        area && !qobject_cast<const QScrollArea*>(p))
      return true;
  }
  return w->objectName().startsWith("qt_");
}

std::string nameOf(const QWidget* w) {
  std::string name = w->objectName().toStdString();
  if (name.empty()) name = w->metaObject()->className();
  if (const auto* l = qobject_cast<const QLabel*>(w))
    name += " \"" + l->text().toStdString() + "\"";
  if (const auto* b = qobject_cast<const QAbstractButton*>(w))
    name += " \"" + b->text().toStdString() + "\"";
  return name;
}

// Controls whose size the window sets on purpose, smaller than Qt's hint: the address map's
// cursor covers one character cell; the spin arrows of a date box are half a box high.
bool sizedOnPurpose(const QWidget* w) {
  if (w->objectName() == "AdKur") return true;
  const QWidget* p = w->parentWidget();
  return p && p->objectName().startsWith("PosuvaC(");
}

// The size a control needs: its minimum size hint, except that a push button with a short text
// needs its text and the style's margins; the style's 80-pixel least width of a dialog button is
// a convention for dialog rows (a key's number button stays as narrow as its number).
QSize leastSize(const QWidget* w) {
  QSize hint = w->minimumSizeHint();
  if (const auto* b = qobject_cast<const QPushButton*>(w); b && !b->text().isEmpty()) {
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                       b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    int width = b->fontMetrics().horizontalAdvance(b->text()) + 2 * margin;
    if (!b->icon().isNull()) width += b->iconSize().width() + 4;
    hint.setWidth(std::min(hint.width(), width));
  }
  return hint;
}

bool isEmptyLabel(const QWidget* w) {
  const auto* l = qobject_cast<const QLabel*>(w);
  return l && l->text().isEmpty() && l->pixmap().isNull() && !l->autoFillBackground() &&
         l->frameShape() == QFrame::NoFrame;
}

// Every fault under `root`, one line each.
std::vector<std::string> layoutFaults(QWidget* root) {
  std::vector<std::string> faults;
  std::map<QWidget*, std::vector<QWidget*>> byParent;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(root) || !isControl(w) || insideComposite(w, root))
      continue;
    byParent[w->parentWidget()].push_back(w);
    const QSize hint = leastSize(w);
    if (!sizedOnPurpose(w) && hint.isValid() &&
        (w->width() < hint.width() || w->height() < hint.height()))
      faults.push_back(nameOf(w) + " is " + std::to_string(w->width()) + "x" +
                       std::to_string(w->height()) + ", needs " + std::to_string(hint.width()) +
                       "x" + std::to_string(hint.height()));
    if (const auto* label = qobject_cast<const QLabel*>(w);
        label && !sizedOnPurpose(w) && !label->text().isEmpty() && label->pixmap().isNull() &&
        !dynamic_cast<const ColumnHeading*>(label)) {
      const QRect room = label->contentsRect();
      const int textHeight =
          label->wordWrap() ? label->heightForWidth(label->width()) : label->fontMetrics().height();
      if (label->wordWrap()
              ? label->height() < textHeight
              : room.width() < label->fontMetrics()
                                   .boundingRect(QRect(0, 0, 10000, 10000), 0, label->text())
                                   .width() ||
                    room.height() < textHeight)
        faults.push_back(nameOf(w) + ": its text does not fit " + std::to_string(room.width()) +
                         "x" + std::to_string(room.height()));
    }
  }
  for (auto& [parent, shown] : byParent)
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        if (sizedOnPurpose(shown[i]) || sizedOnPurpose(shown[j])) continue;
        // An empty label shows nothing to cover (the splash's status line in the About box).
        if (isEmptyLabel(shown[i]) || isEmptyLabel(shown[j])) continue;
        if (shown[i]->geometry().intersects(shown[j]->geometry()))
          faults.push_back(nameOf(shown[i]) + " overlaps " + nameOf(shown[j]));
      }
  return faults;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += "\n  " + l;
  return all;
}

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class ToolWindowGeometryTest : public ::testing::TestWithParam<int>,  // the language
                               protected test::SimulatedWindow {
 protected:
  void SetUp() override {
    startWindow();
    window->switchLanguage(GetParam());
    window->resize(1366, 768);
    window->show();
    settle();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != window.get() && w->isVisible()) w->close();
    settle();
    window.reset();
    setLanguageOffset(kEnglish);
  }

  QAction* action(const char* name) {
    auto* a = window->findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  // The one tool window shown besides the main window.
  QWidget* shownToolWindow(const char* name) {
    settle();
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != window.get() && w->isVisible() && w->objectName() == name) found = w;
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  void select(const std::string& model) {
    ASSERT_NE(selectFirst(model), 0) << model;
    settle();
  }

  // A click at the centre of a control of the main window, where a person clicks.
  void clickInWindow(const char* name) {
    auto* control = window->findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr) << name;
    ASSERT_TRUE(control->isVisible()) << name;
    const QPoint at = control->mapTo(window.get(), control->rect().center());
    QWidget* target = window->childAt(at);
    ASSERT_NE(target, nullptr) << name;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), at));
    settle();
  }

  void check(QWidget* root, const std::string& shot) {
    ASSERT_NE(root, nullptr);
    settle();
    if (const QByteArray dir = qgetenv("ORV_SHOTS"); !dir.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(dir));
      root->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromStdString(shot) +
                        (GetParam() == 0 ? "-en" : "-cz") + ".png");
    }
    const auto faults = layoutFaults(root);
    EXPECT_TRUE(faults.empty()) << shot << " at " << root->width() << "x" << root->height() << ":"
                                << joined(faults);
  }
};

TEST_P(ToolWindowGeometryTest, Monitor) {
  action("MenMonZap")->trigger();
  action("MenMonitor")->trigger();
  check(shownToolWindow("Monitor"), "monitor");
}

TEST_P(ToolWindowGeometryTest, AddressCheck) {
  action("menChec")->trigger();
  QWidget* ad = shownToolWindow("Ad");
  check(ad, "address-check");
  // The list heading's titles stand over the list's columns: each starts at its column, or just
  // after the title before it where that column is too narrow, but before the next column.
  auto* heading = dynamic_cast<ColumnHeading*>(ad->findChild<QLabel*>("AdListHeading"));
  auto* list = ad->findChild<QListWidget*>("AdList");
  ASSERT_TRUE(heading && list && list->count() > 0);
  const QFontMetrics fm(list->font());
  const int textMargin =
      list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const int listText =
      list->viewport()->mapTo(ad, list->visualItemRect(list->item(0)).topLeft()).x() + textMargin;
  const auto columnX = [&](int column) {
    return listText + fm.horizontalAdvance(QString(column, QChar('0')));
  };
  const std::vector<QRect> titles = heading->titleRects();
  ASSERT_EQ(titles.size(), ColumnHeading::kColumns.size()) << heading->text().toStdString();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const int left = heading->mapTo(ad, titles[i].topLeft()).x();
    const int column = columnX(ColumnHeading::kColumns[i]);
    EXPECT_GE(left, column) << i;
    if (i == 0 ||
        heading->mapTo(ad, titles[i - 1].topRight()).x() + fm.horizontalAdvance(' ') < column) {
      EXPECT_EQ(left, column) << i;
    }
    if (i + 1 < titles.size()) {
      EXPECT_LT(left, columnX(ColumnHeading::kColumns[i + 1])) << i;
    }
    EXPECT_TRUE(heading->contentsRect().contains(titles[i])) << i;
  }
  // More than a handful of lines show.
  EXPECT_GE(list->viewport()->height(), 8 * fm.lineSpacing());
}

TEST_P(ToolWindowGeometryTest, Remote) {
  action("menRemote")->trigger();
  auto* remote = dynamic_cast<RemoteWindow*>(shownToolWindow("Remote"));
  ASSERT_NE(remote, nullptr);
  // A round trip of five digits stands beside "ms", not on it.
  remote->showPing(99999);
  check(remote, "remote");
}

TEST_P(ToolWindowGeometryTest, DaliGroupWindow) {
  select("QVF162");
  clickInWindow("StKonfig(0)");
  QWidget* dali = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window.get() && w->isVisible()) dali = w;
  ASSERT_NE(dali, nullptr);
  check(dali, "dali");
}

TEST_P(ToolWindowGeometryTest, IrLibrary) {
  select("QVW281");
  clickInWindow("IRknihov");
  QWidget* library = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window.get() && w->isVisible()) library = w;
  ASSERT_NE(library, nullptr);
  check(library, "ir-library");
}

TEST_P(ToolWindowGeometryTest, PrintPreview) {
  select("QVR637");
  action("menPOPs(7)")->trigger();
  QWidget* preview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window.get() && w->isVisible()) preview = w;
  ASSERT_NE(preview, nullptr);
  check(preview, "print-preview");
}

// The other windows a menu entry opens by itself.
TEST_P(ToolWindowGeometryTest, OtherMenuWindows) {
  const struct {
    const char* entry;
    const char* window;
  } windows[] = {
      {"menOtevriDir", "Direktory"}, {"menPomOpro", "Uvod"}, {"menPomHelp", "HelpWindow"}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.entry);
    action(w.entry)->trigger();
    settle();
    QWidget* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == w.window && top->isVisible()) shown = top;
    if (!shown) {
      // Help opens only where its file is installed.
      EXPECT_STREQ(w.entry, "menPomHelp");
      continue;
    }
    check(shown, w.window);
    shown->close();
    settle();
  }
}

TEST_P(ToolWindowGeometryTest, ThreeDView) {
  action("menVizu")->trigger();
  settle();
  QWidget* view = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "Vizu" && w->isVisible()) view = w;
  // Without an OpenGL renderer (the offscreen platform may have none) the entry only says so.
  if (!view) GTEST_SKIP() << "no 3D renderer on this platform";
  check(view, "3d-view");
}

// A window opened once, closed, and opened again after the language changed takes the room of
// its new texts.
TEST_P(ToolWindowGeometryTest, ReopenedAfterTheLanguageChanged) {
  const int other = GetParam() == 0 ? 1 : 0;
  action("MenMonZap")->trigger();
  action("MenMonitor")->trigger();
  action("menChec")->trigger();
  settle();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window.get() && w->isVisible()) w->close();
  settle();
  window->switchLanguage(other);
  action("MenMonitor")->trigger();
  check(shownToolWindow("Monitor"), "monitor-reopened");
  action("menChec")->trigger();
  check(shownToolWindow("Ad"), "address-check-reopened");
  // The relay window follows a language switch while it is open.
  window->switchLanguage(GetParam());
  action("menRemote")->trigger();
  settle();
  window->switchLanguage(other);
  settle();
  check(shownToolWindow("Remote"), "remote-language-switched");
}

TEST_P(ToolWindowGeometryTest, ControlUnitWithStartTimeAndClockFramesOpen) {
  select("QVE154");
  clickInWindow("OVLFrCasSOK");
  clickInWindow("OVLcas");
  auto* frame = window->findChild<QWidget*>("OvFr");
  auto* startTime = window->findChild<QWidget*>("OvlFrCasS");
  auto* clock = window->findChild<QWidget*>("OVLNasCas");
  ASSERT_TRUE(frame && startTime && clock);
  ASSERT_TRUE(startTime->isVisible() && clock->isVisible());
  // The weekly start shows the most: the days and the time boxes.
  auto* weekly = startTime->findChild<QWidget*>("OVLCasSVyb(0)");
  ASSERT_NE(weekly, nullptr);
  QTest::mouseClick(weekly, Qt::LeftButton, {}, QPoint(8, weekly->height() / 2));
  settle();
  ASSERT_TRUE(startTime->findChild<QWidget*>("OVLCasSAbs(0)")->isVisible());
  for (const QSize size : {QSize(1366, 768), window->minimumSize()}) {
    window->resize(size);
    settle();
    SCOPED_TRACE(std::to_string(window->width()) + "x" + std::to_string(window->height()));
    // Each frame has at least the room it asks for.
    for (QWidget* w : {startTime, clock}) {
      EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
      EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
    }
    check(frame, size.width() == 1366 ? "control-unit-frames" : "control-unit-frames-smallest");
  }
}

// The windows over the write journal and the bus.
TEST_P(ToolWindowGeometryTest, HistoryAndCompare) {
  select("QVR637");
  action("menPopHistory")->trigger();
  check(shownToolWindow("History"), "history");
  action("menToolCompare")->trigger();
  check(shownToolWindow("Compare"), "compare");
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolWindowGeometryTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "English" : "Czech"; });

}  // namespace
}  // namespace orv

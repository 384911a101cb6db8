// The main window's layout without pixels: what the panels show fits in their frames, lists are
// as wide as their entries, labels keep their text and overlap nothing, the two channel rows line
// up, at the default size and at the smallest size the window takes, in both languages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "VirtualClock.h"
#include "editors/ui/HeaderPanel.h"
#include "editors/ui/LevelPanel.h"
#include "editors/ui/RelayPanel.h"
#include "shell/MainLayout.h"
#include "shell/MainWindow.h"
#include "shell/SimulatedWindow.h"
#include "support/ScriptedPrompt.h"
#include "text/Texts.h"
#include "widgets/ChangeMarks.h"

namespace orv {
namespace {

class LayoutTest : public ::testing::TestWithParam<int>,  // the language
                   protected test::SimulatedWindow {
 protected:
  void SetUp() override { start(); }
  void start() {
    startWindow();
    window->switchLanguage(GetParam());
  }
  void TearDown() override { setLanguageOffset(kEnglish); }

  void select(const std::string& model) {
    ASSERT_NE(selectFirst(model), 0) << model;
    settle();
  }
  void resize(int width, int height) {
    window->resize(width, height);
    settle();
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // Every visible label under `root` shows its whole text, and no two visible controls of the
  // panel lie on one another.
  static void expectNothingClippedOrOverlapping(QWidget* root) {
    QList<QWidget*> shown;
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(root) || w->isWindow()) continue;
      if (!qobject_cast<QLabel*>(w) && !qobject_cast<QLineEdit*>(w) &&
          !qobject_cast<QComboBox*>(w) && !qobject_cast<QSlider*>(w))
        continue;
      if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
        // Width for the whole text, height for its accents ("Čas").
        EXPECT_GE(label->width(), label->minimumSizeHint().width())
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
        EXPECT_GE(label->height(), label->fontMetrics().height())
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
      }
      shown << w;
    }
    for (int i = 0; i < shown.size(); ++i) {
      const QRect a(shown[i]->mapTo(root, QPoint()), shown[i]->size());
      EXPECT_TRUE(root->rect().contains(a)) << shown[i]->objectName().toStdString();
      for (int j = i + 1; j < shown.size(); ++j) {
        const QRect b(shown[j]->mapTo(root, QPoint()), shown[j]->size());
        EXPECT_FALSE(a.intersects(b)) << shown[i]->objectName().toStdString() << " / "
                                      << shown[j]->objectName().toStdString();
      }
    }
  }

  // A list is at least as wide as its longest entry (plus its arrow).
  static void expectListFitsItsEntries(const QComboBox* list) {
    int longest = 0;
    for (int i = 0; i < list->count(); ++i)
      longest = std::max(longest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
    EXPECT_GT(list->width(), longest) << list->objectName().toStdString();
  }
};

TEST_P(LayoutTest, DefaultSizeShowsTheTreeAndAWholePanelOnA1366x768Screen) {
  // Title bar, borders and a task bar take about 70 pixels of the screen's height.
  EXPECT_LE(window->frameGeometry().width(), 1366);
  EXPECT_LE(window->height(), 768 - 70);
  window->tree()->expandAll();
  select("QVR637");
  EXPECT_EQ(window->tree()->verticalScrollBar()->maximum(), 0);
  QWidget* relayFrame = window->widget("ReFr");
  EXPECT_GE(relayFrame->height(), window->editors().find<RelayPanel>()->minimumSizeHint().height());
  EXPECT_GE(relayFrame->width(), window->editors().find<RelayPanel>()->minimumSizeHint().width());
  for (const char* model : {"QVD259", "QVR637"}) {
    select(model);
    expectNothingClippedOrOverlapping(window->widget("Ram"));
    const QWidget* bar = window->widget("frameZapisDoJednotky");
    for (const char* frame : {"ReFr", "StFr(1)", "StFr(2)"}) {
      const QWidget* f = window->widget(frame);
      if (!f->isVisible()) continue;
      EXPECT_LE(f->geometry().bottom(), bar->geometry().top()) << frame;
      EXPECT_GE(f->height(), f->minimumSizeHint().height()) << frame;
    }
  }
}

TEST_P(LayoutTest, PanelsFitTheSmallestWindow) {
  resize(kNarrowWidth, kLowHeight);
  ASSERT_EQ(window->width(), kNarrowWidth);
  select("QVR637");
  expectNothingClippedOrOverlapping(window->editors().find<RelayPanel>());
  for (int k = 1; k <= 6; ++k)
    expectListFitsItsEntries(window->editors().find<RelayPanel>()->function(k));
  // Each heading over its own column.
  RelayPanel* relay = window->editors().find<RelayPanel>();
  EXPECT_EQ(relay->findChild<QLabel*>("RePop(0)")->x(), relay->function(1)->x());
  EXPECT_EQ(relay->timeHeading()->x(), relay->time(3)->x());
  EXPECT_EQ(relay->nameHeading()->x(), relay->name(1)->x());
  expectNothingClippedOrOverlapping(window->widget("Ram"));
  for (const char* model : {"QVD259", "QVD174", "QVM147", "QVF162"}) {
    select(model);
    expectNothingClippedOrOverlapping(window->widget("Ram"));
    LevelPanel* level = window->editors().find<LevelPanel>();
    for (int k = 1; k <= level->channelCount(); ++k) {
      expectNothingClippedOrOverlapping(level->frame(k));
      expectListFitsItsEntries(level->function(k));
    }
  }
}

TEST_P(LayoutTest, UnitsFollowTheirBoxesAndTwoChannelsLineUp) {
  resize(kNarrowWidth, kLowHeight);
  select("QVD259");
  LevelPanel* level = window->editors().find<LevelPanel>();
  ASSERT_EQ(level->channelCount(), 2);
  for (int k = 1; k <= 2; ++k) {
    for (const int j : {0, 2}) {
      const QLabel* unit = level->unit(k, 2 + j);
      EXPECT_EQ(unit->text(), "%");
      EXPECT_EQ(unit->y(), level->level(k, j)->y());
      EXPECT_GT(unit->x(), level->level(k, j)->geometry().right());
    }
    EXPECT_EQ(level->unit(k, 5)->text(), "s");
    EXPECT_GT(level->unit(k, 5)->x(), level->shortFade(k)->geometry().right());
  }
  const auto x = [level](int k, QWidget* w) { return w->mapTo(level->frame(k), QPoint()).x(); };
  EXPECT_EQ(x(1, level->function(1)), x(2, level->function(2)));
  EXPECT_EQ(x(1, level->name(1)), x(2, level->name(2)));
  for (int j = 0; j < 3; ++j) {
    if (level->level(1, j)->isHidden()) continue;  // a dimmer shows no intermediate level
    EXPECT_EQ(x(1, level->level(1, j)), x(2, level->level(2, j))) << j;
    EXPECT_EQ(x(1, level->slider(1, j)), x(2, level->slider(2, j))) << j;
  }
}

TEST_P(LayoutTest, DaliGroupListKeepsRowsAtTheSmallestSizeAndTheColumnScrollsToIt) {
  resize(kNarrowWidth, kLowHeight);
  select("QVF162");
  QWidget* groups = window->widget("StFr(3)");
  ASSERT_TRUE(groups->isVisible());
  EXPECT_GE(groups->height(), kDaliGroupsMinimumHeight);
  auto* column = qobject_cast<QScrollArea*>(window->widget("EditorColumn"));
  ASSERT_TRUE(column);
  QScrollBar* bar = column->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  // Scrolled to the end, the whole group frame is in view above the button bar.
  bar->setValue(bar->maximum());
  settle();
  const QRect shown(groups->mapTo(column->viewport(), QPoint()), groups->size());
  EXPECT_TRUE(column->viewport()->rect().contains(shown));
  EXPECT_LE(column->geometry().bottom(), window->widget("frameZapisDoJednotky")->y());
  // At the default size nothing scrolls.
  resize(kDefaultWindowSize.width, kDefaultWindowSize.height);
  EXPECT_EQ(bar->maximum(), 0);
}

TEST_P(LayoutTest, EveryKindOfControlShowsTheSameChangeMark) {
  select("QVR637");
  RelayPanel* relay = window->editors().find<RelayPanel>();
  relay->function(1)->setCurrentIndex(relay->function(1)->currentIndex() == 0 ? 1 : 0);
  relay->name(1)->setText("Changed");
  settle();
  for (QWidget* control :
       {static_cast<QWidget*>(relay->function(1)), static_cast<QWidget*>(relay->name(1))}) {
    ASSERT_TRUE(isMarked(control)) << control->objectName().toStdString();
    // A point inside the frame, above the text.
    const QImage face = control->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() / 2, 3), kChangedColour)
        << control->objectName().toStdString();
  }
}

TEST_P(LayoutTest, TheSeparatorIsWhereTheUserLeftIt) {
  QWidget* separator = window->widget("ROZDELOVNIK");
  EXPECT_TRUE(separator->autoFillBackground());  // drawn as a bar, not a hairline
  // Dragging it to 230 pixels widens the tree; the end of the program stores it.
  QMouseEvent drag(QEvent::MouseMove, QPointF(230 - separator->x(), 5), QPointF(), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(separator, &drag);
  EXPECT_EQ(window->tree()->width(), 230);
  window->close();
  EXPECT_EQ(settings.value("Pozice", "ROZ"), "230");
  // The next start puts it there again.
  window.reset();
  start();
  settle();
  EXPECT_EQ(window->tree()->width(), 230);
  EXPECT_EQ(window->widget("ROZDELOVNIK")->x(), 230);
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "English" : "Czech"; });

}  // namespace
}  // namespace orv

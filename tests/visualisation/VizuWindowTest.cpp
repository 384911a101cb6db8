// The light view in the main window on the simulated bus: placing lights, the level slider and
// the poll over the bus, the drag pause, the scene file, and the rendered room.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include "SimBus.h"
#include "SimModule.h"
#include "shell/SimulatedWindow.h"
#include "support/DemoRecords.h"
#include "visualisation/LightPolling.h"
#include "visualisation/ui/VizuWindow.h"

namespace orv {
namespace {

using test::demo::kDimmer2;
using test::demo::kRelay;

// Runs the main window on the simulated bus and opens the light view through its menu action;
// every test skips when that view cannot start.
class LightView : public ::testing::Test, public test::SimulatedWindow {
 protected:
  void SetUp() override {
    startWindow();
    window->show();
    window->action("menVizu")->trigger();
    vizu = window->findChild<VizuWindow*>("Vizu");
    // With no renderer, the window shows the renderer-missing text as its last prompt and opens no
    // view.
    if (!vizu) {
      // The renderer did not start: the window says so and opens nothing.
      ASSERT_FALSE(prompt.texts.empty());
      EXPECT_EQ(prompt.texts.back(), kRendererMissingText);
      GTEST_SKIP() << "the 3D renderer cannot start here (Qt Quick 3D or OpenGL missing)";
    }
    vizu->resize(1200, 800);
    vizu->finishTilt();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    if (vizu) vizu->close();
  }

  sim::SimBus& bus() { return *window->session().ports().simulatedBus<sim::SimBus>(); }
  // The ID of the n-th (from 0) channel of the model with the serial number.
  int channelOf(const std::string& serial, int channel) {
    const DeviceRecord record(test::demoRecord(serial));
    for (const ChannelEntry& e : vizu->channels())
      if (e.bank == record.bank().digit - '0' && e.address == record.address(channel).value &&
          e.mode == (serial == kRelay ? 'R' : 'D'))
        return e.id;
    ADD_FAILURE() << "no channel " << serial << "/" << channel;
    return 0;
  }
  // Relies on ids being positions from 1 in the channel list.
  const ChannelEntry& entry(int id) { return vizu->channels().at(id - 1); }
  QSlider* slider(int light) { return vizu->findChild<QSlider*>(QString("Slider(%1)").arg(light)); }
  // Counts the frames the bus received whose second byte is 'f'.
  int levelFrames() {
    int n = 0;
    for (const auto& f : bus().received())
      if (f.bytes.size() > 1 && f.bytes[1] == 'f') ++n;
    return n;
  }

  VizuWindow* vizu = nullptr;
};

TEST_F(LightView, TheChannelListHoldsTheBusModulesChannels) {
  const auto& list = vizu->channels();
  ASSERT_FALSE(list.empty());
  EXPECT_NE(channelOf(kRelay, 1), 0);
  EXPECT_NE(channelOf(kDimmer2, 2), 0);
  auto* lis = vizu->findChild<QTreeWidget*>("Lis");
  ASSERT_EQ(lis->topLevelItemCount(), static_cast<int>(list.size()));
  EXPECT_EQ(lis->topLevelItem(0)->text(5), ".");
  EXPECT_TRUE(vizu->findChild<QTimer*>("TimStav")->isActive());
}

// A level of 40 gives 0.004 and 70 gives 0.007, so the intensity is the level divided by 10000.
TEST_F(LightView, ASliderDimsTheChannelOnlyWhileOnline) {
  const int id = channelOf(kDimmer2, 2);
  vizu->placeLight(id, {300, 300});
  bus().clearReceived();

  vizu->setLevel(0, 40);
  EXPECT_EQ(bus().module(kDimmer2)->level(2), 40);
  EXPECT_EQ(entry(id).param, "40 %");
  EXPECT_FLOAT_EQ(vizu->lights()[0].intensity, 0.004f);

  // With the checkbox cleared, the slider still changes the light but sends nothing, and the
  // module keeps 40.
  vizu->findChild<QCheckBox*>("PovolTim")->setChecked(false);
  bus().clearReceived();
  vizu->setLevel(0, 70);
  vizu->pollOnce();
  EXPECT_TRUE(bus().received().empty());
  EXPECT_EQ(bus().module(kDimmer2)->level(2), 40);
  EXPECT_FLOAT_EQ(vizu->lights()[0].intensity, 0.007f);
}

TEST_F(LightView, LightsFollowTheBus) {
  const int relay = channelOf(kRelay, 2);
  const int dimmer = channelOf(kDimmer2, 1);
  vizu->placeLight(relay, {200, 200});
  vizu->placeLight(dimmer, {500, 300});
  bus().module(kRelay)->setOutput(2, true);
  bus().module(kDimmer2)->setLevel(1, 40);
  bus().clearReceived();

  vizu->pollOnce();

  // A relay that is on shows "99" on both its entry and its slider, and "0" when it is off.
  EXPECT_EQ(entry(relay).param, "99");
  EXPECT_EQ(slider(0)->value(), 99);
  EXPECT_EQ(entry(dimmer).param, "40 %");
  EXPECT_EQ(slider(1)->value(), 40);
  // What the poll set went to no module.
  EXPECT_EQ(levelFrames(), 0);

  bus().module(kRelay)->setOutput(2, false);
  vizu->pollOnce();
  EXPECT_EQ(entry(relay).param, "0");
  EXPECT_EQ(slider(0)->value(), 0);
}

TEST_F(LightView, ASilentChannelLeavesThePolling) {
  const int id = channelOf(kDimmer2, 1);
  vizu->placeLight(id, {200, 200});
  // The bus stays silent to the "?f" command, so the dimmer's poll gets no answer.
  sim::Fault silence;
  silence.kind = sim::FaultKind::Silence;
  silence.command = "?f";
  bus().addFault(silence);
  const int icon = entry(id).icon;
  ASSERT_TRUE(presentOnBus(icon));
  vizu->pollOnce();
  // One unanswered poll raises the picture by kSilentIconRaise, and the channel is not polled
  // again.
  EXPECT_EQ(entry(id).icon, icon + kSilentIconRaise);
  bus().clearReceived();
  vizu->pollOnce();
  EXPECT_TRUE(bus().received().empty());
}

TEST_F(LightView, DraggingAChannelPausesThePollingUntilTheDragEnds) {
  auto* lis = vizu->findChild<QTreeWidget*>("Lis");
  const int id = channelOf(kDimmer2, 1);
  lis->setCurrentItem(lis->topLevelItem(id - 1));
  QMimeData mime;
  QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vizu->view(), &enter);
  // Entering a drag switches online off, so a poll during the drag sends nothing.
  EXPECT_FALSE(vizu->online().on());
  vizu->placeLight(id, {100, 100});
  bus().clearReceived();
  vizu->pollOnce();
  EXPECT_TRUE(bus().received().empty());

  QDropEvent drop(QPointF(400, 250), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vizu->view(), &drop);
  // The drop switches polling back on and adds the second light under the drop point, within one
  // pixel.
  EXPECT_TRUE(vizu->online().on());
  EXPECT_TRUE(vizu->findChild<QCheckBox*>("PovolTim")->isChecked());
  ASSERT_EQ(vizu->lights().size(), 2u);
  EXPECT_EQ(vizu->lights()[1].channelId(), id);
  // The dropped light lies under the drop point.
  EXPECT_NEAR(vizu->lightViewPoint(1).x(), 400, 1);
  EXPECT_NEAR(vizu->lightViewPoint(1).y(), 250, 1);
  vizu->pollOnce();
  EXPECT_FALSE(bus().received().empty());
}

TEST_F(LightView, SaveAndLoadKeepTheLights) {
  vizu->placeLight(channelOf(kDimmer2, 1), {200, 200});
  vizu->placeLight(channelOf(kRelay, 3), {600, 400});
  vizu->findChild<QCheckBox*>("PovolTim")->setChecked(false);
  vizu->setLevel(1, 55);
  const auto before = vizu->lights();
  vizu->save();
  ASSERT_TRUE(QFileInfo::exists(vizu->sceneFile()));
  // Two lights: 180 + 2 × 45 = 270 bytes.
  EXPECT_EQ(QFileInfo(vizu->sceneFile()).size(), 180 + 2 * 45);

  // Changes light 0 after saving, so that the load must restore it.
  vizu->setLevel(0, 10);
  vizu->load();
  EXPECT_EQ(vizu->lights(), before);
  EXPECT_EQ(vizu->findChild<QSlider*>("Slider(1)")->value(), 55);
  // The scene file is removed so that it does not outlive the test.
  QFile::remove(vizu->sceneFile());
}

// The mean brightness of a square of the image around a point.
double brightnessAround(const QImage& image, QPoint centre, int half) {
  // Averages R + G + B over 3 × pixels for the part of the square, with side 2 × half + 1, that
  // lies inside the image, or returns 0 when none does. A half of 30 covers up to 61 × 61 = 3721
  // pixels.
  double sum = 0;
  int n = 0;
  for (int y = centre.y() - half; y <= centre.y() + half; ++y)
    for (int x = centre.x() - half; x <= centre.x() + half; ++x) {
      if (!image.rect().contains(x, y)) continue;
      const QRgb p = image.pixel(x, y);
      sum += qRed(p) + qGreen(p) + qBlue(p);
      ++n;
    }
  return n ? sum / (3.0 * n) : 0;
}

// One light is placed at a quarter of the width and one at three quarters. Only the left one is
// lit, at 80, and the squares 40 pixels below each light are compared with a margin of 10.
TEST_F(LightView, TheRoomIsBrighterAroundTheLitLight) {
  if (QGuiApplication::platformName() == "offscreen")
    GTEST_SKIP() << "no display server for OpenGL (Xvfb missing): nothing is drawn offscreen";
  vizu->findChild<QCheckBox*>("PovolTim")->setChecked(false);
  const QSize size = vizu->view()->size();
  const QPoint left(size.width() / 4, size.height() / 2);
  const QPoint right(3 * size.width() / 4, size.height() / 2);
  vizu->placeLight(channelOf(kDimmer2, 1), left);
  vizu->placeLight(channelOf(kDimmer2, 2), right);
  vizu->setLevel(0, 80);
  vizu->setLevel(1, 0);
  vizu->finishTilt();
  // The handles and panels would cover what is measured.
  QWidgetList shown;
  // Only the widgets that are visible are collected, so that exactly those are shown again for the
  // screenshots.
  for (QWidget* w : vizu->view()->findChildren<QWidget*>())
    if (w->isVisible()) shown << w;
  for (QWidget* w : shown) w->hide();
  QCoreApplication::processEvents();

  const QImage image = vizu->view()->grabFramebuffer();
  ASSERT_FALSE(image.isNull());
  const double lit = brightnessAround(image, left + QPoint(0, 40), 30);
  const double dark = brightnessAround(image, right + QPoint(0, 40), 30);
  EXPECT_GT(lit, dark + 10) << "lit " << lit << ", dark " << dark;

  const QByteArray shots = qgetenv("ORV_VIZ_SHOTS");
  // When ORV_VIZ_SHOTS names a folder, the room and the whole window are saved there as pictures,
  // with the widgets shown again.
  if (!shots.isEmpty()) {
    for (QWidget* w : shown) w->show();
    QDir().mkpath(QString::fromLocal8Bit(shots));
    image.save(QString::fromLocal8Bit(shots) + "/room-two-lights.png");
    vizu->grab().save(QString::fromLocal8Bit(shots) + "/vizu-window.png");
  }
}

}  // namespace
}  // namespace orv

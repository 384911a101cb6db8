#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "visualisation/LightPolling.h"
#include "visualisation/LightScene.h"

class QCheckBox;
class QDial;
class QLabel;
class QListWidget;
class QPushButton;
class QQuickItem;
class QQuickWidget;
class QScrollBar;
class QSlider;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;

namespace orv {

class BusServices;
class DeviceTree;
class Link;

// The small graph `GRAFsv` of the selected light's attenuation over the distance 0 to 1500.
class AttenuationGraph;

// The light view `Vizu`: the room in a 3D view drawn by Qt Quick 3D, the channel list, the
// placed lights with their handles and level panels, and the on-line link of each light to its
// channel: a level slider dims the channel, the on-line timer reads the states back.
class VizuWindow : public QMainWindow {
  Q_OBJECT
 public:
  struct Services {
    BusServices* bus = nullptr;
    const DeviceTree* tree = nullptr;
    // Where the scene file and the floor picture are kept.
    std::function<QString(const QString& name)> programFile;
    // Replaces the picture dialog (tests): the chosen picture, empty for Cancel.
    std::function<QString()> choosePicture;
  };
  explicit VizuWindow(Services services, QWidget* parent = nullptr);
  ~VizuWindow() override;

  // False when the renderer could not start (the window then shows nothing).
  bool rendererReady() const { return ready_; }
  // Refills the channel list from the tree and starts the on-line timer.
  void open();

  // Places a light for the channel ID at a point of the view (a drop).
  void placeLight(int id, QPoint viewPoint);
  // The level slider of light i as the user moves it.
  void setLevel(int light, int level);
  void selectLight(int light);
  // One run of the on-line timer.
  void pollOnce();
  void save();
  void load();
  void applyFloorPicture(const QString& file);
  // Ends a running tilt of the room at once (upright or turned away).
  void finishTilt();

  QQuickWidget* view() const { return view_; }
  const std::vector<ChannelEntry>& channels() const { return channels_; }
  const std::vector<SceneLight>& lights() const { return lights_; }
  OnlineSwitch& online() { return online_; }
  ViewGeometry geometry3d() const;
  // The view point of light i.
  QPoint lightViewPoint(int light) const;
  QString sceneFile() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 public:
  struct LightParts;

 private:
  void buildControls(QWidget* side);
  void fillChannelList();
  void addLightParts(int light);
  void removeAllLights();
  void placeHandles();
  void pushLights();
  void pushCamera();
  void redraw();
  void levelChanged(int light, int level, bool fromPoll);
  void selectedLightChanged();
  void tiltRoom(bool away);
  void startDrag();
  void endDrag();
  int selected() const { return selected_; }
  QString channelName(int id) const;

  Services services_;
  bool ready_ = false;
  QQuickWidget* view_ = nullptr;
  QQuickItem* scene_ = nullptr;
  QTreeWidget* lis_ = nullptr;
  QListWidget* lisSvet_ = nullptr;
  QScrollBar* distance_ = nullptr;  // HScroll1
  QScrollBar* height_ = nullptr;    // ScrollVyskaS
  QScrollBar* colour_[3] = {};      // BarvaRGB(0..2)
  QScrollBar* ambient_ = nullptr;   // ScrollAMB
  QDial* spotTurn_ = nullptr;       // SpotRotOvlad
  QLabel* spotAngle_ = nullptr;     // SpotUhel
  QScrollBar* umbra_[2] = {};       // SpotUmbra(0), (1)
  QScrollBar* tuning_[5] = {};      // VScroll1(0), (1), (2), (4); [3] unused
  QLabel* tuningCaption_ = nullptr;
  AttenuationGraph* graph_ = nullptr;
  QScrollBar* wrap_[2] = {};        // VScroll4(0), (1)
  QCheckBox* turning_ = nullptr;    // Tocit
  QScrollBar* turnStep_ = nullptr;  // TocitTheta
  QCheckBox* onlineBox_ = nullptr;  // PovolTim
  QTimer* onlineTimer_ = nullptr;   // TimStav
  QTimer* turnTimer_ = nullptr;
  QTimer* tiltTimer_ = nullptr;
  QElapsedTimer tiltClock_;
  bool tiltAway_ = false;

  std::vector<ChannelEntry> channels_;
  std::vector<SceneLight> lights_;
  std::vector<std::unique_ptr<LightParts>> parts_;
  int selected_ = -1;
  QString picture_;  // the floor picture's path, for the scene file (`ImgOtevri`'s tag)
  double camX_ = 0, camY_ = 0, roll_ = 0;
  QPoint panStart_;
  double panX_ = 0, panY_ = 0;
  bool panning_ = false;
  int dragged_ = 0;  // the ID of the channel dragged over the view
  OnlineSwitch online_;
  std::unique_ptr<LightPoller> poller_;
  bool settingFromPoll_ = false;
};

}  // namespace orv

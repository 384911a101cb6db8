/*
 * Drives the light view: a Qt Quick scene (LightRoom.qml) draws the room and the lights, while
 * widgets beside and over the view edit them. Each light lives in two index-aligned vectors:
 * lights_ holds the SceneLight data that the scene file keeps, and parts_ holds its widgets and
 * its renderer-only tuning. Every edit writes into these and then calls pushLights, which rebuilds
 * the QML `lights` property from both; camera changes go through pushCamera, which also moves the
 * handles. Dragging a channel row onto the view places a light. Each light's slider turns levels
 * into bus frames through sliderStep, while the on-line timer runs the LightPoller, whose callback
 * sets sliders with settingFromPoll_ raised so levelChanged treats the change as read, not made.
 */
#include "VizuWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDial>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "link/Link.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"
#include "tree/BusServices.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/QtText.h"

// Q_INIT_RESOURCE must be used outside any namespace. The constructor calls this so the
// qrc:/visualisation files are registered before setSource.
static void initVisualisationResources() {
  Q_INIT_RESOURCE(visualisation);
}

namespace orv {
namespace {

// Sizes are given in twips and turned into pixels at 15 twips per pixel, rounding down: px(250) is
// 16 and px(3500) is 233.
constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) {
  return twips / kTwipsPerPixel;
}
// The timer fires every 10 ms, but pollOnce skips ticks while a poll run is still going.
constexpr int kOnlineIntervalMs = 10;
// The tilt lasts one second; the tilt timer clamps elapsed time to this.
constexpr int kTiltMs = 1000;
constexpr int kTurnIntervalMs = 40;
constexpr double kPanScale = 15500;  // twips of pointer travel per unit of camera distance
// Every floor picture is rescaled to 2048 x 1024, aspect ignored, before the scene takes it.
constexpr int kFloorPictureWidth = 2048;
constexpr int kFloorPictureHeight = 1024;
// A wrap bar's 0..1000 maps to 0..0.5875 for U and to 0..-0.8375 for V.
constexpr double kFloorWrapU = 0.0005875;
constexpr double kFloorWrapV = -0.0008375;
// The renderer light's brightness for a colour byte times the intensity (a full default light,
// 50 x 0.0099, shines with about 1).
constexpr double kBrightnessPerColour = 2.0;
// The spot dial runs 0..5000 for a full turn, so 1250 is 90 degrees.
constexpr double kSpotTurnRange = 5000;
// The drop marker is found on the plane z = -0.1 and drawn 40 below it, at z = -40.1.
constexpr double kDropMarkerHeight = -0.1;

// Builds indexed object names such as Slider(3).
QString indexed(const char* name, int i) {
  return QString("%1(%2)").arg(name).arg(i);
}

// The bounds may come in either order; the range is ordered, and setValue then clamps the start
// value into it.
QScrollBar* bar(const QString& name, int minimum, int maximum, int value, QWidget* parent) {
  auto* b = new QScrollBar(Qt::Horizontal, parent);
  b->setObjectName(name);
  b->setRange(std::min(minimum, maximum), std::max(minimum, maximum));
  b->setValue(value);
  return b;
}

double degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

}  // namespace

class AttenuationGraph : public QWidget {
 public:
  explicit AttenuationGraph(QWidget* parent) : QWidget(parent) {
    setObjectName("GRAFsv");
    setFixedHeight(60);
  }
  void show(const Attenuation& a) {
    attenuation_ = a;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::darkGray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The curve constant + linear d + quadratic d^2 for d from 0 to 1500, scaled to fit.
    constexpr int kSteps = 60;
    // top starts at 1, so a flat or small curve is not blown up to full height and a zero curve is
    // not divided by zero.
    double top = 1;
    for (int i = 0; i <= kSteps; ++i)
      top = std::max(top, std::abs(attenuation_.at(1500.0 * i / kSteps)));
    QPolygonF curve;
    for (int i = 0; i <= kSteps; ++i) {
      const double v = attenuation_.at(1500.0 * i / kSteps);
      // x spans the width in 60 steps. y is the middle line minus v/top of the half-height less a
      // 2 px margin, so positive values rise; at height 60, v = top draws at y = 2.
      curve << QPointF(i * (width() - 1.0) / kSteps,
                       height() / 2.0 - v / top * (height() / 2.0 - 2));
    }
    p.setPen(QPen(Qt::blue, 1.5));
    p.drawPolyline(curve);
  }

 private:
  Attenuation attenuation_;
};

// The on-screen parts of a light and the tuning the renderer light keeps.
struct VizuWindow::LightParts {
  QLabel* handle = nullptr;   // LightPosun(i)
  QFrame* box = nullptr;      // LightBOX(i)
  QLabel* text = nullptr;     // LightText(i)
  QSlider* slider = nullptr;  // Slider(i)
  // These three tuning values live outside lights_, so save does not write them and every loaded
  // light starts from these defaults.
  Attenuation attenuation{1, 0, 0};
  ConeAngles cones = coneAngles(10, 50);
  double turn = 0;  // degrees
  // This is set while the left button drags the handle; eventFilter moves the light only while it
  // is set.
  bool moving = false;
};

// The panel's closed height: the name line (at least 250 twips, as high as its font needs).
static int closedHeight(const VizuWindow::LightParts& p) {
  // px(250) is 16 pixels; a larger font makes the label's hint plus 4 win.
  return std::max(px(250), p.text->sizeHint().height() + 4);
}

VizuWindow::VizuWindow(Services services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  initVisualisationResources();
  setObjectName("Vizu");
  setWindowTitle(kViewCaption);
  // The window itself is kept on close here; VisualisationTool turns deletion on after
  // construction.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  view_ = new QQuickWidget(central);
  view_->setObjectName("Picture1");
  view_->setResizeMode(QQuickWidget::SizeRootObjectToView);
  view_->setAcceptDrops(true);
  view_->setMouseTracking(true);
  view_->installEventFilter(this);
  // A later scene-graph error marks the renderer as not ready.
  connect(view_, &QQuickWidget::sceneGraphError, this, [this] { ready_ = false; });
  view_->setSource(QUrl("qrc:/visualisation/LightRoom.qml"));
  // The renderer is ready only when the QML loaded and gave a root object. scene_ may be null, and
  // every push checks it.
  ready_ = view_->status() == QQuickWidget::Ready && view_->rootObject();
  scene_ = view_->rootObject();
  layout->addWidget(view_, 1);

  auto* side = new QWidget(central);
  // The side panel is 3500 twips wide, which is 233 pixels.
  side->setFixedWidth(px(3500));
  layout->addWidget(side);
  buildControls(side);
  setCentralWidget(central);

  onlineTimer_ = new QTimer(this);
  onlineTimer_->setObjectName("TimStav");
  onlineTimer_->setInterval(kOnlineIntervalMs);
  connect(onlineTimer_, &QTimer::timeout, this, &VizuWindow::pollOnce);
  turnTimer_ = new QTimer(this);
  turnTimer_->setInterval(kTurnIntervalMs);
  connect(turnTimer_, &QTimer::timeout, this, [this] {
    // The step bar's -1000..1000 is read as ten-thousandths of a radian per 40 ms tick. The
    // default of 1000 turns 0.1 rad, about 5.73 degrees, per tick.
    roll_ += degrees(turnStep_->value() / 10000.0);
    pushCamera();
  });
  tiltTimer_ = new QTimer(this);
  // About 60 frames a second for the tilt animation.
  tiltTimer_->setInterval(16);
  connect(tiltTimer_, &QTimer::timeout, this, [this] {
    // Elapsed time is clamped to kTiltMs, so the last tick shows the end pose and then stops the
    // timer.
    const int e = static_cast<int>(std::min<qint64>(tiltClock_.elapsed(), kTiltMs));
    const Direction d = roomTilt(e, tiltAway_);
    // The room tilt is the angle atan2(y, z) of the direction that roomTilt gives, in degrees.
    if (scene_) scene_->setProperty("roomTilt", degrees(std::atan2(d.y, d.z)));
    if (e >= kTiltMs) tiltTimer_->stop();
  });

  // The poller gets three hooks: the bus query (second argument true), an event pump so pending
  // events are handled during a run, and the callback for each level it reads.
  poller_ = std::make_unique<LightPoller>(
      LightPoller::Hooks{[this](const std::string& q) { return services_.bus->query(q, true); },
                         [] { QCoreApplication::processEvents(); },
                         [this](const ChannelEntry& e, int level) {
                           // Every light on the read channel gets the level. settingFromPoll_ is
                           // raised around setValue so levelChanged knows the poll set it.
                           for (int i = 0; i < static_cast<int>(lights_.size()); ++i) {
                             if (lights_[i].channelId() != e.id) continue;
                             settingFromPoll_ = true;
                             parts_[i]->slider->setValue(level);
                             settingFromPoll_ = false;
                           }
                           // Channel ID n is looked up as row n-1 of the list; a missing row gives
                           // null and is skipped.
                           if (QTreeWidgetItem* item = lis_->topLevelItem(e.id - 1))
                             item->setText(5, QString::fromStdString(e.param));
                         }});
  // Sends the starting camera so the scene matches the bars before the first edit.
  pushCamera();
}

VizuWindow::~VizuWindow() = default;

void VizuWindow::buildControls(QWidget* side) {
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);

  lis_ = new QTreeWidget(side);
  lis_->setObjectName("Lis");
  lis_->setHeaderLabels({"ID", "B.", "M.", "Adr.", "Name", "Param"});
  lis_->setRootIsDecorated(false);
  lis_->setDragEnabled(true);
  lis_->setDragDropMode(QAbstractItemView::DragOnly);
  lis_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  column->addWidget(lis_, 3);

  lisSvet_ = new QListWidget(side);
  lisSvet_->setObjectName("LisSvet");
  // Choosing a row selects that light. selectLight ignores the -1 that clearing the list gives.
  connect(lisSvet_, &QListWidget::currentRowChanged, this, [this](int row) { selectLight(row); });
  column->addWidget(lisSvet_, 1);

  auto* form = new QFormLayout();
  form->setSpacing(1);
  column->addLayout(form);
  // bar sets its start value before any connect, so building the controls fires no handler.
  distance_ = bar("HScroll1", kDistanceMin, kDistanceMax, kDistanceDefault, side);
  connect(distance_, &QScrollBar::valueChanged, this, [this](int v) {
    // The window title shows the current distance after the caption.
    setWindowTitle(QString("%1 %2").arg(kViewCaption).arg(v));
    pushCamera();
  });
  form->addRow("Distance", distance_);
  height_ = bar("ScrollVyskaS", kHeightBottom, kHeightTop, kHeightDefault, side);
  connect(height_, &QScrollBar::valueChanged, this, [this](int v) {
    // Bars that edit a light do nothing until one is selected; selected_ is -1 at start and after
    // removeAllLights.
    if (selected_ < 0) return;
    // The handle moves too, since a light's view point depends on its z.
    lights_[selected_].z = static_cast<float>(v);
    pushLights();
    placeHandles();
  });
  form->addRow("Height", height_);
  const char* colourNames[3] = {"R", "G", "B"};
  for (int c = 0; c < 3; ++c) {
    // The start values are 50, 50 and 40 for R, G and B.
    colour_[c] = bar(indexed("BarvaRGB", c), 0, 255, c == 2 ? 40 : 50, side);
    connect(colour_[c], &QScrollBar::valueChanged, this, [this, c](int v) {
      if (selected_ < 0) return;
      lights_[selected_].colour[c] = static_cast<std::uint8_t>(v);
      pushLights();
    });
    form->addRow(colourNames[c], colour_[c]);
  }
  ambient_ = bar("ScrollAMB", 0, 100, kAmbientDefault, side);
  connect(ambient_, &QScrollBar::valueChanged, this,
          [this](int v) { scene_ ? scene_->setProperty("ambient", v / 100.0) : false; });
  form->addRow("Ambient", ambient_);

  auto* spotRow = new QHBoxLayout();
  spotTurn_ = new QDial(side);
  spotTurn_->setObjectName("SpotRotOvlad");
  spotTurn_->setRange(0, static_cast<int>(kSpotTurnRange));
  spotTurn_->setWrapping(true);
  spotTurn_->setFixedSize(48, 48);
  spotAngle_ = new QLabel(side);
  spotAngle_->setObjectName("SpotUhel");
  connect(spotTurn_, &QDial::valueChanged, this, [this](int v) {
    // The dial value becomes 0..360 degrees. The label shows 270 minus that, so dial 0 reads 270
    // and dial 1250 reads 180.
    const double angle = 360.0 * v / kSpotTurnRange;
    spotAngle_->setText(QString::number(std::lround(270 - angle)));
    if (selected_ < 0) return;
    parts_[selected_]->turn = angle;
    pushLights();
  });
  spotRow->addWidget(spotTurn_);
  spotRow->addWidget(spotAngle_, 1);
  form->addRow("Direction", spotRow);
  // The cone bar runs 0..64 and the penumbra bar 0..100; coneAngles turns the pair into the two
  // angles that pushLights sends.
  umbra_[0] = bar("SpotUmbra(0)", 0, 64, 10, side);
  umbra_[1] = bar("SpotUmbra(1)", 0, 100, 50, side);
  for (QScrollBar* u : umbra_)
    connect(u, &QScrollBar::valueChanged, this, [this] {
      if (selected_ < 0) return;
      // Both bars are read each time, so moving either one rebuilds both angles.
      parts_[selected_]->cones = coneAngles(umbra_[0]->value(), umbra_[1]->value());
      pushLights();
    });
  form->addRow("Cone", umbra_[0]);
  form->addRow("Penumbra", umbra_[1]);

  tuning_[0] = bar("VScroll1(0)", 0, kLightTypes - 1, 0, side);
  tuning_[1] = bar("VScroll1(1)", kAttenuationMin, kAttenuationMax, 1, side);
  tuning_[2] = bar("VScroll1(2)", kAttenuationMin, kAttenuationMax, 0, side);
  tuning_[4] = bar("VScroll1(4)", kAttenuationMin, kAttenuationMax, 0, side);
  tuningCaption_ = new QLabel(side);
  tuningCaption_->setObjectName("VScroll1Caption");
  graph_ = new AttenuationGraph(side);
  for (int k : {0, 1, 2, 4}) {
    connect(tuning_[k], &QScrollBar::valueChanged, this, [this, k](int v) {
      // The caption shows the value and the bar index, for example "5 (2)".
      tuningCaption_->setText(QString("%1 (%2)").arg(v).arg(k));
      if (selected_ < 0) return;
      // Index 0 is the light type, kept in the saved light. The others rebuild the attenuation
      // from all three fall-off bars and redraw the graph.
      if (k == 0) {
        lights_[selected_].type = static_cast<std::uint8_t>(v);
      } else {
        parts_[selected_]->attenuation =
            attenuationFromBars(tuning_[1]->value(), tuning_[2]->value(), tuning_[4]->value());
        graph_->show(parts_[selected_]->attenuation);
      }
      pushLights();
    });
  }
  form->addRow("Type", tuning_[0]);
  form->addRow("Constant", tuning_[1]);
  form->addRow("Linear", tuning_[2]);
  form->addRow("Quadratic", tuning_[4]);
  form->addRow(tuningCaption_, graph_);
  for (int k = 0; k < 2; ++k) {
    wrap_[k] = bar(indexed("VScroll4", k), 0, 1000, 0, side);
    connect(wrap_[k], &QScrollBar::valueChanged, this, [this, k](int v) {
      if (scene_)
        scene_->setProperty(k == 0 ? "wrapU" : "wrapV", v * (k == 0 ? kFloorWrapU : kFloorWrapV));
    });
  }
  form->addRow("Floor X", wrap_[0]);
  form->addRow("Floor Y", wrap_[1]);

  turning_ = new QCheckBox(qs(ownText(OwnText::VizuTurn)), side);
  turning_->setObjectName("Tocit");
  turnStep_ = bar("TocitTheta", -1000, 1000, 1000, side);
  connect(turning_, &QCheckBox::toggled, this,
          [this](bool on) { on ? turnTimer_->start() : turnTimer_->stop(); });
  form->addRow(turning_, turnStep_);
  onlineBox_ = new QCheckBox("Online", side);
  onlineBox_->setObjectName("PovolTim");
  onlineBox_->setChecked(true);
  // The box feeds the on-line switch; the drag code blocks this signal whenever it changes the box
  // itself.
  connect(onlineBox_, &QCheckBox::toggled, this, [this](bool on) { online_.set(on); });
  form->addRow(onlineBox_);

  auto* buttons = new QHBoxLayout();
  auto* loadButton = new QPushButton("LOAD", side);
  loadButton->setObjectName("meshLOAD");
  connect(loadButton, &QPushButton::clicked, this, &VizuWindow::load);
  auto* saveButton = new QPushButton("SAVE", side);
  saveButton->setObjectName("meshSAVE");
  connect(saveButton, &QPushButton::clicked, this, &VizuWindow::save);
  auto* pictureButton = new QPushButton("Floor...", side);
  pictureButton->setObjectName("ImgOtevri");
  connect(pictureButton, &QPushButton::clicked, this, [this] {
    QString file;
    // The test hook replaces the dialog, and an empty choice does nothing.
    if (services_.choosePicture)
      file = services_.choosePicture();
    else
      file = QFileDialog::getOpenFileName(
          this, QString(), QString(),
          "Pictures (*.bmp *.gif *.jpg *.jpeg *.png *.rle *.wmf *.emf);;All files (*)");
    if (!file.isEmpty()) applyFloorPicture(file);
  });
  buttons->addWidget(loadButton);
  buttons->addWidget(saveButton);
  buttons->addWidget(pictureButton);
  column->addLayout(buttons);
}

// The list is refilled first, so the poller and levelChanged find their entries. The switch then
// follows the box, and the tilt plays with away false.
void VizuWindow::open() {
  fillChannelList();
  online_.set(onlineBox_->isChecked());
  onlineTimer_->start();
  tiltRoom(false);
}

void VizuWindow::fillChannelList() {
  // Without a tree the list is empty.
  channels_ = services_.tree ? channelList(*services_.tree) : std::vector<ChannelEntry>{};
  lis_->clear();
  for (const ChannelEntry& e : channels_) {
    auto* item = new QTreeWidgetItem(lis_);
    item->setText(0, QString::number(e.id));
    item->setText(1, QString::number(e.bank));
    item->setText(2, QString(QChar(e.mode)));
    item->setText(3, QString::number(e.address));
    // Names are CP1250 bytes and are converted to UTF-8 for Qt.
    item->setText(4, qs(cp1250ToUtf8(e.name)));
    item->setText(5, QString::fromStdString(e.param));
    const QString icon = DeviceTreeView::pictureFile(e.icon);
    if (!icon.isEmpty()) item->setIcon(0, QIcon(icon));
    // Rows must be drag-enabled for a drop on the view.
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
  }
}

// Linear search; an unknown ID gives an empty name.
QString VizuWindow::channelName(int id) const {
  for (const ChannelEntry& e : channels_)
    if (e.id == id) return qs(cp1250ToUtf8(e.name));
  return {};
}

ViewGeometry VizuWindow::geometry3d() const {
  // The size is clamped to at least 1, so a view not yet laid out still gives a non-zero size.
  return {static_cast<double>(std::max(view_->width(), 1)),
          static_cast<double>(std::max(view_->height(), 1)), camX_, camY_,
          static_cast<double>(distance_->value())};
}

QPoint VizuWindow::lightViewPoint(int light) const {
  // at() throws for an index outside lights_.
  const SceneLight& l = lights_.at(light);
  const ViewPoint p = roomToView(geometry3d(), l.x, l.y, l.z);
  return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

QString VizuWindow::sceneFile() const {
  // Without a path service the bare name is used, which resolves against the working directory.
  return services_.programFile ? services_.programFile(kSceneFileName) : QString(kSceneFileName);
}

// The drop point is projected onto the plane at the height bar's value, but only x and y are
// taken, so z keeps SceneLight's default. setCurrentRow then selects the new light through the
// list's signal, which loads the bars from it.
void VizuWindow::placeLight(int id, QPoint viewPoint) {
  SceneLight l;
  l.setChannelId(id);
  const RoomPoint r = viewToRoom(geometry3d(), viewPoint.x(), viewPoint.y(), height_->value());
  l.x = static_cast<float>(r.x);
  l.y = static_cast<float>(r.y);
  lights_.push_back(l);
  addLightParts(static_cast<int>(lights_.size()) - 1);
  lisSvet_->setCurrentRow(static_cast<int>(lights_.size()) - 1);
  placeHandles();
  pushLights();
}

// Must be called with i equal to parts_.size(), right after lights_[i] is pushed, so the two
// vectors stay index-aligned.
void VizuWindow::addLightParts(int i) {
  auto parts = std::make_unique<LightParts>();
  const int id = lights_[i].channelId();
  parts->handle = new QLabel(view_);
  parts->handle->setObjectName(indexed("LightPosun", i));
  // The handle is px(200), or 13 pixels, square.
  parts->handle->setFixedSize(px(200), px(200));
  parts->handle->setStyleSheet("background: #ffd54f; border: 1px solid #333;");
  parts->handle->setCursor(Qt::SizeAllCursor);
  // The handle and the box report to eventFilter, which matches them by pointer to find their
  // light.
  parts->handle->installEventFilter(this);
  parts->box = new QFrame(view_);
  parts->box->setObjectName(indexed("LightBOX", i));
  parts->box->setFrameShape(QFrame::Box);
  parts->box->setAutoFillBackground(true);
  parts->box->installEventFilter(this);
  auto* boxLayout = new QVBoxLayout(parts->box);
  boxLayout->setContentsMargins(2, 1, 2, 1);
  boxLayout->setSpacing(1);
  parts->text = new QLabel(channelName(id).trimmed(), parts->box);
  parts->text->setObjectName(indexed("LightText", i));
  parts->slider = new QSlider(Qt::Horizontal, parts->box);
  parts->slider->setObjectName(indexed("Slider", i));
  parts->slider->setRange(0, 100);
  // The slider shows only while the pointer is over the handle or the box.
  parts->slider->hide();
  boxLayout->addWidget(parts->text);
  boxLayout->addWidget(parts->slider);
  // The box is at least 1455 twips (97 pixels) wide, or the name's width plus 8.
  parts->box->setFixedSize(std::max(px(1455), parts->text->sizeHint().width() + 8),
                           closedHeight(*parts));
  connect(parts->slider, &QSlider::valueChanged, this,
          [this, i](int v) { levelChanged(i, v, settingFromPoll_); });
  parts->handle->show();
  parts->box->show();
  parts_.push_back(std::move(parts));
  // The light list shows the channel ID, and its row equals the light index.
  lisSvet_->addItem(QString::number(id));
  // The new light's level is the slider's: a placed channel is polled from now on.
  settingFromPoll_ = true;
  // The slider is the intensity times 10000, so an intensity of 0.01 gives 100.
  parts_[i]->slider->setValue(static_cast<int>(std::lround(lights_[i].intensity * 10000)));
  settingFromPoll_ = false;
  // A channel whose parameter still reads "." gets the slider's level as text, for example "100
  // %".
  if (ChannelEntry* e = findChannel(channels_, id); e && e->param == ".") {
    e->param = std::to_string(parts_[i]->slider->value()) + " %";
    if (QTreeWidgetItem* item = lis_->topLevelItem(id - 1))
      item->setText(5, QString::fromStdString(e->param));
  }
}

// Deleting the handle and the box also deletes the label and slider, which are the box's children.
// selected_ is reset before the list is cleared, so the -1 row signal and the bar handlers touch
// no removed light.
void VizuWindow::removeAllLights() {
  for (auto& p : parts_) {
    delete p->handle;
    delete p->box;
  }
  parts_.clear();
  lights_.clear();
  selected_ = -1;
  lisSvet_->clear();
  pushLights();
}

void VizuWindow::setLevel(int light, int level) {
  // setValue fires valueChanged, so this runs levelChanged as the user's move would; at() throws
  // for a bad index.
  parts_.at(light)->slider->setValue(level);
}

void VizuWindow::levelChanged(int i, int level, bool fromPoll) {
  if (i < 0 || i >= static_cast<int>(lights_.size())) return;
  ChannelEntry* entry = findChannel(channels_, lights_[i].channelId());
  // From the channel entry (possibly null), the level, its source and the on-line state,
  // sliderStep gives the frame to send (if any), the new intensity and the parameter text.
  const SliderResult r = sliderStep(entry, level, fromPoll, online_.on());
  if (r.frame && services_.bus) {
    try {
      services_.bus->sendAndDropAnswer(*r.frame);
    } catch (...) {
      // The level frame is fire-and-forget: a line fault here changes nothing in the view.
    }
  }
  lights_[i].intensity = r.intensity;
  // A state read by the poll stays as it was read ("99" of a relay), so the next poll finds
  // it unchanged.
  if (entry && !fromPoll) {
    entry->param = r.param;
    if (QTreeWidgetItem* item = lis_->topLevelItem(entry->id - 1))
      item->setText(5, QString::fromStdString(entry->param));
  }
  pushLights();
}

// Out-of-range indices, including -1 from a cleared list, are ignored. Only a call not coming from
// the list changes the list's row, and that change comes back here once through currentRowChanged.
void VizuWindow::selectLight(int light) {
  if (light < 0 || light >= static_cast<int>(lights_.size())) return;
  selected_ = light;
  if (lisSvet_->currentRow() != light) lisSvet_->setCurrentRow(light);
  selectedLightChanged();
}

void VizuWindow::selectedLightChanged() {
  const int s = selected_;
  // The bars fire valueChanged only for values that differ from what they show, so only the
  // changed bars run their handlers.
  const SceneLight l = lights_[s];
  const LightParts parts = *parts_[s];
  // The bars show the light's values; their change handlers write back what they show.
  height_->setValue(static_cast<int>(l.z));
  for (int c = 0; c < 3; ++c) colour_[c]->setValue(l.colour[c]);
  tuning_[0]->setValue(l.type);
  graph_->show(parts.attenuation);
  pushLights();
}

// Rebuilds the whole QML list on each call, and needs lights_ and parts_ to have the same length.
void VizuWindow::pushLights() {
  if (!scene_) return;
  QVariantList list;
  for (std::size_t i = 0; i < lights_.size(); ++i) {
    const SceneLight& l = lights_[i];
    const LightParts& p = *parts_[i];
    // The colour is normalised by its largest byte, which the brightness carries: (50, 50, 40) at
    // intensity 0.01 gives colour (1, 1, 0.8) and brightness 50 x 0.01 x 2 = 1. top is at least 1,
    // so a black light divides by 1.
    const int top = std::max({1, int(l.colour[0]), int(l.colour[1]), int(l.colour[2])});
    QVariantMap m;
    m["x"] = l.x;
    m["y"] = l.y;
    m["z"] = l.z;
    m["kind"] = static_cast<int>(rendererLightOf(l.type));
    m["color"] = QColor::fromRgbF(l.colour[0] / float(top), l.colour[1] / float(top),
                                  l.colour[2] / float(top));
    m["brightness"] = top * l.intensity * kBrightnessPerColour;
    // glow reaches 1 at intensity 0.01 and is capped there.
    m["glow"] = std::min(1.0, l.intensity * 100.0);
    m["constantFade"] = std::max(0.0, p.attenuation.constant);
    // The fall-off terms are scaled by 100 and 10000 for the renderer and clamped at 0.
    m["linearFade"] = std::max(0.0, p.attenuation.linear * 100);
    m["quadraticFade"] = std::max(0.0, p.attenuation.quadratic * 10000);
    m["coneAngle"] = std::min(180.0, degrees(p.cones.first));
    // The inner cone is capped both by 180 degrees and by the outer cone.
    m["innerConeAngle"] =
        std::min(std::min(180.0, degrees(p.cones.first)), degrees(p.cones.second));
    m["turn"] = p.turn;
    list << m;
  }
  scene_->setProperty("lights", list);
}

// camZ is the distance bar. The handles move too, because their projection uses the camera
// position and distance.
void VizuWindow::pushCamera() {
  if (scene_) {
    scene_->setProperty("camX", camX_);
    scene_->setProperty("camY", camY_);
    scene_->setProperty("camZ", distance_->value());
    scene_->setProperty("camRoll", roll_);
  }
  placeHandles();
}

// Each handle is centred on its light's view point (offset by px(100), 6 pixels). Its box sits
// px(200), 13 pixels, right of the handle and top-aligned with it.
void VizuWindow::placeHandles() {
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const QPoint p = lightViewPoint(static_cast<int>(i));
    LightParts& parts = *parts_[i];
    parts.handle->move(p - QPoint(px(100), px(100)));
    parts.box->move(parts.handle->geometry().right() + px(200), parts.handle->y());
  }
}

// Skips when off-line or while a run is still going. The poller's event pump can deliver more
// timer ticks during a run, and this check keeps runs from nesting.
void VizuWindow::pollOnce() {
  if (!online_.on() || poller_->running()) return;
  poller_->run(channels_);
}

// Only the picture path and lights_ go to the file; a non-empty problem text is shown through the
// bus.
void VizuWindow::save() {
  Scene scene;
  scene.picture = picture_.toStdString();
  scene.lights = lights_;
  const std::string problem = writeSceneFile(sceneFile().toStdString(), scene);
  if (!problem.empty() && services_.bus) services_.bus->message(problem);
}

// On success the view is rebuilt from nothing: the lights are removed, the picture and the scene's
// property are cleared, the saved picture is applied again only if it still exists as a file, and
// each light is created anew.
void VizuWindow::load() {
  std::string error;
  const auto scene = readSceneFile(sceneFile().toStdString(), &error);
  if (!scene) {
    // No scene saved yet is no fault; anything else standing there is told.
    if (QFileInfo::exists(sceneFile()) && services_.bus) services_.bus->message(error);
    return;
  }
  removeAllLights();
  picture_.clear();
  if (scene_) scene_->setProperty("floorPicture", QUrl());
  const QString picture = QString::fromStdString(scene->picture);
  if (!picture.isEmpty() && QFileInfo(picture).isFile()) applyFloorPicture(picture);
  for (const SceneLight& l : scene->lights) {
    lights_.push_back(l);
    addLightParts(static_cast<int>(lights_.size()) - 1);
  }
  // The first light is selected so the bars show its values.
  if (!lights_.empty()) selectLight(0);
  placeHandles();
  pushLights();
  tiltRoom(false);
}

// An unreadable picture leaves everything as it was. Otherwise the scaled copy is saved as BMP
// under the floor picture name, and picture_ keeps the original path for the scene file.
void VizuWindow::applyFloorPicture(const QString& file) {
  QImage image(file);
  if (image.isNull()) return;
  const QString temp =
      services_.programFile ? services_.programFile(kFloorPictureName) : QString(kFloorPictureName);
  image
      .scaled(kFloorPictureWidth, kFloorPictureHeight, Qt::IgnoreAspectRatio,
              Qt::SmoothTransformation)
      .save(temp, "BMP");
  picture_ = file;
  if (scene_) {
    // The texture is taken anew only when its source changes.
    scene_->setProperty("floorPicture", QUrl());
    scene_->setProperty("floorPicture", QUrl::fromLocalFile(temp));
  }
  tiltRoom(false);
}

// Sets the start pose at once, restarts the clock and lets the tilt timer animate toward
// roomTilt's end. With away false it starts from degrees(1000 / 628), about 91.2 degrees.
void VizuWindow::tiltRoom(bool away) {
  tiltAway_ = away;
  tiltClock_.start();
  if (scene_) scene_->setProperty("roomTilt", away ? 0.0 : degrees(1.0 * kTiltMs / 628));
  tiltTimer_->start();
}

// Jumps to the pose that the timer would reach at kTiltMs.
void VizuWindow::finishTilt() {
  tiltTimer_->stop();
  const Direction d = roomTilt(kTiltMs, tiltAway_);
  if (scene_) scene_->setProperty("roomTilt", degrees(std::atan2(d.y, d.z)));
}

// The switch is told of the drag first, then the box is unticked; the caller blocks the box's
// signal, so the untick does not reach online_.set.
void VizuWindow::startDrag() {
  online_.dragStarted();
  onlineBox_->setChecked(false);
}

// Turns the marker black and moves it away, clears the dragged ID and lets the switch restore its
// state. The box then shows that state without sending it back.
void VizuWindow::endDrag() {
  if (scene_) {
    scene_->setProperty("markerColor", QColor(Qt::black));
    scene_->setProperty("markerPosition", QVector3D(-1000, -1000, 1000));
  }
  dragged_ = 0;
  online_.dragEnded();
  const QSignalBlocker block(onlineBox_);
  onlineBox_->setChecked(online_.on());
}

bool VizuWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    switch (event->type()) {
      case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        QTreeWidgetItem* item = lis_->currentItem();
        // Only a drag with a current channel row is accepted; without one the event is consumed
        // unaccepted.
        if (!item) return true;
        dragged_ = item->text(0).toInt();
        // DragEnter may repeat during one drag, and the switch is told only once.
        if (!online_.dragging()) {
          const QSignalBlocker block(onlineBox_);
          startDrag();
        }
        e->acceptProposedAction();
        return true;
      }
      case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        // The pointer is projected onto the marker plane, and the marker is drawn there in yellow.
        const RoomPoint r =
            viewToRoom(geometry3d(), e->position().x(), e->position().y(), kDropMarkerHeight);
        if (scene_) {
          scene_->setProperty("markerColor", QColor(Qt::yellow));
          scene_->setProperty("markerPosition", QVector3D(r.x, r.y, kDropMarkerHeight - 40));
        }
        e->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // dragged_ 0 means no channel. endDrag runs after placing, so the on-line state comes
        // back.
        if (dragged_ > 0) placeLight(dragged_, e->position().toPoint());
        e->acceptProposedAction();
        endDrag();
        return true;
      }
      case QEvent::DragLeave:
        endDrag();
        return true;
      case QEvent::Resize:
        placeHandles();
        break;
      case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::RightButton) break;
        const double z = distance_->value();
        // Panning works in twips: pointer pixels times 15, scaled by distance over 15500. At
        // distance 1000, a 100-pixel move shifts camX by 100 x 15 x 1000 / 15500, about 96.8.
        const double x = e->position().x() * kTwipsPerPixel, y = e->position().y() * kTwipsPerPixel;
        // panX_ and panY_ hold the offset between the pointer and the camera at the press, and
        // each move keeps that offset. y has the opposite sign because screen y grows downward.
        panX_ = x * z / kPanScale - camX_;
        panY_ = y * z / kPanScale + camY_;
        panning_ = true;
        return true;
      }
      case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!panning_) break;
        const double z = distance_->value();
        const double x = e->position().x() * kTwipsPerPixel, y = e->position().y() * kTwipsPerPixel;
        camX_ = x * z / kPanScale - panX_;
        camY_ = panY_ - y * z / kPanScale;
        pushCamera();
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) panning_ = false;
        break;
      default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  // Any other watched object is matched against each light's handle and box.
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    LightParts& p = *parts_[i];
    const bool handle = watched == p.handle;
    if (!handle && watched != p.box) continue;
    switch (event->type()) {
      case QEvent::Enter:
        p.slider->show();
        // The open height is the closed height plus the slider, at least 500 twips (33 pixels).
        // raise keeps the box above its neighbours.
        p.box->setFixedHeight(std::max(px(500), closedHeight(p) + p.slider->sizeHint().height()));
        p.box->raise();
        break;
      case QEvent::Leave: {
        // Leaving one of the pair while the pointer is over the other keeps the panel open, since
        // moving from the handle to the box crosses both.
        const QPoint cursor = view_->mapFromGlobal(QCursor::pos());
        if (!p.box->geometry().contains(cursor) && !p.handle->geometry().contains(cursor)) {
          p.slider->hide();
          p.box->setFixedHeight(closedHeight(p));
        }
        break;
      }
      case QEvent::MouseButtonPress:
        // A left press on the handle selects the light and starts moving it.
        if (handle && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          selectLight(static_cast<int>(i));
          p.moving = true;
          return true;
        }
        break;
      case QEvent::MouseMove:
        if (handle && p.moving) {
          // The pointer is mapped into view coordinates and projected at the height bar's value.
          // After the press's selectLight, that bar shows this light's height.
          const QPoint at =
              p.handle->mapTo(view_, static_cast<QMouseEvent*>(event)->position().toPoint());
          const RoomPoint r = viewToRoom(geometry3d(), at.x(), at.y(), height_->value());
          lights_[i].x = static_cast<float>(r.x);
          lights_[i].y = static_cast<float>(r.y);
          placeHandles();
          pushLights();
          return true;
        }
        break;
      case QEvent::MouseButtonRelease:
        if (handle) p.moving = false;
        break;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void VizuWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The handles follow when the window, and with it the view, is resized.
  placeHandles();
}

// The timers stop on close, so no poll, turn or tilt runs for a closed window.
void VizuWindow::closeEvent(QCloseEvent* event) {
  onlineTimer_->stop();
  turnTimer_->stop();
  tiltTimer_->stop();
  QMainWindow::closeEvent(event);
}

}  // namespace orv

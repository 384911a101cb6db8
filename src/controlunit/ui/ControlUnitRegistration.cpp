// The key panel's place in the window: its frame, the red bar of "Set", and tree clicks that
// pick targets.
#include <QEvent>
#include <QFrame>

#include "ControlUnitPanel.h"
#include "editors/ui/PanelSite.h"
#include "records/ModelTraits.h"

namespace orv {

namespace {

// Keeps a widget over another one, with the same geometry (the red bar over the separator).
class FollowGeometry : public QObject {
 public:
  FollowGeometry(QWidget* follower, QObject* parent) : QObject(parent), follower_(follower) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
      follower_->setGeometry(static_cast<QWidget*>(watched)->geometry());
      follower_->raise();
    }
    return false;
  }

 private:
  QWidget* follower_;
};

}  // namespace

void registerControlUnitPanel(PanelSite& site) {
  auto* unit = inFrame<ControlUnitPanel>(site.columnFrame("OvFr", true, kPanelsControlUnit));
  site.addEditor(unit);
  // While "Set" is down a red bar lies beside the tree and tree clicks pick targets.
  auto* bar = new QFrame(site.workArea());
  bar->setObjectName("OVLset");
  bar->setAttribute(Qt::WA_TransparentForMouseEvents);
  bar->setAutoFillBackground(true);
  QPalette red = bar->palette();
  red.setColor(QPalette::Window, Qt::red);
  bar->setPalette(red);
  bar->hide();
  site.separator()->installEventFilter(new FollowGeometry(bar, site.separator()));
  QObject::connect(unit, &ControlUnitPanel::pickModeChanged, bar, &QWidget::setVisible);
  site.setTreePick([unit](int node) { return unit->treeClicked(node); });
  unit->setTreeSelection(site.treeSelection());
}

}  // namespace orv

#include "shell/WorkArea.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/ui/HeaderPanel.h"
#include "text/Texts.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/QtText.h"

namespace orv {

QFrame* raisedFrame(const char* name, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  return f;
}

void buildSeparator(WorkArea& a, const std::string& storedLeft) {
  a.separator = new QFrame(a.area);
  a.separator->setObjectName("ROZDELOVNIK");
  // A raised bar in the palette's mid tone, so that it reads as something to drag.
  a.separator->setFrameStyle(QFrame::Panel | QFrame::Raised);
  a.separator->setBackgroundRole(QPalette::Mid);
  a.separator->setAutoFillBackground(true);
  a.separator->setCursor(Qt::SizeHorCursor);
  // Where the user left it last time.
  bool stored = false;
  const int left = QString::fromStdString(storedLeft).toInt(&stored);
  if (stored && left > 0) a.separatorLeft = left;
}

HeaderPanel* buildModuleFrames(WorkArea& a) {
  a.popisUvod = new QLabel(a.area);
  a.popisUvod->setObjectName("PopisUvod");
  a.popisUvod->setAlignment(Qt::AlignCenter);
  a.popisUvod->setWordWrap(true);

  // Module header frame.
  a.ram = new QGroupBox(a.area);
  a.ram->setObjectName("Ram");
  a.ram->setFixedHeight(twips(1200));
  auto* ramLayout = new QVBoxLayout(a.ram);
  ramLayout->setContentsMargins(0, 0, 0, 0);
  auto* header = new HeaderPanel(a.ram);
  ramLayout->addWidget(header);
  a.ram->hide();

  // The editor frames; the panels go into them as they are registered.
  a.reFr = raisedFrame("ReFr", a.area);
  a.reFr->setFixedHeight(twips(4200));
  for (int i : {0, 3}) {
    a.stFr[i] = new QGroupBox(a.area);
    a.stFr[i]->setObjectName(QString("StFr(%1)").arg(i));
  }
  return header;
}

void buildEditorColumn(WorkArea& a) {
  a.reFr->hide();
  for (QWidget* f : a.panelFrames) f->hide();
  for (QGroupBox* f : a.stFr) {
    // The designed height, or what the rows need when the font asks for more.
    f->setFixedHeight(std::max(twips(2000), f->minimumSizeHint().height()));
    f->hide();
  }
  // The frames right of the separator lie in a column that scrolls when the window is too low
  // for the frames of the shown module; the button bar stays at the bottom.
  a.column = new QScrollArea(a.area);
  a.column->setObjectName("EditorColumn");
  a.column->setFrameShape(QFrame::NoFrame);
  a.column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  a.column->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* columnInner = new QWidget;
  columnInner->setObjectName("EditorColumnInner");
  std::vector<QWidget*> inColumn{a.ram, a.reFr};
  inColumn.insert(inColumn.end(), a.panelFrames.begin(), a.panelFrames.end());
  inColumn.insert(inColumn.end(), {a.stFr[0], a.stFr[1], a.stFr[2], a.stFr[3], a.popisUvod});
  for (QWidget* w : inColumn) {
    const bool hidden = w->isHidden();
    w->setParent(columnInner);
    w->setVisible(!hidden);
  }
  a.column->setWidget(columnInner);
  // The information text lies under the editor frames: it is read while no module is shown,
  // and a click on a control above it must reach the control.
  a.popisUvod->lower();
  a.popisUvod->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void buildButtonBar(WorkArea& a) {
  a.buttonBar = new QFrame(a.area);
  a.buttonBar->setObjectName("frameZapisDoJednotky");
  a.buttonBar->setFixedHeight(twips(600));
  auto* barRow = new QHBoxLayout(a.buttonBar);
  barRow->setContentsMargins(4, 2, 4, 2);
  // The partner edition's cover picture lies behind the download panel.
  a.ulozCover = new QLabel(a.buttonBar);
  a.ulozCover->setObjectName("ULOZcover");
  a.ulozCover->setPixmap(QIcon(":/icons/download-cover.svg").pixmap(200, 40));
  a.ulozCover->hide();
  a.ulozFr = raisedFrame("ULOZfr", a.buttonBar);
  auto* ulozRow = new QHBoxLayout(a.ulozFr);
  ulozRow->setContentsMargins(4, 2, 4, 2);
  const struct {
    const char* name;
    int text;
  } buttons[] = {{"Obnovit", 544}, {"Obnovit2", 545}, {"Uloz", 546}};
  for (const auto& b : buttons) {
    const auto entry = qs(RE(b.text));
    auto* button = new QPushButton(entry.mid(entry.indexOf('^') + 1), a.ulozFr);
    button->setObjectName(b.name);
    ulozRow->addWidget(button);
  }
  const char* indicatorIcons[2] = {":/icons/indicator-file.svg", ":/icons/indicator-module.svg"};
  for (int i = 0; i < 2; ++i) {
    auto* p = new QLabel(a.ulozFr);
    p->setObjectName(QString("PrenSouJed(%1)").arg(i));
    p->setPixmap(QIcon(indicatorIcons[i]).pixmap(16, 16));
    ulozRow->addWidget(p);
  }
  auto* zamek2 = new QLabel(a.ulozFr);
  zamek2->setObjectName("Zamek2");
  zamek2->setPixmap(QIcon(":/icons/lock-small.svg").pixmap(12, 12));
  zamek2->hide();
  ulozRow->addWidget(zamek2);
  barRow->addWidget(a.ulozFr);
  barRow->addStretch();
  a.ulozFr->hide();
}

void layOutWorkArea(const WorkArea& a) {
  LayoutHeights h;
  // The header's designed height, or more while it shows an extra line.
  a.ram->setFixedHeight(std::max(twips(1200), a.ram->minimumSizeHint().height()));
  h.header = a.ram->height();
  h.relay = a.reFr->height();
  h.dimmer1 = a.stFr[1]->height();
  h.dimmer2 = a.stFr[2]->height();
  h.buttonBar = a.buttonBar->height();
  const Size inner{a.area->width(), a.area->height()};
  const int separatorLeft = separatorPlace(inner.width, a.separatorLeft);
  const MainLayout l = layOutMainWindow(inner, h, separatorLeft);
  // How much higher the column must be than the room above the button bar for the shown frames.
  const auto shortOf = [&l](const Rect& r) { return r.y + r.height - l.buttonBar.y; };
  int missing = 0;
  if (!a.reFr->isHidden()) missing = std::max(missing, shortOf(l.relay));
  if (!a.stFr[1]->isHidden()) missing = std::max(missing, shortOf(l.dimmer1));
  if (!a.stFr[2]->isHidden()) missing = std::max(missing, shortOf(l.dimmer2));
  if (!a.stFr[3]->isHidden())
    missing = std::max(missing, kDaliGroupsMinimumHeight - l.daliGroups.height);
  const int scrollBar = missing > 0 ? a.column->verticalScrollBar()->sizeHint().width() : 0;
  const MainLayout c =
      missing > 0
          ? layOutMainWindow({inner.width - scrollBar, inner.height + missing}, h, separatorLeft)
          : l;

  auto place = [](QWidget* w, const Rect& r) { w->setGeometry(r.x, r.y, r.width, r.height); };
  place(a.tree, l.tree);
  place(a.separator, l.separator);
  place(a.column, Rect{l.header.x, 0, l.header.width, l.buttonBar.y});
  a.column->widget()->resize(c.header.width, c.buttonBar.y);
  // Inside the column: x from the column's left edge.
  auto placeIn = [&place, left = l.header.x](QWidget* w, Rect r) {
    r.x -= left;
    place(w, r);
  };
  placeIn(a.ram, c.header);
  placeIn(a.reFr, c.relay);
  // The registered panels' frames: below the header down to the button bar.
  for (QWidget* f : a.panelFrames)
    placeIn(f, Rect{c.relay.x, c.relay.y, c.relay.width, std::max(0, c.buttonBar.y - c.relay.y)});
  placeIn(a.stFr[0], c.dimmer1);
  placeIn(a.stFr[1], c.dimmer1);
  placeIn(a.stFr[2], c.dimmer2);
  placeIn(a.stFr[3], c.daliGroups);
  a.stFr[3]->setFixedHeight(c.daliGroups.height);
  place(a.buttonBar, l.buttonBar);
  a.ulozCover->setGeometry(a.ulozFr->geometry().isValid() ? a.ulozFr->x() : 4, 2, 200, 36);
  placeIn(a.popisUvod, Rect{c.header.x + 8, c.header.height + 8, std::max(0, c.header.width - 16),
                            std::max(0, c.buttonBar.y - c.header.height - 16)});
}

void dragSeparator(WorkArea& a, const QMouseEvent& event) {
  const int x = a.separator->mapTo(a.area, event.position().toPoint()).x();
  a.separatorLeft = separatorPlace(a.area->width(), x);
  layOutWorkArea(a);
}

}  // namespace orv

/*
 * Builds one borderless window that serves both as the startup splash and as the about box: a logo
 * stretched over the fixed-size window, a status line, six text labels and an OK button.
 * showSplash hides everything except the version label. showAbout fills three labels with the
 * program's own texts and shows every label together with OK, and closeAbout hides them again.
 * While the about box is up, losing activation closes it, and the event filter makes the mail and
 * web labels behave as links.
 */
#include "shell/SplashWindow.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include "shell/MainLayout.h"
#include "text/OwnTexts.h"
#include "widgets/QtText.h"

namespace orv {
namespace {
// The window's fixed size; the logo is scaled to exactly this size.
constexpr int kWidth = twips(6000);
constexpr int kHeight = twips(4500);
}  // namespace

QString SplashWindow::versionText() {
  // "Ver.: " major "." minor ".0." revision
  return QString("Ver.: %1.%2.0.%3")
      .arg(ORV_VERSION_MAJOR)
      .arg(ORV_VERSION_MINOR)
      .arg(ORV_VERSION_PATCH);
}

SplashWindow::SplashWindow(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("Uvod");
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette pal = palette();
  // Aspect ratio is ignored, so the picture covers the whole window with no margins.
  pal.setBrush(QPalette::Window,
               QPixmap(":/icons/logo.svg")
                   .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  setPalette(pal);

  status_ = new QLabel("Inicializuji...", this);
  status_->setObjectName("UvodPop");
  // The status line sits 26 pixels above the bottom edge, inset 20 pixels on each side.
  status_->setGeometry(20, kHeight - 26, kWidth - 40, 20);

  // Label 3 holds the mail address and label 4 the web address without its scheme; the event
  // filter depends on these indices.
  const QStringList texts = {versionText(),
                             "ORV configuration tool",
                             "Modules for building automation",
                             kMailAddress,
                             QString(kWebAddress).remove("https://"),
                             "All rights reserved"};
  for (int i = 0; i < 6; ++i) {
    auto* l = new QLabel(texts[i], this);
    l->setObjectName(QString("Popis(%1)").arg(i));
    // The picture keeps its lower third quiet for these texts.
    l->setGeometry(i == 0 ? kWidth - 150 : 20, i == 0 ? 200 : 200 + 17 * (i - 1),
                   i == 0 ? 130 : kWidth - 180, 17);
    if (i == 0) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only the version shows at first; the other labels appear in the about box.
    l->setVisible(i == 0);
    labels_[i] = l;
  }
  // Only these two labels get hover underlining and click handling.
  for (QLabel* link : {labels_[3], labels_[4]}) {
    link->setCursor(Qt::PointingHandCursor);
    link->setAttribute(Qt::WA_Hover);
    link->installEventFilter(this);
  }
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("Esc");
  ok_->setGeometry(kWidth - 100, kHeight - 60, 80, 26);
  ok_->setVisible(false);
  connect(ok_, &QPushButton::clicked, this, &SplashWindow::closeAbout);
}

void SplashWindow::showSplash() {
  about_ = false;
  for (int i = 1; i < 6; ++i) labels_[i]->hide();
  ok_->hide();
  // Centred on the primary screen when one exists; otherwise the window stays where it is.
  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->geometry().center() - rect().center());
  show();
  raise();
}

void SplashWindow::setStatus(const QString& text) {
  status_->setText(text);
  // repaint draws at once instead of waiting for the next pass of the event loop.
  status_->repaint();
}

void SplashWindow::showAbout() {
  about_ = true;
  status_->clear();
  // Labels 1, 2 and 5 take the program's own texts, while 3 and 4 keep the addresses set at
  // construction.
  labels_[1]->setText(qs(ownText(OwnText::AboutProduct)));
  labels_[2]->setText(qs(ownText(OwnText::AboutMaker)));
  labels_[5]->setText(qs(ownText(OwnText::AboutRights)));
  for (auto* l : labels_) l->show();
  ok_->show();
  // OK is the default button, so Enter closes the box.
  ok_->setDefault(true);
  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->geometry().center() - rect().center());
  show();
  // Activated here so that a later loss of activation can close the box in changeEvent.
  activateWindow();
  raise();
}

void SplashWindow::closeAbout() {
  for (int i = 1; i < 6; ++i) labels_[i]->hide();
  ok_->hide();
  about_ = false;
  hide();
}

void SplashWindow::changeEvent(QEvent* event) {
  // Clicking elsewhere closes the about box; the splash stays, because about_ is false while it
  // shows.
  if (event->type() == QEvent::ActivationChange && about_ && !isActiveWindow()) closeAbout();
  QDialog::changeEvent(event);
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* label = qobject_cast<QLabel*>(watched);
  // Only labels are handled here; every other watched object passes straight through.
  if (!label) return QDialog::eventFilter(watched, event);
  QFont f = label->font();
  switch (event->type()) {
    case QEvent::Enter:
      f.setUnderline(true);
      label->setFont(f);
      break;
    case QEvent::Leave:
      f.setUnderline(false);
      label->setFont(f);
      break;
    case QEvent::MouseButtonRelease:
      // A release on the mail label opens a mailto: URL and on the web label the full web address;
      // the event is consumed.
      QDesktopServices::openUrl(
          QUrl(label == labels_[3] ? QString("mailto:") + kMailAddress : QString(kWebAddress)));
      return true;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orv

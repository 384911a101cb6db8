// The language switch: texts of the language data and the fixed captions.
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "shell/MainWindow.h"
#include "shell/StatusPanels.h"
#include "text/LanguageData.h"
#include "text/Texts.h"
#include "widgets/QtText.h"

namespace orv {

void MainWindow::switchLanguage(int index) {
  languageIndex_ = index == 1 ? 1 : 0;
  action(QString("menRec(%1)").arg(languageIndex_))->setChecked(true);
  setLanguageOffset(languageIndex_ == 1 ? kCzech : kEnglish);
  if (action("menReciEntry")->isVisible())
    env_.settings->setValue(settings::kNastaveni, settings::kRec, std::to_string(languageIndex_));
  NastavREC();
  applyFixedCaptions();
  // The shown rows keep the captions of their model (double-button inputs, degrees Celsius).
  host_->applyTexts();
  tools_.applyTexts();
  action(QString("menRec(%1)").arg(1 - languageIndex_))->setChecked(false);
  // Only the flag of the other language is shown; clicking it switches to that language.
  if (makerEdition()) {
    status_->flag(0)->setVisible(languageIndex_ == 1);
    status_->flag(1)->setVisible(languageIndex_ == 0);
  }
}

bool MainWindow::setCaption(QObject* target, const QString& caption) {
  if (auto* a = qobject_cast<QAction*>(target)) {
    a->setText(caption);
  } else if (auto* m = qobject_cast<QMenu*>(target)) {
    m->setTitle(caption);
  } else if (auto* b = qobject_cast<QAbstractButton*>(target)) {
    b->setText(caption);
  } else if (auto* l = qobject_cast<QLabel*>(target)) {
    l->setText(caption);
  } else if (auto* g = qobject_cast<QGroupBox*>(target)) {
    g->setTitle(caption);
  } else {
    return false;
  }
  return true;
}

void MainWindow::NastavREC() {
  languageMessages_.clear();
  // The help file of the active language: its flag's tool tip gives the letters.
  const QString tip = status_->flag(languageIndex_)->toolTip();
  const QString folder =
      env_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : env_.programFolder;
  helpFile_ = QDir(folder).filePath(qs(helpFileName(tip.toStdString())));
  action("menPomHelp")->setVisible(QFileInfo(helpFile_).isReadable());

  const LanguageData data = readLanguageData();
  for (const CaptionEntry& e : data.entries) {
    QObject* target = control(qs(e.name));
    // A menu is named by its entry in the menu bar.
    if (auto* m = qobject_cast<QMenu*>(target)) target = m->menuAction();
    if (!target || !setCaption(target, qs(e.caption))) {
      languageMessages_ << qs(missingControlMessage(e.name));
      message(missingControlMessage(e.name));
    }
  }
  if (data.error) {
    languageMessages_ << qs(*data.error);
    message(*data.error);
  }
}

void MainWindow::applyFixedCaptions() {
  auto set = [this](const QString& name, const QString& caption) {
    if (QObject* o = control(name)) setCaption(o, caption);
  };
  for (int i = 0; i <= 5; ++i) set(QString("Popis(%1)").arg(i), qs(RE(20 + i)));
  set("StFr(1)", "   1. " + qs(RE(91)));
  set("StFr(2)", "   2. " + qs(RE(91)));
  set("StFr(3)", "1.-15. " + qs(RE(91)));
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 8; ++j) set(QString("StPop(%1)").arg(8 * k + j), qs(RE(10 + j)));
  for (int i = 0; i <= 2; ++i) set(QString("RePop(%1)").arg(i), qs(RE(90 + i)));
  set("StPop(27)", qs(RE(212)));
  set("StPop(28)", qs(RE(213)));
  status_->komun()->setToolTip(qs(RE(102)));
}

}  // namespace orv

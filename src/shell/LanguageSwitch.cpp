// The language switch: texts of the language data and the fixed captions.
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "platform/ProgramFiles.h"
#include "records/RecordLayout.h"
#include "shell/FileCommands.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "shell/PortMenu.h"
#include "shell/StatusPanels.h"
#include "text/LanguageData.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"
#include "tree/PanelSets.h"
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
  const QString helpFile = programDataFile(folder, qs(helpFileName(tip.toStdString())), "help");
  helpTool_->setFile(helpFile);
  action("menPomHelp")->setVisible(QFileInfo(helpFile).isReadable());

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
  // The panels and tools put their own captions back after the language data.
  host_->applyTexts();
  tools_.applyTexts();
  status_->komun()->setToolTip(qs(RE(102)));
  // The conflict panel's tip was written in the language of its check.
  QLabel* conflicts = status_->panel(2);
  const int other = languageIndex_ == 1 ? kEnglish : kCzech;
  if (conflicts->toolTip() == qs(textByNumber(other + 101)))
    conflicts->setToolTip(qs(RE(101)));
  else if (const QString count = qs(textByNumber(other + 100));
           conflicts->toolTip().startsWith(count))
    conflicts->setToolTip(qs(RE(100)) + conflicts->toolTip().mid(count.size()));
  // Entries the language data does not name.
  action("menRemote")->setText(qs(ownText(OwnText::RemoteConnectEntry)));
  action("Reset")->setText(qs(ownText(OwnText::ReloadEntry)));
  action("menPomHelp")->setText(qs(ownText(OwnText::HelpEntry)));
  portMenu_->showEntries();
  // The shown module's caption in the new language ("x relay max. ", "x dimmer"...).
  const int node = session_->currentNode();
  if (!area_.ram->isHidden() && treeModel().valid(node)) {
    const std::string record = treeModel().node(node).record();
    const ModuleTitle t = Titul(fromModel(record));
    if (t.caption)
      area_.ram->setTitle(qs(*t.caption) +
                          (shownOffLine(treeModel().node(node).picture) ? kOffLineSuffix : ""));
  }
}

}  // namespace orv

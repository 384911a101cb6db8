// The option switches: edition, address mode, monitor, and the language with its captions.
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
#include "scan/SettingsStore.h"
#include "shell/EditorHost.h"
#include "shell/FileCommands.h"
#include "shell/HelpWindow.h"
#include "shell/ModuleView.h"
#include "remote/ui/MonitorWindow.h"
#include "shell/OptionSwitches.h"
#include "shell/PortMenu.h"
#include "shell/Session.h"
#include "shell/StatusPanels.h"
#include "text/LanguageData.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"
#include "tree/PanelSets.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"
#include "widgets/Tool.h"

namespace orv {

void OptionSwitches::switchLanguage(int index) {
  languageIndex_ = index == 1 ? 1 : 0;
  action(QString("menRec(%1)").arg(languageIndex_))->setChecked(true);
  setLanguageOffset(languageIndex_ == 1 ? kCzech : kEnglish);
  if (action("menReciEntry")->isVisible())
    p_.settings->setValue(settings::kNastaveni, settings::kRec, std::to_string(languageIndex_));
  NastavREC();
  applyFixedCaptions();
  action(QString("menRec(%1)").arg(1 - languageIndex_))->setChecked(false);
  // Only the flag of the other language is shown; clicking it switches to that language.
  if (p_.session->makerEdition()) {
    p_.status->flag(0)->setVisible(languageIndex_ == 1);
    p_.status->flag(1)->setVisible(languageIndex_ == 0);
  }
}

bool OptionSwitches::setCaption(QObject* target, const QString& caption) {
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

void OptionSwitches::NastavREC() {
  languageMessages_.clear();
  // The help file of the active language: its flag's tool tip gives the letters.
  const QString tip = p_.status->flag(languageIndex_)->toolTip();
  const QString& folder = p_.programFolder;
  const QString helpFile = programDataFile(folder, qs(helpFileName(tip.toStdString())), "help");
  p_.help->setFile(helpFile);
  action("menPomHelp")->setVisible(QFileInfo(helpFile).isReadable());

  const LanguageData data = readLanguageData();
  for (const CaptionEntry& e : data.entries) {
    QObject* target = control(qs(e.name));
    // A menu is named by its entry in the menu bar.
    if (auto* m = qobject_cast<QMenu*>(target)) target = m->menuAction();
    if (!target || !setCaption(target, qs(e.caption))) {
      languageMessages_ << qs(missingControlMessage(e.name));
      p_.session->prompt().message(missingControlMessage(e.name));
    }
  }
  if (data.error) {
    languageMessages_ << qs(*data.error);
    p_.session->prompt().message(*data.error);
  }
}

void OptionSwitches::applyFixedCaptions() {
  // The panels and tools put their own captions back after the language data.
  p_.host->applyTexts();
  p_.tools->applyTexts();
  p_.status->komun()->setToolTip(qs(RE(102)));
  // The conflict panel's tip was written in the language of its check.
  QLabel* conflicts = p_.status->panel(2);
  const int other = languageIndex_ == 1 ? kEnglish : kCzech;
  if (conflicts->toolTip() == qs(textByNumber(other + 101)))
    conflicts->setToolTip(qs(RE(101)));
  else if (const QString count = qs(textByNumber(other + 100));
           conflicts->toolTip().startsWith(count))
    conflicts->setToolTip(qs(RE(100)) + conflicts->toolTip().mid(count.size()));
  // Entries the language data does not name.
  action("menRemote")->setText(qs(ownText(OwnText::RemoteConnectEntry)));
  action("Reset")->setText(qs(ownText(OwnText::ReloadEntry)));
  action("menJournal")->setText(qs(ownText(OwnText::JournalSwitch)));
  action("menPomHelp")->setText(qs(ownText(OwnText::HelpEntry)));
  p_.portMenu->showEntries();
  // The shown module's caption in the new language ("x relay max. ", "x dimmer"...).
  p_.view->retitle();
}

QObject* OptionSwitches::control(const QString& name) const {
  return findNamed(p_.window, name);
}

QAction* OptionSwitches::action(const QString& name) const {
  return qobject_cast<QAction*>(control(name));
}

void OptionSwitches::applyEdition(bool maker) {
  auto* ulozFr = qobject_cast<QFrame*>(control("ULOZfr"));
  QWidget* cover = qobject_cast<QWidget*>(control("ULOZcover"));
  p_.session->setMakerEdition(maker);
  for (const char* name : {"menVizu", "MenMonZap", "menRemote", "menModnEntry", "menReciEntry",
                           "MenPopEntry", "menPrik", "menOtevriDir"})
    action(name)->setVisible(maker);
  if (!maker) action("MenMonitor")->setVisible(false);
  for (int i = 0; i < 2; ++i) p_.status->flag(i)->setVisible(maker);
  // The partner edition shows the download panel without border, with its cover picture.
  ulozFr->setFrameStyle(maker ? (QFrame::StyledPanel | QFrame::Raised) : QFrame::NoFrame);
  cover->setVisible(!maker);
  p_.status->openLock()->setVisible(false);
  if (!maker) qobject_cast<QWidget*>(control("Zamek2"))->setVisible(false);
}

void OptionSwitches::setAddressMode(int index) {
  p_.session->setAddressMode(index);
  const int mode = p_.session->addressMode();
  for (int i = 0; i < 2; ++i) action(QString("menMod(%1)").arg(i))->setChecked(i == mode);
  p_.host->setAddressMode(mode);
  if (action("menModnEntry")->isVisible())
    p_.settings->setValue(settings::kNastaveni, settings::kMod, std::to_string(mode));
}

void OptionSwitches::setMonitor(bool on, bool store) {
  monitorOn_ = on;
  p_.session->link().setMonitor(on);
  action("MenMonZap")->setChecked(on);
  action("MenMonitor")->setVisible(on && p_.session->makerEdition());
  if (!on) p_.monitor->hide();
  if (store) p_.settings->setValue(settings::kNastaveni, settings::kMonitor, on ? "1" : "0");
}

}  // namespace orv

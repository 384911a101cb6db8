// The menus of the main window, as the language data names their entries.
#include "shell/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/QtText.h"

namespace orv {

QAction* addMenuEntry(QMenu* menu, const char* name, const QString& text,
                      const QKeySequence& shortcut) {
  // The menu parents the action, so it is deleted with the menu.
  auto* a = new QAction(text, menu);
  // The object name is what the window's lookups and the language data use to find this entry.
  a->setObjectName(name);
  // An empty sequence leaves the entry without a shortcut.
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  menu->addAction(a);
  return a;
}

QMenu* addBarMenu(QMenuBar* bar, QMenu* parent, const char* name, const QString& title) {
  // A submenu is parented to its menu and a top-level menu to the bar, so each is deleted with its
  // owner.
  QMenu* m = parent ? new QMenu(title, parent) : new QMenu(title, bar);
  m->setObjectName(name);
  // The entry that shows the menu gets its own name, "menSoub" giving "menSoubEntry", so it can be
  // found and hidden apart from the menu.
  m->menuAction()->setObjectName(QString(name) + "Entry");
  if (parent)
    parent->addMenu(m);
  else
    bar->addMenu(m);
  return m;
}

void buildMainMenus(QMenuBar* bar) {
  const auto addMenu = [bar](QMenu* parent, const char* name, const QString& title) {
    return addBarMenu(bar, parent, name, title);
  };
  const auto addEntry = [](QMenu* menu, const char* name, const QString& text,
                           const QKeySequence& shortcut = {}) {
    return addMenuEntry(menu, name, text, shortcut);
  };
  // Keeps the text after the first '^': "name^&File" gives "&File". Without a '^', indexOf returns
  // -1, so the whole text is kept.
  auto caption = [](int n) {
    const QString e = qs(textByNumber(n));
    return e.mid(e.indexOf('^') + 1);
  };

  QMenu* file = addMenu(nullptr, "menSoub", caption(534));
  addEntry(file, "menOtevriDir", caption(535));
  addEntry(file, "menOtevri", caption(556), QKeySequence("Ctrl+O"));
  addEntry(file, "menUloz", caption(557), QKeySequence("Ctrl+S"))->setEnabled(false);
  addEntry(file, "menUlozAs", caption(536))->setEnabled(false);
  addEntry(file, "menExport", caption(547))->setEnabled(false);
  QAction* printSeparator = file->addSeparator();
  // Named so the print entry and its separator can be shown together by name.
  printSeparator->setObjectName("menTiskSep");
  printSeparator->setVisible(false);
  QAction* print = addEntry(file, "menTisk", caption(537));
  print->setVisible(false);
  print->setEnabled(false);
  file->addSeparator();
  addEntry(file, "menKon", caption(538));

  QMenu* options = addMenu(nullptr, "menKomu", caption(539));
  QMenu* ports = addMenu(options, "menKomuVol", caption(541));
  for (int n = 1; n <= 8; ++n) {
    // The name is set afterwards because it carries the port number: "menCom(1)" to "menCom(8)".
    QAction* a = addEntry(ports, "", QString("Com%1").arg(n));
    a->setObjectName(QString("menCom(%1)").arg(n));
    a->setCheckable(true);
  }
  ports->addSeparator();
  // A device chosen by its path: shown once there is one.
  QAction* device = addEntry(ports, "menComDevice", QString());
  device->setCheckable(true);
  device->setVisible(false);
  addEntry(ports, "menComOther", qs(ownText(OwnText::OtherDevice)));
  ports->addSeparator();
  QAction* sim = addEntry(ports, "menComSim", qs(ownText(OwnText::SimulatedBus)));
  sim->setCheckable(true);
  QAction* parity = addEntry(options, "menDetek", caption(540));
  parity->setCheckable(true);
  parity->setChecked(true);
  QAction* quick = addEntry(options, "menRych", caption(551));
  quick->setCheckable(true);
  quick->setChecked(true);
  // Its triggered signal switches the monitor in MainWindow::connectMenus.
  addEntry(options, "MenMonZap", "Monitor")->setCheckable(true);
  QAction* journal = addEntry(options, "menJournal", qs(ownText(OwnText::JournalSwitch)));
  journal->setCheckable(true);
  journal->setChecked(true);
  QMenu* modes = addMenu(options, "menModn", caption(533));
  const char* modeNames[2] = {"Tavik", "Morvena"};
  for (int i = 0; i < 2; ++i) {
    QAction* a = addEntry(modes, "", modeNames[i]);
    // "menMod(0)" and "menMod(1)" are the names connectMenus looks up to set the address mode.
    a->setObjectName(QString("menMod(%1)").arg(i));
    a->setCheckable(true);
  }
  addEntry(options, "menRemote", qs(ownText(OwnText::RemoteConnectEntry)));
  addEntry(options, "Reset", qs(ownText(OwnText::ReloadEntry)), QKeySequence(Qt::Key_F5));

  QMenu* language = addMenu(nullptr, "menReci", caption(550));
  const char* languages[2] = {"English", "Česky"};
  for (int i = 0; i < 2; ++i) {
    QAction* a = addEntry(language, "", QString::fromUtf8(languages[i]));
    // "menRec(0)" is English and "menRec(1)" Czech; switchLanguage checks one and unchecks the
    // other by these names.
    a->setObjectName(QString("menRec(%1)").arg(i));
    a->setCheckable(true);
  }

  QMenu* tools = addMenu(nullptr, "menTool", caption(548));
  addEntry(tools, "menNaj", caption(549), QKeySequence(Qt::Key_F3));
  addEntry(tools, "menChec", caption(552), QKeySequence(Qt::Key_F4));
  // A fixed text that is not taken from the language data.
  addEntry(tools, "menVizu", "Vizualizace...");
  addEntry(tools, "menPrik", caption(565), QKeySequence(Qt::Key_F8));
  // Hidden, so F7 is not offered by this entry until it is shown.
  addEntry(tools, "MenMonitor", "Monitor", QKeySequence(Qt::Key_F7))->setVisible(false);

  QMenu* help = addMenu(nullptr, "menPom", caption(542));
  // The entry text comes from the program's own texts, and NastavREC shows the entry only when the
  // language's help file is readable.
  addEntry(help, "menPomHelp", qs(ownText(OwnText::HelpEntry)), QKeySequence(Qt::Key_F1));
  addEntry(help, "menPomOpro", caption(543));
}

}  // namespace orv

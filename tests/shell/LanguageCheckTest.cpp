// The language check: switched through the Language menu as a person does, every text a window
// shows (titles, labels, buttons, check boxes, group titles, menu entries, list entries of
// combo boxes, column titles, tool tips) changes with the language, for every module of the
// demo bus and every tool window, and changes back. Names, numbers and units stay; so do the
// few captions given the same in both languages (the table below says why).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <map>
#include <set>

#include "controlunit/ui/SceneEditor.h"
#include "shell/DirectoryWindow.h"
#include "shell/SimulatedWindow.h"
#include "shell/SplashWindow.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"

namespace orv {
namespace {

// Texts that may read the same in both languages, and why.
const std::map<QString, const char*> kSameInBothLanguages = {
    {"B.", "bank abbreviation, text 112 is the same in both languages"},
    {"Adr.", "address abbreviation the key panel's row list keeps in both languages"},
    {"Min", "text 120, the same in Czech"},
    {"Max", "text 122, the same in Czech"},
    {"Par.", "text 117, the same in Czech"},
    {"Minimum:", "text 12, the same in Czech"},
    {"Maximum:", "text 14, the same in Czech"},
    {"Export...", "text 547, the same in Czech"},
    {"Export ...", "text 68, the same in Czech"},
    {"puls", "text 169, the same in Czech"},
    {"Infra", "cue type entry kept in every language"},
    {"Wait", "cue type entry kept in every language"},
    {"Scene", "cue type entry kept in every language"},
    {"OK", "the same word in Czech"},
    {"TEST", "the IR test button's caption, the same in Czech"},
    {"Monitor", "the same word in Czech"},
    {"English", "a language's own name"},
    {"Česky", "a language's own name"},
    {"Vizualizace...", "the 3D view's name, given so in both editions"},
    {"Tavik", "address mode name"},
    {"Morvena", "address mode name"},
    {"DALI", "product name"},
    {"IR", "product name"},
    {"#", "entry number"},
    {"x", "repeat count column"},
    {"%", "unit"},
    {"s", "unit"},
    {"ms", "unit"},
    {"°C", "unit"},
    {"sec", "unit of a relay time"},
    {"mm:ss", "form of a relay time"},
    {"hh:mm", "form of a relay time"},
    {"ORV", "product name"},
    {"PING:", "the name of the round-trip measurement"},
    {"URL:", "abbreviation, the same in Czech"},
    {"ID", "abbreviation, the same in Czech"},
    {"M.", "module kind letter column of the 3D view's channel list, given so for both"},
    {"Param", "abbreviation, the same in Czech"},
    {"R", "colour channel"},
    {"G", "colour channel"},
    {"Stream 1", "audio input name as printed on the amplifier"},
    {"Local 1", "audio input name as printed on the amplifier"},
    {"Stream 2", "audio input name as printed on the amplifier"},
    {"Local 2", "audio input name as printed on the amplifier"},
};

// Texts written when something happens (a count found by a scan, a message of the moment):
// they keep the language they were written in until the next event writes them again.
const std::set<QString> kMessagesOfTheMoment = {"PopisUvod", "StatusBarPanel(1)", "UvodPop"};

// A text made of numbers, units, model names, serial numbers and punctuation only.
bool isNameOrNumber(const QString& text) {
  static const QRegularExpression plain(
      R"(^[\s\d.,:;/()\[\]+\-–=<>#*_^%°xX]*(ms|s|min|h|V|°C|QV[A-Z]\d{3})?[\s\d.,:;/()%°\-]*$)");
  static const QRegularExpression model(R"(^[\s\d.\-]*QV[A-Z]\d{3}[\s\d.\-]*$)");
  // Firmware codes ("KT4404."), room letters, the version line, the 3D view's name (given so
  // for both languages, like its menu entry) with its version, mail and web addresses.
  static const QRegularExpression code(
      R"(^(KT[0-9x]{4}\.|[A-O]|Ver\.: [\d.]+|Vizualizace( \d+)?|\S+@\S+|www\.\S+)$)");
  return plain.match(text).hasMatch() || model.match(text).hasMatch() ||
         code.match(text).hasMatch();
}

bool mayStay(const QString& text) {
  QString t = text.trimmed();
  t.remove('&');
  return t.isEmpty() || isNameOrNumber(t) || kSameInBothLanguages.count(t) > 0;
}

using Texts = std::map<QString, QString>;  // where -> text

// A name for an object that is the same in both languages: the object names (or class and
// place among its siblings) from the window down.
QString placeOf(const QObject* o) {
  QStringList parts;
  for (; o; o = o->parent()) {
    QString part = o->objectName();
    if (part.isEmpty()) {
      const QObject* p = o->parent();
      int n = 0;
      if (p)
        for (const QObject* sibling : p->children()) {
          if (sibling == o) break;
          if (sibling->metaObject() == o->metaObject()) ++n;
        }
      part = QString("%1#%2").arg(o->metaObject()->className()).arg(n);
    }
    parts.prepend(part);
  }
  return parts.join('/');
}

void collectMenu(const QMenu* menu, const QString& where, Texts& out) {
  int n = 0;
  for (const QAction* a : menu->actions()) {
    ++n;
    if (!a->isVisible() || a->isSeparator()) continue;
    const QString place =
        where + "/" + (a->objectName().isEmpty() ? QString("entry%1").arg(n) : a->objectName());
    out[place + ":text"] = a->text();
    if (a->menu()) collectMenu(a->menu(), place, out);
  }
}

void collectHeaders(const QAbstractItemView* view, const QString& where, Texts& out) {
  const QAbstractItemModel* model = view->model();
  if (!model) return;
  const QHeaderView* header = nullptr;
  if (auto* tree = qobject_cast<const QTreeView*>(view)) header = tree->header();
  if (!header || header->isHidden()) return;
  for (int c = 0; c < model->columnCount(); ++c)
    if (!header->isSectionHidden(c))
      out[where + QString(":column%1").arg(c)] =
          model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

// `all`: the parts shown in turn in one place count as seen (the edit frame's parameter frames).
void collectWidget(const QWidget* w, Texts& out, bool all = false) {
  if (!all && !w->isVisible()) return;
  const QString where = placeOf(w);
  if (w->isWindow()) out[where + ":title"] = w->windowTitle();
  if (!w->toolTip().isEmpty()) out[where + ":tip"] = w->toolTip();
  if (auto* l = qobject_cast<const QLabel*>(w))
    out[where + ":text"] = l->text();
  else if (auto* b = qobject_cast<const QAbstractButton*>(w))
    out[where + ":text"] = b->text();
  else if (auto* g = qobject_cast<const QGroupBox*>(w))
    out[where + ":text"] = g->title();
  else if (auto* c = qobject_cast<const QComboBox*>(w); c && !c->isEditable())
    for (int i = 0; i < c->count(); ++i) out[where + QString(":entry%1").arg(i)] = c->itemText(i);
  else if (auto* v = qobject_cast<const QAbstractItemView*>(w))
    collectHeaders(v, where, out);
  if (auto* bar = qobject_cast<const QMenuBar*>(w)) {
    for (const QAction* a : bar->actions())
      if (a->isVisible() && a->menu()) {
        out[placeOf(a->menu()) + ":title"] = a->text();
        collectMenu(a->menu(), placeOf(a->menu()), out);
      }
  }
  const bool shownInTurn = qobject_cast<const SceneEditor*>(w) && w->isVisible();
  for (const QObject* child : w->children())
    if (auto* cw = qobject_cast<const QWidget*>(child); cw && !cw->isWindow())
      collectWidget(cw, out, all || shownInTurn);
}

Texts collectWindows() {
  Texts out;
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || qobject_cast<const QMenu*>(top)) continue;
    collectWidget(top, out);
    // The popup menus the window owns (Functions, LED states, the target channels).
    for (const QMenu* menu : top->findChildren<QMenu*>())
      if (!menu->parentWidget() || !qobject_cast<const QMenuBar*>(menu->parentWidget()))
        collectMenu(menu, placeOf(menu), out);
  }
  return out;
}

class LanguageCheckTest : public ::testing::Test, public test::SimulatedWindow {
 protected:
  ~LanguageCheckTest() override { setLanguageOffset(kEnglish); }

  // The Language menu's entry, as a person picks it.
  void chooseLanguage(int index) {
    window->action(QString("menRec(%1)").arg(index))->trigger();
    QApplication::processEvents();
  }

  // Every module of the demo bus.
  std::vector<int> modules() {
    std::vector<int> out;
    const DeviceTree& tree = window->treeModel();
    std::vector<int> open = tree.roots();
    while (!open.empty()) {
      const int node = open.back();
      open.pop_back();
      if (tree.node(node).record().size() > 8) out.push_back(node);
      for (int child : tree.children(node)) open.push_back(child);
    }
    return out;
  }

  // Opens the key panel's edit frame on the first row, by a double click where the row is.
  void openFirstCueRow() {
    auto* list = window->findChild<QTreeView*>("OVLlist");
    if (!list || !list->isVisible() || !list->model() || list->model()->rowCount() == 0) return;
    const QRect row = list->visualRect(list->model()->index(0, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    auto* edit = window->findChild<QAbstractButton*>("OVLListEdit");
    if (edit) QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QApplication::processEvents();
  }

  // What every module shows, one snapshot per module, in the language now chosen.
  std::map<int, Texts> tour() {
    std::map<int, Texts> out;
    for (int node : modules()) {
      window->tree()->selectNode(node);
      QApplication::processEvents();
      openFirstCueRow();
      out[node] = collectWindows();
    }
    return out;
  }

  // A tool window opened from its menu entry in the language now chosen, then closed.
  Texts toolWindow(const char* entry) {
    // Read before events run: the folder window closes as soon as it loses the focus.
    QAction* action = window->action(entry);
    if (action->isCheckable() && action->isChecked()) action->trigger();
    action->trigger();
    Texts out = collectWindows();
    if (qEnvironmentVariableIsSet("LANGUAGE_CHECK_DUMP"))
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) std::printf("open: %s %s\n", entry, qPrintable(top->objectName()));
    // A ticked entry (the monitor) closes its window when picked again.
    if (action->isCheckable() && action->isChecked()) action->trigger();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != window.get() && top->isVisible() && !qobject_cast<QMenu*>(top)) top->close();
    QApplication::processEvents();
    return out;
  }

  // Each text of `a` that reads the same in `b` and is neither name, number nor allowed.
  static QStringList unchanged(const Texts& a, const Texts& b) {
    QStringList out;
    for (const auto& [where, text] : a) {
      const auto it = b.find(where);
      if (it == b.end() || it->second != text || mayStay(text)) continue;
      const QString control = where.section(':', 0, 0).section('/', -1);
      if (kMessagesOfTheMoment.count(control)) continue;
      out << where + " = \"" + text + "\"";
    }
    return out;
  }

  void expectSwitched(const Texts& english, const Texts& czech, const Texts& back,
                      const QString& what) {
    const QStringList toCzech = unchanged(english, czech);
    EXPECT_TRUE(toCzech.isEmpty()) << what.toStdString() << ", the same in Czech:\n"
                                   << toCzech.join('\n').toStdString();
    const QStringList toEnglish = unchanged(czech, back);
    EXPECT_TRUE(toEnglish.isEmpty()) << what.toStdString() << ", the same back in English:\n"
                                     << toEnglish.join('\n').toStdString();
    EXPECT_GT(english.size(), 10u) << what.toStdString();
    if (qEnvironmentVariableIsSet("LANGUAGE_CHECK_DUMP"))
      for (const auto& [where, text] : english)
        std::printf("%s | %s | %s\n", qPrintable(what), qPrintable(where), qPrintable(text));
  }
};

TEST_F(LanguageCheckTest, EveryModulePanelChangesItsTextsWithTheLanguage) {
  startWindow();
  window->resize(1366, 768);
  const auto english = tour();
  chooseLanguage(1);
  const auto czech = tour();
  chooseLanguage(0);
  const auto back = tour();
  ASSERT_FALSE(english.empty());
  for (const auto& [node, texts] : english)
    expectSwitched(texts, czech.at(node), back.at(node),
                   QString::fromStdString(window->treeModel().node(node).text));
}

TEST_F(LanguageCheckTest, EveryToolWindowChangesItsTextsWithTheLanguage) {
  startWindow();
  const char* entries[] = {"menOtevriDir", "menChec",   "MenMonitor",
                           "menPomOpro",   "menRemote", "menVizu"};
  std::map<std::string, Texts> english, czech, back;
  for (const char* entry : entries) english[entry] = toolWindow(entry);
  chooseLanguage(1);
  for (const char* entry : entries) czech[entry] = toolWindow(entry);
  chooseLanguage(0);
  for (const char* entry : entries) back[entry] = toolWindow(entry);
  for (const char* entry : entries)
    expectSwitched(english[entry], czech[entry], back[entry], entry);
}

// The windows a module's panel or its Functions menu opens: the DALI window, the IR library and
// the print preview.
TEST_F(LanguageCheckTest, WindowsOfTheModulePanelsChangeTheirTextsWithTheLanguage) {
  startWindow();
  struct Opener {
    const char* model;
    const char* control;  // a button of the panel, or an entry of the Functions menu
  };
  const Opener openers[] = {
      {"QVF162", "StKonfig(0)"}, {"QVW281", "IRknihov"}, {"QVR637", "menPOPs(7)"}};
  const auto open = [this](const Opener& o) {
    EXPECT_NE(selectFirst(o.model), 0);
    QApplication::processEvents();
    if (auto* button = window->findChild<QAbstractButton*>(o.control)) {
      EXPECT_TRUE(button->isVisible()) << o.control;
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else if (QAction* entry = window->action(o.control)) {
      entry->trigger();
    } else {
      ADD_FAILURE() << o.control;
    }
    QApplication::processEvents();
    Texts out = collectWindows();
    if (auto* button = window->findChild<QAbstractButton*>(o.control);
        button && button->isChecked())
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != window.get() && top->isVisible() && !qobject_cast<QMenu*>(top)) top->close();
    QApplication::processEvents();
    return out;
  };
  std::map<std::string, Texts> english, czech, back;
  for (const Opener& o : openers) english[o.control] = open(o);
  chooseLanguage(1);
  for (const Opener& o : openers) czech[o.control] = open(o);
  chooseLanguage(0);
  for (const Opener& o : openers) back[o.control] = open(o);
  for (const Opener& o : openers)
    expectSwitched(english[o.control], czech[o.control], back[o.control], o.control);
}

// The channel list that opens when a cue row's target is picked in the tree names its columns
// in the language chosen.
TEST_F(LanguageCheckTest, TargetChannelPopupFollowsTheLanguage) {
  startWindow();
  const DeviceTree& tree = window->treeModel();
  const int relay = tree.children(tree.findKey("QVR637")).front();
  auto* popup = window->findChild<QMenu*>("MenAdPop");
  ASSERT_NE(popup, nullptr);
  for (int language : {0, 1, 0}) {
    chooseLanguage(language);
    ASSERT_NE(selectFirst("QVE154"), 0);
    QApplication::processEvents();
    openFirstCueRow();
    auto* set = window->findChild<QAbstractButton*>("OVLUka");
    ASSERT_TRUE(set && set->isVisible());
    QTest::mouseClick(set, Qt::LeftButton, {}, set->rect().center());
    ASSERT_TRUE(set->isChecked());
    window->tree()->selectNode(relay);  // the person clicks the relay module in the tree
    QApplication::processEvents();
    ASSERT_FALSE(popup->actions().isEmpty());
    EXPECT_EQ(popup->actions().front()->text().toStdString(),
              language == 0 ? "Channel   Name" : "Kanál     Název");
    popup->close();
    if (set->isChecked()) QTest::mouseClick(set, Qt::LeftButton, {}, set->rect().center());
  }
}

// Records every text the splash's status line paints.
class PaintedTexts : public QObject {
 public:
  QStringList texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto* l = qobject_cast<QLabel*>(watched)) texts << l->text();
    return false;
  }
};

// Over a relay the port part of the scanning text names the remote connection, whatever the
// port was (here the simulated bus, whose name is longer than "COM1").
TEST_F(LanguageCheckTest, SplashNamesTheRemoteConnectionInPlaceOfThePort) {
  startWindow();
  auto* status = window->splash()->findChild<QLabel*>("UvodPop");
  ASSERT_NE(status, nullptr);
  // What the status line paints; the splash is on the screen already, so it paints at once.
  PaintedTexts shown;
  window->splash()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->splash()));
  status->installEventFilter(&shown);
  window->session().link().setTransportMode(TransportMode::Datagram);
  window->action("Reset")->trigger();
  status->removeEventFilter(&shown);
  EXPECT_TRUE(shown.texts.contains("Scanning connected interfaces on port Remote connect"))
      << shown.texts.join('\n').toStdString();
}

}  // namespace
}  // namespace orv

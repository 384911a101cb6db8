#pragma once

#include <QString>
#include <QStringList>

class QAction;
class QObject;
class QWidget;

namespace orv {

class EditorHost;
class HelpTool;
class ModuleView;
class MonitorTool;
class PortMenu;
class Session;
class SettingsStore;
class StatusPanels;
class ToolRegistry;

// The switches of the Options and Language menus: the edition, the address mode (`menMod`),
// the language (`menRec`) with the language data's captions, and the monitor (`MenMonZap`).
class OptionSwitches {
 public:
  // The parts whose texts or entries the switches change.
  struct Parts {
    QWidget* window = nullptr;  // holds the menus and every named control
    SettingsStore* settings = nullptr;
    Session* session = nullptr;
    EditorHost* host = nullptr;
    StatusPanels* status = nullptr;
    ToolRegistry* tools = nullptr;
    ModuleView* view = nullptr;
    HelpTool* help = nullptr;
    MonitorTool* monitor = nullptr;
    PortMenu* portMenu = nullptr;
    QString programFolder;
  };
  explicit OptionSwitches(Parts parts) : p_(std::move(parts)) {}

  // The maker's edition or the partner's: the entries, flags and download panel it shows.
  void applyEdition(bool maker);
  void setAddressMode(int index);  // menMod(index)
  void switchLanguage(int index);  // menRec(index)
  // MenMonZap; the menu stores the switch, start-up's reset does not.
  void setMonitor(bool on, bool store = true);

  int languageIndex() const { return languageIndex_; }
  bool monitorOn() const { return monitorOn_; }
  // The message that the last application of the language data reported, if any.
  const QStringList& languageMessages() const { return languageMessages_; }

 private:
  void NastavREC();
  void applyFixedCaptions();
  bool setCaption(QObject* target, const QString& caption);
  QObject* control(const QString& name) const;
  QAction* action(const QString& name) const;

  Parts p_;
  int languageIndex_ = 0;
  bool monitorOn_ = false;
  QStringList languageMessages_;
};

}  // namespace orv

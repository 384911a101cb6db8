#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editors/ui/ModuleEditor.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace orv {

class IrLibraryWindow;
class UpDown;

inline constexpr int kIrListColumns = 5;

// The IR interface's panel in the frame `IRFr`: its two channels, the 64-entry code list with
// the properties of the selected entry, the test send, learning a code and the code library.
class IrPanel : public QWidget, public ModuleEditor {
  Q_OBJECT
 public:
  explicit IrPanel(QWidget* parent = nullptr);
  ~IrPanel() override;

  // ModuleEditor.
  bool appliesTo(const std::string& model) const override;
  void connectTo(const EditorSignals& notify) override { notify_ = notify; }
  void setServices(BusServices* bus) override { bus_ = bus; }
  void showValues(const ModuleEditorValues& shown) override;
  void applyTexts() override;
  bool showPrevious(const ModuleEditorValues& previous) override;
  void collect(ModuleEditorValues& values, const std::string& stored) const override;
  void addDownloadCommands(std::vector<std::string>& commands) const override;
  void clear() override;
  void tick() override;
  QString changePrefix() const override { return "Iro"; }
  // The list's column widths are window settings; the library lies in the user's folder.
  void loadSettings(SettingsStore& settings) override;
  void storeSettings(SettingsStore& settings) const override;
  void setUserFilesFolder(const std::string& folder) override { setLibraryFolder(folder); }

  // The list text as shown (`IroTextListu`) and its previous value, Windows-1250 bytes.
  const std::string& listText() const { return listText_; }
  // Rows (index 0 = entry 1) that differ from their previous value: red and bold.
  const std::vector<bool>& changedRows() const { return changedRows_; }

  // Column widths of the list (settings "IRSirka1".."IRSirka5"); 0 keeps a column's width.
  std::array<int, kIrListColumns> columnWidths() const;
  void setColumnWidths(const std::array<int, kIrListColumns>& widths);

  // `IRNACTIDEKODUJ`: one capture and its decoding, as pressing "Load code" runs it. Returns
  // the result's tag: the `IrCodeText`, "ERROR" or "" after a stop.
  std::string captureCode();
  // "Stop loading": ends a capture in progress.
  void stopCapture();
  bool capturing() const { return capturing_; }
  // The last capture's result (the tag of `IRtext`) and its text.
  const std::string& captureTag() const { return captureTag_; }
  QString captureText() const;

  // Puts a code into the selected list row (position 14, 59 characters), with a description
  // when one is given; opens its properties. False when no row is selected.
  bool putCode(const std::string& code, const std::string& description = {});
  // The selected list row (1-64), 0 when none.
  int selectedRow() const;
  void selectRow(int row);

  // The library's folder (`ircommand.txt` is written there); the current folder when empty.
  void setLibraryFolder(const std::string& folder);
  std::string libraryPath() const;
  // The library as it is read: from its folder once it is there, until then from the current
  // folder, where it was kept before it had a folder of its own.
  std::string libraryReadPath() const;
  // The library file changed: the "Command" column again.
  void libraryChanged();
  IrLibraryWindow* libraryWindow() const { return library_; }

 signals:
  // A capture ended with this tag.
  void captureFinished(const QString& tag);

 private:
  void buildChannels(QWidget* holder);
  void buildList(QWidget* holder);
  void buildProperties(QWidget* holder);
  void buildEntryButtons(QWidget* holder);
  void buildPropertiesEdit();
  void buildCapture(QWidget* holder);
  void refreshRow(int row);
  void refreshRows();
  // `IRzmenTEXT` on the shown list, then its change mark and the row marks.
  void writeEntry(const std::string& text, int row, int from, int width);
  void markList();
  void openProperties(int row);
  void showProperties(int row);
  void channelEdited(int k);
  void updateSendEnabled();
  void sendEntry();
  void addCaptured();
  void removeEntry();
  void toggleLibrary(bool open);
  // Stops the window's one-second refresh `Tblik`; true when it was running.
  void loadLibraryLines();

  BusServices* bus_ = nullptr;
  EditorSignals notify_;
  std::string serial_;
  std::string recordHead_;  // serial number, model and firmware of the shown record
  std::string listText_;
  std::string previousList_;
  std::vector<bool> changedRows_;
  std::vector<std::string> libraryLines_;
  std::string libraryFolder_;
  std::string captureTag_;
  bool capturing_ = false;
  bool stopRequested_ = false;
  bool loading_ = false;
  int propertiesRow_ = 0;

  std::array<QLineEdit*, 2> address_{};
  std::array<QLineEdit*, 2> name_{};
  std::array<UpDown*, 2> addressUpDown_{};
  QLineEdit* listMark_ = nullptr;  // `IroTextListu`: carries the list's change mark
  QTreeWidget* list_ = nullptr;
  QGroupBox* properties_ = nullptr;
  QWidget* propertiesEdit_ = nullptr;
  QLineEdit* description_ = nullptr;
  QLineEdit* repeat_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* send_ = nullptr;
  QComboBox* sendChannel_ = nullptr;
  QPushButton* libraryButton_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  IrLibraryWindow* library_ = nullptr;
};

class PanelSite;
// The IR panel in its frame `IRFr`, shown with the IR interface's panel set.
void registerIrPanel(PanelSite& site);

}  // namespace orv

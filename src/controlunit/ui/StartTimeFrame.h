#pragma once

#include <QFrame>
#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace orv {

// The start-time frame `OvlFrCasS` of the key panel: the options weekly, absolute and none
// (`OVLCasSVyb`), the day boxes of a weekly start (`OvlCasSdny`), the date boxes of an absolute
// start and the hour and minute boxes (`OVLFrCasSDATE(0..4)`) with their arrow buttons
// (`PosuvaC`). It edits the ten characters of a key's `StartTimeField`: every change goes to
// the store at once, and the field is shown again from what was stored.
class StartTimeFrame : public QFrame {
  Q_OBJECT
 public:
  explicit StartTimeFrame(QWidget* parent = nullptr);

  // Where an edited field goes (the key panel writes it into the shown key's area), and how
  // a refusal is told.
  void setStore(std::function<void(const std::string&)> store) { store_ = std::move(store); }
  void setMessage(std::function<void(const std::string&)> message) {
    message_ = std::move(message);
  }

  // `ObnovCasStartuSceny`: shows the field in the boxes and the summary. A field equal to the
  // one last shown changes nothing unless `force`.
  void showField(const std::string& field, bool force = false);
  const std::string& field() const { return field_; }
  QString summary() const { return summary_; }

  // The click of option `i`, of day box `day`, one arrow step on box `box`.
  void chooseOption(int i);
  void dayClicked();
  void step(int box, int delta);
  void retranslate();

 signals:
  void summaryChanged(const QString& summary);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void boxEdited(int box);
  void padBox(int box);
  void showPanel(int option);
  void store(const std::string& field);

  std::function<void(const std::string&)> store_;
  std::function<void(const std::string&)> message_;
  std::string field_;
  QString summary_;
  bool loading_ = false;  // the tag "NE" of `OVLCasSClose`
  bool shownOnce_ = false;
  std::array<QRadioButton*, 3> options_{};
  std::array<QWidget*, 3> panels_{};
  std::array<QCheckBox*, 7> days_{};
  std::array<QLineEdit*, 5> boxes_{};
  QPushButton* close_ = nullptr;
};

}  // namespace orv

#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <array>

#include "link/LinkObserver.h"

namespace orv {

struct AddressCheckResult;

// The main window's status bar: six panels with the pictures laid over them (communication
// indicator, language flags, open lock, floppy) and the progress bar `Ukaz`.
class StatusPanels : public QWidget {
  Q_OBJECT
 public:
  explicit StatusPanels(QWidget* parent = nullptr);

  // Panel 1 to 6.
  QLabel* panel(int n) const { return panels_.at(n - 1); }
  void setStatusText(const QString& text);  // panel 1, repainted at once
  QString statusText() const { return panels_[0]->text(); }

  void setIndicator(Indicator indicator);
  Indicator indicator() const { return indicator_; }

  QLabel* komun() const { return komun_; }
  QLabel* flag(int language) const { return flags_.at(language); }
  QLabel* openLock() const { return openLock_; }
  QLabel* floppy() const { return floppy_; }
  QProgressBar* progress() const { return progress_; }
  // The progress bar at `value` of `maximum`, repainted at once.
  void showProgress(int maximum, int value);
  // The texts of the address check in panel 2.
  void showConflicts(const AddressCheckResult& result);

 signals:
  void panelClicked(int n);
  void flagClicked(int language);
  void openLockClicked();  // `ZamekOtevr`
  void floppyClicked();    // `Disketa`

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QLabel*, 6> panels_{};
  QLabel* komun_ = nullptr;
  std::array<QLabel*, 2> flags_{};
  QLabel* openLock_ = nullptr;
  QLabel* floppy_ = nullptr;
  QProgressBar* progress_ = nullptr;
  Indicator indicator_ = Indicator::Idle;
};

}  // namespace orv

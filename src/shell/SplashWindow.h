#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>

namespace orv {

// The splash and about window `Uvod`: a borderless picture with the version, a status line
// and, as the about box, the maker's contact details.
class SplashWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kMailAddress = "support@example.org";
  static constexpr const char* kWebAddress = "https://www.example.org";

  explicit SplashWindow(QWidget* parent = nullptr);

  // As splash: only the version and the status line.
  void showSplash();
  // The status line `UvodPop`, repainted at once.
  void setStatus(const QString& text);
  QString status() const { return status_->text(); }
  // As about box: every label and the OK button.
  void showAbout();

  QLabel* versionLabel() const { return labels_[0]; }
  QPushButton* okButton() const { return ok_; }
  static QString versionText();

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void closeAbout();

  QLabel* status_ = nullptr;
  std::array<QLabel*, 6> labels_{};
  QPushButton* ok_ = nullptr;
  bool about_ = false;
};

}  // namespace orv

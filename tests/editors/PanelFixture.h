#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <string>

namespace orv {

// What the editor panel tests share: one shown panel, records loaded the way the window loads a
// module, the user's locale and typing.
template <class Panel>
class PanelFixture : public ::testing::Test {
 protected:
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  static void setLocale(QLocale::Language language) {
    QLocale::setDefault(QLocale(
        language, language == QLocale::Czech ? QLocale::CzechRepublic : QLocale::UnitedStates));
  }

  // Previous values and shown values from the same record, as the window loads a module.
  void loadBoth(const std::string& record) {
    ASSERT_TRUE(panel.loadPrevious(record));
    panel.load(record);
  }

  void activate() {
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  }

  // Types into a box the way a user does after the focus selected its text.
  static void retype(QLineEdit* box, const QString& keys) {
    box->selectAll();
    QTest::keyClicks(box, keys);
  }

  Panel panel;
};

}  // namespace orv

#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <functional>
#include <string>

#include "tree/BusServices.h"

namespace orv {

// The bus a panel test gives its panel: each service is a function the test sets; an unset one
// answers nothing.
struct FunctionBus : BusServices {
  std::function<bool()> onConflicts;
  std::function<void(const std::string&)> onSend;
  std::function<bool(const std::string&)> onWrite;
  std::function<std::string(const std::string&)> onQuery;
  std::function<int()> onBank;
  std::function<void(const std::string&)> onMessage;
  std::function<void(int, BlockField, const std::string&)> onStore;

  std::string query(const std::string& text, bool) override {
    return onQuery ? onQuery(text) : std::string();
  }
  bool write(const std::string& command) override { return onWrite && onWrite(command); }
  void send(const std::string& frame) override {
    if (onSend) onSend(frame);
  }
  bool addressConflicts() override { return onConflicts && onConflicts(); }
  void message(const std::string& text) override {
    if (onMessage) onMessage(text);
  }
  void storeShownField(int n, BlockField field, const std::string& value) override {
    if (onStore) onStore(n, field, value);
  }
  int shownBank() override { return onBank ? onBank() : 0; }
};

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

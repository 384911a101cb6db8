#include "widgets/EditorTextBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QIntValidator>
#include <QLineEdit>
#include <QTest>

namespace orv {
namespace {

// Types `text` key by key, as a keyboard with those characters would (QTest's key clicks know
// only Latin-1 keys).
void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, c, {});
}

TEST(StorableText, CharactersTheModulesCannotStore) {
  struct Case {
    const char* text;  // UTF-8
    const char* refused;
  };
  const Case cases[] = {
      {"Kuchyň, Žaluzie ČÁST", ""},   // Czech letters are in the code page
      {"€ „quoted“ – ° § ×", ""},     // so are these signs
      {"Señor Ω €", "ñΩ"},            // Spanish ñ and Greek letters are not
      {"ññ Ωñ", "ñΩ"},                // each refused character once, in order
      {"日本 🙂", "日本🙂"},  // nor other scripts or characters beyond 16 bits
      {"a\xEF\xBF\xBD"
       "b",
       ""},       // U+FFFD stands for a stored byte
      {"?", ""},  // the question mark itself is storable
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unstorableCharacters(QString::fromUtf8(c.text)), QString::fromUtf8(c.refused))
        << c.text;
}

class StorableTextBox : public ::testing::Test {
 protected:
  StorableTextBox() {
    acceptStorableTextOnly(&panel, [this](const QString& c) { refused << c; });
  }
  QWidget panel;
  QLineEdit* box = new QLineEdit(&panel);
  QStringList refused;
};

TEST_F(StorableTextBox, RefusesWhatTheModulesCannotStoreAsItIsTyped) {
  box->setFocus();
  typeText(box, QString::fromUtf8("Señor Ω €"));
  EXPECT_EQ(box->text(), QString::fromUtf8("Seor  €"));
  EXPECT_EQ(refused, QStringList({QString::fromUtf8("ñ"), QString::fromUtf8("Ω")}));
  EXPECT_TRUE(box->hasAcceptableInput());
}

TEST_F(StorableTextBox, RefusesAPasteThatHoldsSuchACharacter) {
  box->setText("Hall");
  box->end(false);
  QApplication::clipboard()->setText(QString::fromUtf8(" Ωmega"));
  box->paste();
  EXPECT_EQ(box->text(), "Hall");
  ASSERT_EQ(refused.size(), 1);
  EXPECT_EQ(refused[0], QString::fromUtf8("Ω"));
  QApplication::clipboard()->setText(QString::fromUtf8(" Kotelna"));
  box->paste();
  EXPECT_EQ(box->text(), "Hall Kotelna");
}

TEST_F(StorableTextBox, KeepsItsOwnValidatorsAndTextsSetByThePanel) {
  auto* number = new QLineEdit(&panel);
  auto* digits = new QIntValidator(0, 99, number);
  number->setValidator(digits);
  acceptStorableTextOnly(&panel, {});  // again: nothing changes
  EXPECT_EQ(number->validator(), digits);
  const QValidator* own = box->validator();
  ASSERT_NE(own, nullptr);
  acceptStorableTextOnly(&panel, {});
  EXPECT_EQ(box->validator(), own);
  // A text the panel shows stays as it is, also with a byte the code page has no character for.
  box->setText(QString::fromUtf8("Sklad \xEF\xBF\xBD"));
  EXPECT_EQ(box->text(), QString::fromUtf8("Sklad \xEF\xBF\xBD"));
  EXPECT_TRUE(refused.isEmpty());
}

}  // namespace
}  // namespace orv

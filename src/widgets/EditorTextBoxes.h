#pragma once

#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;
class QWidget;

namespace orv {

// `OznacText`: every text box of an editor panel selects all its text when it gets the focus.
// Panels call this once their text boxes exist.
void selectTextOnFocus(QWidget* panel);

// A number typed above the maximum becomes the maximum. True when the text was replaced: its
// change handler then runs again with the clamped text.
bool clampNumber(QLineEdit* box, int maximum);

// The characters of `text` that the modules cannot store (their texts are Windows-1250), each
// once, in the order they first occur. U+FFFD, which stands for a stored byte without a
// character, counts as storable: it came from the module and goes back as it was read.
QString unstorableCharacters(const QString& text);

// Refuses an edit that would put a character the modules cannot store into the box, so that
// what a box shows is what is written. `refused` is told the characters of each refused edit.
class StorableTextValidator : public QValidator {
 public:
  using RefusedHandler = std::function<void(const QString& characters)>;
  explicit StorableTextValidator(RefusedHandler refused, QObject* parent = nullptr)
      : QValidator(parent), refused_(std::move(refused)) {}
  State validate(QString& input, int& pos) const override;

 private:
  RefusedHandler refused_;
};

// Gives every text box under `area` that has no validator of its own a StorableTextValidator.
// Boxes that already have one are left alone, so calling it again is harmless.
void acceptStorableTextOnly(QWidget* area, const StorableTextValidator::RefusedHandler& refused);

}  // namespace orv

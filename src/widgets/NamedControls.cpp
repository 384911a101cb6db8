/*
 * Two helpers for controls the language data looks up by object name. addHiddenControls builds
 * placeholder controls of a chosen Qt class under one hidden holder, and findNamed resolves a name
 * exactly first, then ignoring case.
 */
#include "widgets/NamedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace orv {
namespace {

QWidget* make(ControlKind kind, QWidget* parent) {
  switch (kind) {
    case ControlKind::Label:
      return new QLabel(parent);
    case ControlKind::Button:
      return new QPushButton(parent);
    case ControlKind::Check:
      return new QCheckBox(parent);
    case ControlKind::Option:
      return new QRadioButton(parent);
    case ControlKind::Frame:
      return new QGroupBox(parent);
    case ControlKind::Combo:
      return new QComboBox(parent);
  }
  // Reached only for a value outside the enumerators; a plain widget still carries the name.
  return new QWidget(parent);
}

}  // namespace

void addHiddenControls(QWidget* panel, std::initializer_list<NamedControl> controls) {
  auto* hidden = new QWidget(panel);
  hidden->setObjectName("hiddenControls");
  hidden->hide();
  for (const NamedControl& c : controls) {
    const QString name = QString::fromLatin1(c.name);
    // The search covers the whole panel, including holders from earlier calls, so an existing name
    // is never created twice.
    if (!panel->findChild<QObject*>(name)) make(c.kind, hidden)->setObjectName(name);
  }
}

QObject* findNamed(const QObject* root, const QString& name) {
  if (QObject* exact = root->findChild<QObject*>(name)) return exact;
  for (QObject* o : root->findChildren<QObject*>())
    if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
  return nullptr;
}

}  // namespace orv

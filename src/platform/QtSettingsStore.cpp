/*
 * Stores settings in QSettings, either the per-user store or a given INI file. Each section and
 * key are joined into one slash-separated key, so every section becomes a QSettings group. Saving
 * problems come back as a readable text that names the file.
 */
#include "platform/QtSettingsStore.h"

#include <QDir>
#include <QSettings>

namespace orv {
namespace {
// For example, section "Relay" and key "Url" give "Relay/Url"; a slash inside either part would
// nest a further group.
QString keyOf(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}
}  // namespace

QtSettingsStore::QtSettingsStore() : settings_(std::make_unique<QSettings>("QV", "QV")) {}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() = default;

std::optional<std::string> QtSettingsStore::value(const std::string& section,
                                                  const std::string& key) {
  const QVariant v = settings_->value(keyOf(section, key));
  // A key that is absent gives an invalid QVariant, so a missing setting is told apart from one
  // stored as an empty text.
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

void QtSettingsStore::setValue(const std::string& section, const std::string& key,
                               const std::string& value) {
  settings_->setValue(keyOf(section, key), QString::fromStdString(value));
}

QString QtSettingsStore::sync() {
  settings_->sync();
  // The status is read after sync. AccessError, and any status the switch does not list, lead to
  // the message after the switch.
  switch (settings_->status()) {
    case QSettings::NoError:
      return {};
    case QSettings::FormatError:
      return QStringLiteral("The settings file %1 could not be read; the settings were not saved.")
          .arg(QDir::toNativeSeparators(settings_->fileName()));
    case QSettings::AccessError:
      break;
  }
  return QStringLiteral("The settings could not be saved to %1 (no access, or the disk is full).")
      .arg(QDir::toNativeSeparators(settings_->fileName()));
}

}  // namespace orv

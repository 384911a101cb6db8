#include "platform/QtSettingsStore.h"

#include <QSettings>

namespace orv {
namespace {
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
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

void QtSettingsStore::setValue(const std::string& section, const std::string& key,
                               const std::string& value) {
  settings_->setValue(keyOf(section, key), QString::fromStdString(value));
}

void QtSettingsStore::sync() {
  settings_->sync();
}

}  // namespace orv

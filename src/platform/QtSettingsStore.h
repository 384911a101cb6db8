#pragma once

#include <QString>
#include <memory>

#include "scan/SettingsStore.h"

class QSettings;

namespace orv {

// The per-user settings store: QSettings of organisation and application "QV", one group per
// section. On Linux that is ~/.config/QV/QV.conf.
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  // A store kept in the given INI file (tests, portable installations).
  explicit QtSettingsStore(const QString& iniFile);
  ~QtSettingsStore() override;

  std::optional<std::string> value(const std::string& section, const std::string& key) override;
  void setValue(const std::string& section, const std::string& key,
                const std::string& value) override;
  // Writes pending changes to permanent storage; an empty text when they were written, else why
  // not (the file named). The old file stays as it was when they could not be written.
  QString sync();

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace orv

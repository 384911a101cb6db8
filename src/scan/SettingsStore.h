#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace orv {

// Sections and keys of the per-user settings store (application "QV"). Values are text.
namespace settings {
inline constexpr const char* kPozice = "Pozice";
inline constexpr const char* kNastaveni = "Nastaveni";

inline constexpr const char* kCommand = "Command";
inline constexpr const char* kCommPort = "CommPort";
// A serial device chosen by its path ("Other device..."); when set it is opened at start-up
// in place of the numbered port.
inline constexpr const char* kDevice = "Device";
inline constexpr const char* kMod = "Mod";
inline constexpr const char* kRec = "Rec";
inline constexpr const char* kMonitor = "Monitor";
inline constexpr const char* kMax = "MAX";
inline constexpr const char* kLeft = "HL";
inline constexpr const char* kHeight = "HV";
inline constexpr const char* kTop = "HN";
inline constexpr const char* kWidth = "HS";
inline constexpr const char* kSplitter = "ROZ";
inline constexpr const char* kIrColumnWidth = "IRSirka";  // followed by 1 to 5
}  // namespace settings

// The per-user settings store: section, key and text value.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<std::string> value(const std::string& section, const std::string& key) = 0;
  virtual void setValue(const std::string& section, const std::string& key,
                        const std::string& value) = 0;

  // The value, or `fallback` when it is not stored.
  std::string valueOr(const std::string& section, const std::string& key,
                      const std::string& fallback) {
    return value(section, key).value_or(fallback);
  }
};

// Settings kept in memory (tests, and hosts that must not touch the user's settings).
class MemorySettings : public SettingsStore {
 public:
  std::optional<std::string> value(const std::string& section, const std::string& key) override {
    const auto it = values.find({section, key});
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void setValue(const std::string& section, const std::string& key,
                const std::string& value) override {
    values[{section, key}] = value;
  }
  std::map<std::pair<std::string, std::string>, std::string> values;
};

}  // namespace orv

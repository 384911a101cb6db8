#pragma once

#include <QString>
#include <string>

namespace orv {

// A UTF-8 text of the core as a Qt string (record texts are converted from Windows-1250 first).
inline QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace orv

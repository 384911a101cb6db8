/*
 * Holds one user operation on a WriteGuard for its lifetime: construction begins it and
 * destruction ends it. With a null guard every call does nothing and every change is allowed.
 */
#include "link/WriteGuard.h"

#include "link/Frame.h"
#include "link/Link.h"

namespace orv {

WriteOperation::WriteOperation(WriteGuard* guard, const std::string& name) : guard_(guard) {
  if (guard_) guard_->beginOperation(name);
}

WriteOperation::WriteOperation(Link& link, const std::string& name)
    : WriteOperation(link.writeGuard(), name) {}

WriteOperation::~WriteOperation() {
  if (guard_) guard_->endOperation();
}

bool WriteOperation::change(const std::string& serial) {
  return !guard_ || guard_->beforeChange(serial);
}

void WriteOperation::known(const std::string& serial, const std::string& record) {
  if (guard_) guard_->recordKnown(serial, record);
}

std::string commandSerial(const std::string& text) {
  // For a command character, "12345" and then STX, characters 1 to 5 must all be digits, and the
  // result is "12345".
  if (text.size() < 7 || text[6] != STX) return {};
  for (int i = 1; i <= 5; ++i)
    if (text[i] < '0' || text[i] > '9') return {};
  return text.substr(1, 5);
}

}  // namespace orv

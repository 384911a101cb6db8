#pragma once

#include <gtest/gtest.h>

#include <string>

#include "files/Compare.h"

namespace orv::test {

// The record with the field of that name (as a comparison names it) set to `value`, padded with
// blanks to its width; fails the test when the record has no such field.
inline std::string withField(const std::string& record, const std::string& name,
                             const std::string& value) {
  for (const RecordField& f : recordFields(record))
    if (f.name == name) {
      std::string text = value;
      text.resize(static_cast<std::size_t>(f.width), ' ');
      return std::string(record).replace(static_cast<std::size_t>(f.pos - 1), text.size(), text);
    }
  ADD_FAILURE() << "no field " << name;
  return record;
}

}  // namespace orv::test

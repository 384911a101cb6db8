#pragma once

#include <string>
#include <vector>

#include "controlunit/KeyArea.h"

namespace orv {

// The control unit's writes that follow its unit settings: for each key 1..12 (24 with the larger
// area) its text 0 and text 1; for each key whose entry in `withRows` is true (index key-1; missing
// entries count as false) its cue rows in order: a row that is all spaces is sent as the
// end-of-list command and ends the key; when every row is used no end command is sent. `record` is
// the unit's whole record line as stored.
std::vector<std::string> controlUnitKeyWrites(const std::string& record,
                                              const std::vector<bool>& withRows);

// The writes of key k (1-24) from its area: its two texts, then, `withRows`, its rows up to the
// first blank one, which is sent as the end of the list (none when every row is used). The
// filler is never sent.
std::vector<std::string> keyAreaWrites(const std::string& serial, int key, const std::string& area,
                                       bool withRows, const KeyAreaShape& shape);

// The text write of key k (1-24), text t (0 or 1): the text as the unit takes it, without
// leading and trailing spaces.
std::string keyTextWrite(const std::string& serial, int key, int text, const std::string& value);
// The write of cue row r (from 0) of key k (1-24); an empty `row` is the end-of-list command.
std::string cueRowWrite(const std::string& serial, int key, int row, const std::string& rowText);

}  // namespace orv

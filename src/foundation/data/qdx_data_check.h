#pragma once
// The check of the data file, run by the asset check and the tests: every item names a schema of a
// record class, every field is one the class declares and holds a value of its kind, every
// reference and list names items of the right schema, and every schema definition lists exactly
// the fields of its class.
#include <string>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

/// The errors of a parsed data file; `file` names it in the messages.
std::vector<AssetError> CheckQDXData(const Json& table, const std::string& file);

}  // namespace ct

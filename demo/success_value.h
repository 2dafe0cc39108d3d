#ifndef DEMO_SUCCESS_VALUE_H_
#define DEMO_SUCCESS_VALUE_H_

#include <flutter/encodable_value.h>

#include <optional>

#include "message_log.h"

namespace sorvane_demo {

// Returns the value that a success envelope carries, as Dart gets it from a
// reply or an event (null for a success without one), or nullopt when the
// bytes are an error, the not-implemented reply or no envelope at all.
std::optional<flutter::EncodableValue> SuccessValue(const Bytes& envelope);

// Returns the value `map` has at `key`, or null when it has none.
const flutter::EncodableValue& ValueAt(const flutter::EncodableMap& map,
                                       const char* key);

}  // namespace sorvane_demo

#endif  // DEMO_SUCCESS_VALUE_H_

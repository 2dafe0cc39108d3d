#ifndef SRC_ENCODABLE_VALUES_H_
#define SRC_ENCODABLE_VALUES_H_

#include <flutter/encodable_value.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace sorvane {

// Returns a value that holds `value` (a string, list or map), moved in.
// EncodableValue(x) copies x inside a noexcept constructor, where running out
// of memory would end the process; this copies nothing.
template <typename T>
flutter::EncodableValue ValueHolding(T value) {
  flutter::EncodableValue holding = std::move(value);
  return holding;
}

// Returns `integer` as a 32-bit integer value, or null when there is none.
inline flutter::EncodableValue IntegerOrNull(std::optional<int32_t> integer) {
  return integer ? flutter::EncodableValue(*integer)
                 : flutter::EncodableValue();
}

}  // namespace sorvane

#endif  // SRC_ENCODABLE_VALUES_H_

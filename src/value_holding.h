#ifndef SRC_VALUE_HOLDING_H_
#define SRC_VALUE_HOLDING_H_

#include <flutter/encodable_value.h>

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

}  // namespace sorvane

#endif  // SRC_VALUE_HOLDING_H_

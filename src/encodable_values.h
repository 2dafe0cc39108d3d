#ifndef SRC_ENCODABLE_VALUES_H_
#define SRC_ENCODABLE_VALUES_H_

#include <flutter/encodable_value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace sorvane {

// Returns a value that holds `value` (a string, list or map), moved in, or
// copied when it is not an rvalue. EncodableValue(x) copies x inside a
// noexcept constructor, where running out of memory would end the process;
// this copies nothing that is moved in, and moves it once.
template <typename T>
flutter::EncodableValue ValueHolding(T&& value) {
  return flutter::EncodableValue(std::in_place_type<std::decay_t<T>>,
                                 std::forward<T>(value));
}

// Returns `integer` as a 32-bit integer value, or null when there is none.
inline flutter::EncodableValue IntegerOrNull(std::optional<int32_t> integer) {
  return integer ? flutter::EncodableValue(*integer)
                 : flutter::EncodableValue();
}

// Returns `text` as a string value, moved in, or null when there is none.
inline flutter::EncodableValue StringOrNull(std::optional<std::string> text) {
  return text ? ValueHolding(std::move(*text)) : flutter::EncodableValue();
}

}  // namespace sorvane

#endif  // SRC_ENCODABLE_VALUES_H_

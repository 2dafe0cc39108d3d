#ifndef TEST_ENCODABLE_VALUE_PRINTER_H_
#define TEST_ENCODABLE_VALUE_PRINTER_H_

// Lets GoogleTest print the values that tests compare as text, so that a
// failure shows which key or element differs. Only what the plugin sends is
// spelled out: null, booleans, integers, strings, lists and maps.

#include <flutter/encodable_value.h>

#include <ostream>
#include <string>

namespace flutter {

// Writes `value` to `os`, found by GoogleTest through the value's namespace.
inline void PrintTo(const EncodableValue& value, std::ostream* os) {
  if (value.IsNull()) {
    *os << "null";
  } else if (const auto* boolean = std::get_if<bool>(&value)) {
    *os << (*boolean ? "true" : "false");
  } else if (const auto* int32 = std::get_if<int32_t>(&value)) {
    *os << *int32;
  } else if (const auto* int64 = std::get_if<int64_t>(&value)) {
    *os << *int64 << " (64 bits)";
  } else if (const auto* string = std::get_if<std::string>(&value)) {
    *os << '"' << *string << '"';
  } else if (const auto* list = std::get_if<EncodableList>(&value)) {
    *os << '[';
    for (const EncodableValue& element : *list) {
      *os << (&element == &list->front() ? "" : ", ");
      PrintTo(element, os);
    }
    *os << ']';
  } else if (const auto* map = std::get_if<EncodableMap>(&value)) {
    *os << '{';
    for (const auto& [key, element] : *map) {
      *os << (&key == &map->begin()->first ? "" : ", ");
      PrintTo(key, os);
      *os << ": ";
      PrintTo(element, os);
    }
    *os << '}';
  } else {
    *os << "(a value of alternative " << value.index() << ")";
  }
}

}  // namespace flutter

#endif  // TEST_ENCODABLE_VALUE_PRINTER_H_

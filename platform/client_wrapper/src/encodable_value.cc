#include <flutter/encodable_value.h>

#include <cmath>
#include <variant>

namespace flutter {

namespace {

// Returns the order of the first elements of `lhs` and `rhs` that `compare`
// finds apart; when there are none, the shorter sequence orders first.
template <typename Sequence, typename Compare>
int CompareSequences(const Sequence& lhs, const Sequence& rhs,
                     Compare compare) {
  auto left = lhs.begin();
  auto right = rhs.begin();
  for (; left != lhs.end() && right != rhs.end(); ++left, ++right) {
    if (const int order = compare(*left, *right); order != 0) {
      return order;
    }
  }
  return static_cast<int>(left != lhs.end()) -
         static_cast<int>(right != rhs.end());
}

// Returns the order of two floating-point numbers, every NaN after every
// other number and equal to every other NaN: with operator<, a NaN would be
// equal to every number, which orders no map.
template <typename Number>
int CompareNumbers(Number lhs, Number rhs) {
  if (std::isnan(lhs) || std::isnan(rhs)) {
    return static_cast<int>(std::isnan(lhs)) -
           static_cast<int>(std::isnan(rhs));
  }
  return lhs < rhs ? -1 : (rhs < lhs ? 1 : 0);
}

// Returns a negative number, zero or a positive number as `lhs` orders
// before, together with or after `rhs`. Lists and maps are compared here,
// each pair of elements once: the standard containers' operator< compares
// each pair twice, which takes time exponential in the depth of nested lists
// and maps, such as the keys of a decoded map.
int CompareValues(const EncodableValue& lhs, const EncodableValue& rhs) {
  if (lhs.index() == rhs.index()) {
    if (const auto* number = std::get_if<double>(&lhs)) {
      return CompareNumbers(*number, std::get<double>(rhs));
    }
    if (const auto* numbers = std::get_if<std::vector<double>>(&lhs)) {
      return CompareSequences(*numbers, std::get<std::vector<double>>(rhs),
                              CompareNumbers<double>);
    }
    if (const auto* numbers = std::get_if<std::vector<float>>(&lhs)) {
      return CompareSequences(*numbers, std::get<std::vector<float>>(rhs),
                              CompareNumbers<float>);
    }
    if (const auto* list = std::get_if<EncodableList>(&lhs)) {
      return CompareSequences(*list, std::get<EncodableList>(rhs),
                              CompareValues);
    }
    if (const auto* map = std::get_if<EncodableMap>(&lhs)) {
      return CompareSequences(
          *map, std::get<EncodableMap>(rhs),
          [](const auto& left_entry, const auto& right_entry) {
            const int order =
                CompareValues(left_entry.first, right_entry.first);
            return order != 0
                       ? order
                       : CompareValues(left_entry.second, right_entry.second);
          });
    }
  }
  const EncodableValue::super& left = lhs;
  const EncodableValue::super& right = rhs;
  return left < right ? -1 : (right < left ? 1 : 0);
}

}  // namespace

bool operator<(const EncodableValue& lhs, const EncodableValue& rhs) {
  return CompareValues(lhs, rhs) < 0;
}

}  // namespace flutter

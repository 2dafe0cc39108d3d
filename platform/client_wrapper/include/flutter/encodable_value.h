#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENCODABLE_VALUE_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENCODABLE_VALUE_H_

// The value type that the standard codec carries: a variant of null, bool,
// integers, doubles, strings, typed lists, lists, maps and custom values.
// Values own everything they hold and are copied deeply.

#include <any>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

namespace flutter {

class EncodableValue;

// A list of values.
using EncodableList = std::vector<EncodableValue>;

// A map from values to values, ordered by EncodableValue's operator<.
using EncodableMap = std::map<EncodableValue, EncodableValue>;

// A value of a type of the application's own, which only a codec extension
// can encode. Custom values are ordered and equal by identity.
class CustomEncodableValue {
 public:
  // Wraps `value`.
  explicit CustomEncodableValue(const std::any& value) : value_(value) {}

  // Returns the wrapped value.
  operator const std::any&() const { return value_; }

  // Returns the wrapped value.
  operator std::any&() { return value_; }

  // Returns the type of the wrapped value.
  const std::type_info& type() const noexcept { return value_.type(); }

  // Returns whether this is `other` itself.
  bool operator==(const CustomEncodableValue& other) const {
    return this == &other;
  }

  // Returns whether this lies before `other` in memory.
  bool operator<(const CustomEncodableValue& other) const {
    return this < &other;
  }

 private:
  std::any value_;
};

namespace internal {

// The variant that EncodableValue extends; the order of the alternatives is
// part of the public API, as it fixes index() and the ordering of values.
using EncodableValueVariant =
    std::variant<std::monostate, bool, int32_t, int64_t, double, std::string,
                 std::vector<uint8_t>, std::vector<int32_t>,
                 std::vector<int64_t>, std::vector<double>, EncodableList,
                 EncodableMap, CustomEncodableValue, std::vector<float>>;

// Returns a negative number, zero or a positive number as `lhs` orders
// before, together with or after `rhs`.
inline int CompareValues(const EncodableValue& lhs, const EncodableValue& rhs);

}  // namespace internal

// A value of the standard codec. The default value is null.
class EncodableValue : public internal::EncodableValueVariant {
 public:
  using super = internal::EncodableValueVariant;
  using super::super;
  using super::operator=;

  // Creates a null value; explicit, so that `return {};` and `= {}` name
  // the value they mean.
  explicit EncodableValue() = default;

  // Creates a string value; explicit so that a literal never becomes a bool.
  explicit EncodableValue(const char* string) : super(std::string(string)) {}

  // Replaces the value with the string `string`.
  EncodableValue& operator=(const char* string) {
    super::operator=(std::string(string));
    return *this;
  }

  // Returns whether the value is null.
  bool IsNull() const { return std::holds_alternative<std::monostate>(*this); }

  // Returns the value of an int32 or int64 value. Precondition: the value
  // holds one of them.
  int64_t LongValue() const {
    if (const auto* int32_value = std::get_if<int32_t>(this)) {
      return *int32_value;
    }
    return std::get<int64_t>(*this);
  }

  // Returns whether `lhs` orders before `rhs`: by alternative first, then by
  // the values of the alternative.
  friend bool operator<(const EncodableValue& lhs, const EncodableValue& rhs) {
    return internal::CompareValues(lhs, rhs) < 0;
  }
};

namespace internal {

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

// Lists and maps are compared here, each pair of elements once: the
// standard containers' operator< compares each pair twice, which takes time
// exponential in the depth of nested lists and maps, such as the keys of a
// decoded map.
inline int CompareValues(const EncodableValue& lhs, const EncodableValue& rhs) {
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
  const EncodableValueVariant& left = lhs;
  const EncodableValueVariant& right = rhs;
  return left < right ? -1 : (right < left ? 1 : 0);
}

}  // namespace internal

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENCODABLE_VALUE_H_

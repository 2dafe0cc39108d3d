#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENCODABLE_VALUE_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENCODABLE_VALUE_H_

// The value type that the standard codec carries: a variant of null, bool,
// integers, doubles, strings, typed lists, lists, maps and custom values.
// Values own everything they hold and are copied deeply.

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#if defined(__cpp_lib_three_way_comparison)
#include <compare>
#endif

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

  // Declared, so that the class has no move constructor: moving a custom
  // value copies it, moving any value may throw, and a growing list of
  // values copies its elements.
  ~CustomEncodableValue() = default;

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
  // The value the application encodes and decodes itself.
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

  // Creates a value holding a copy of `t`. Being noexcept, it ends the
  // process when the copy finds no memory.
  template <class T>
  constexpr explicit EncodableValue(T&& t) noexcept : super(t) {}

  // Creates a value holding a copy of `v`; a failed copy throws.
  EncodableValue(const CustomEncodableValue& v) : super(v) {}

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

#if defined(__cpp_lib_three_way_comparison)
  // Returns the order of `lhs` and `rhs`, from the variant's own < and ==:
  // the variant's operator<=> cannot compare a type that holds itself.
  friend std::partial_ordering operator<=>(const EncodableValue& lhs,
                                           const EncodableValue& rhs) {
    const super& left = lhs;
    const super& right = rhs;
    if (left < right) {
      return std::partial_ordering::less;
    }
    if (right < left) {
      return std::partial_ordering::greater;
    }
    if (left == right) {
      return std::partial_ordering::equivalent;
    }
    return std::partial_ordering::unordered;
  }
#else
  // Returns whether `lhs` orders before `rhs`: by alternative first, then by
  // the values of the alternative.
  friend bool operator<(const EncodableValue& lhs, const EncodableValue& rhs);
#endif
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENCODABLE_VALUE_H_

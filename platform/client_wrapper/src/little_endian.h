#ifndef PLATFORM_CLIENT_WRAPPER_SRC_LITTLE_ENDIAN_H_
#define PLATFORM_CLIENT_WRAPPER_SRC_LITTLE_ENDIAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace flutter {

// True when the host stores numbers least significant byte first, as the
// standard format does, so that a typed list's elements are its bytes.
// Windows runs on little-endian processors only.
#if defined(_WIN32) || \
    (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
constexpr bool kHostIsLittleEndian = true;
#else
constexpr bool kHostIsLittleEndian = false;
#endif

// The unsigned integer type that holds the bits of a Number.
template <typename Number>
using BitsOf = std::conditional_t<
    sizeof(Number) == 1, uint8_t,
    std::conditional_t<
        sizeof(Number) == 2, uint16_t,
        std::conditional_t<sizeof(Number) == 4, uint32_t, uint64_t>>>;

// Returns the number stored at `bytes`, least significant byte first.
template <typename Number>
Number LoadLittleEndian(const uint8_t* bytes) {
  static_assert(sizeof(BitsOf<Number>) == sizeof(Number), "a plain number");
  BitsOf<Number> bits = 0;
  for (size_t index = sizeof(Number); index > 0; --index) {
    bits =
        static_cast<BitsOf<Number>>((uint64_t{bits} << 8) | bytes[index - 1]);
  }
  Number number;
  std::memcpy(&number, &bits, sizeof(Number));
  return number;
}

// Stores `number` at `bytes`, least significant byte first.
template <typename Number>
void StoreLittleEndian(Number number, uint8_t* bytes) {
  static_assert(sizeof(BitsOf<Number>) == sizeof(Number), "a plain number");
  BitsOf<Number> bits;
  std::memcpy(&bits, &number, sizeof(Number));
  for (size_t index = 0; index < sizeof(Number); ++index) {
    bytes[index] = static_cast<uint8_t>(uint64_t{bits} >> (8 * index));
  }
}

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_SRC_LITTLE_ENDIAN_H_

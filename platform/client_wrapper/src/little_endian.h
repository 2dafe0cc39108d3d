#ifndef PLATFORM_CLIENT_WRAPPER_SRC_LITTLE_ENDIAN_H_
#define PLATFORM_CLIENT_WRAPPER_SRC_LITTLE_ENDIAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace flutter {

// The unsigned integer type of `Size` bytes.
template <size_t Size>
struct UnsignedOfSize;
template <>
struct UnsignedOfSize<1> {
  using type = uint8_t;
};
template <>
struct UnsignedOfSize<2> {
  using type = uint16_t;
};
template <>
struct UnsignedOfSize<4> {
  using type = uint32_t;
};
template <>
struct UnsignedOfSize<8> {
  using type = uint64_t;
};

// The unsigned integer type that holds the bits of a Number.
template <typename Number>
using BitsOf = typename UnsignedOfSize<sizeof(Number)>::type;

// Returns the number stored at `bytes`, least significant byte first.
template <typename Number>
Number LoadLittleEndian(const uint8_t* bytes) {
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
  BitsOf<Number> bits;
  std::memcpy(&bits, &number, sizeof(Number));
  for (size_t index = 0; index < sizeof(Number); ++index) {
    bytes[index] = static_cast<uint8_t>(uint64_t{bits} >> (8 * index));
  }
}

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_SRC_LITTLE_ENDIAN_H_

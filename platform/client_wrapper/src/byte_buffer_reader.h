#ifndef PLATFORM_CLIENT_WRAPPER_SRC_BYTE_BUFFER_READER_H_
#define PLATFORM_CLIENT_WRAPPER_SRC_BYTE_BUFFER_READER_H_

#include <cstddef>
#include <cstdint>

#include "little_endian.h"

namespace flutter {

// Reads a message of the standard format from a buffer it does not own.
// Every read checks the bytes that remain and fails, moving nowhere, when
// they are too few.
class ByteBufferReader {
 public:
  // Reads `size` bytes from `bytes`, which outlive the reader.
  ByteBufferReader(const uint8_t* bytes, size_t size)
      : bytes_(bytes), size_(size) {}

  // Returns the number of bytes not read yet.
  size_t remaining() const { return size_ - position_; }

  // Points `*bytes` at the next `count` bytes and moves past them.
  bool ReadBytes(size_t count, const uint8_t** bytes) {
    if (count > remaining()) {
      return false;
    }
    *bytes = bytes_ + position_;
    position_ += count;
    return true;
  }

  // Reads a number stored least significant byte first.
  template <typename Number>
  bool ReadLittleEndian(Number* number) {
    const uint8_t* bytes;
    if (!ReadBytes(sizeof(Number), &bytes)) {
      return false;
    }
    *number = LoadLittleEndian<Number>(bytes);
    return true;
  }

  // Skips the padding that brings the position, counted from the start of
  // the message, to a multiple of `alignment`.
  bool ReadAlignment(size_t alignment) {
    const uint8_t* padding;
    return ReadBytes((alignment - position_ % alignment) % alignment, &padding);
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_SRC_BYTE_BUFFER_READER_H_

#ifndef PLATFORM_CLIENT_WRAPPER_SRC_BYTE_BUFFER_WRITER_H_
#define PLATFORM_CLIENT_WRAPPER_SRC_BYTE_BUFFER_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "little_endian.h"

namespace flutter {

// Appends a message of the standard format to a buffer it does not own.
class ByteBufferWriter {
 public:
  // Appends to `buffer`, which outlives the writer and holds the message
  // from its first byte, so that alignment counts from there.
  explicit ByteBufferWriter(std::vector<uint8_t>* buffer) : buffer_(buffer) {}

  // Appends `byte`.
  void WriteByte(uint8_t byte) { buffer_->push_back(byte); }

  // Appends `count` bytes from `bytes`.
  void WriteBytes(const uint8_t* bytes, size_t count) {
    buffer_->insert(buffer_->end(), bytes, bytes + count);
  }

  // Appends `number` least significant byte first.
  template <typename Number>
  void WriteLittleEndian(Number number) {
    uint8_t bytes[sizeof(Number)];
    StoreLittleEndian(number, bytes);
    WriteBytes(bytes, sizeof(Number));
  }

  // Appends the `count` numbers at `numbers`, each least significant byte
  // first: one block on a little-endian host, whose numbers are stored so.
  template <typename Number>
  void WriteLittleEndianArray(const Number* numbers, size_t count) {
    if constexpr (kHostIsLittleEndian) {
      WriteBytes(reinterpret_cast<const uint8_t*>(numbers),
                 count * sizeof(Number));
    } else {
      const size_t start = buffer_->size();
      buffer_->resize(start + count * sizeof(Number));
      for (size_t index = 0; index < count; ++index) {
        StoreLittleEndian(numbers[index],
                          buffer_->data() + start + index * sizeof(Number));
      }
    }
  }

  // Appends zero bytes until the message's size is a multiple of
  // `alignment`.
  void WriteAlignment(size_t alignment) {
    buffer_->resize(buffer_->size() +
                    (alignment - buffer_->size() % alignment) % alignment);
  }

 private:
  std::vector<uint8_t>* buffer_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_SRC_BYTE_BUFFER_WRITER_H_

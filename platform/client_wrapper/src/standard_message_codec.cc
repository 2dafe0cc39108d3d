/*
 * Turns one value into bytes and back by running the shared value encoding over a reader or writer
 * made for each call. A failure there comes back as null.
 */
#include <flutter/standard_message_codec.h>

#include <utility>

#include "byte_buffer_reader.h"
#include "byte_buffer_writer.h"
#include "value_encoding.h"

namespace flutter {

// static
const StandardMessageCodec& StandardMessageCodec::GetInstance(
    const StandardCodecSerializer* /* serializer */) {
  static const StandardMessageCodec codec;
  return codec;
}

std::unique_ptr<EncodableValue> StandardMessageCodec::DecodeMessageInternal(
    const uint8_t* binary_message, size_t message_size) const {
  ByteBufferReader reader(binary_message, message_size);
  EncodableValue value;
  // Bytes left after the value fail the message too: the two bytes 0 0 hold a null and one stray
  // byte, so they decode to nothing.
  if (!ReadValue(&reader, &value) || reader.remaining() != 0) {
    return nullptr;
  }
  return std::make_unique<EncodableValue>(std::move(value));
}

std::unique_ptr<std::vector<uint8_t>>
StandardMessageCodec::EncodeMessageInternal(
    const EncodableValue& message) const {
  auto bytes = std::make_unique<std::vector<uint8_t>>();
  ByteBufferWriter writer(bytes.get());
  if (!WriteValue(message, &writer)) {
    return nullptr;
  }
  return bytes;
}

}  // namespace flutter

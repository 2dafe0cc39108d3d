#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_MESSAGE_CODEC_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_MESSAGE_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace flutter {

// Turns single values of type T into bytes and back.
template <typename T>
class MessageCodec {
 public:
  MessageCodec() = default;
  // Destroys the codec.
  virtual ~MessageCodec() = default;

  MessageCodec(const MessageCodec&) = delete;
  MessageCodec& operator=(const MessageCodec&) = delete;

  // Returns the value that `binary_message` holds, or null when it does not
  // hold exactly one well-formed value.
  std::unique_ptr<T> DecodeMessage(const uint8_t* binary_message,
                                   size_t message_size) const {
    return DecodeMessageInternal(binary_message, message_size);
  }

  // Returns the value that `binary_message` holds, or null.
  std::unique_ptr<T> DecodeMessage(
      const std::vector<uint8_t>& binary_message) const {
    return DecodeMessageInternal(binary_message.data(), binary_message.size());
  }

  // Returns the bytes of `message`, or null when it cannot be encoded.
  std::unique_ptr<std::vector<uint8_t>> EncodeMessage(const T& message) const {
    return EncodeMessageInternal(message);
  }

 protected:
  // Called by DecodeMessage.
  virtual std::unique_ptr<T> DecodeMessageInternal(
      const uint8_t* binary_message, size_t message_size) const = 0;

  // Called by EncodeMessage.
  virtual std::unique_ptr<std::vector<uint8_t>> EncodeMessageInternal(
      const T& message) const = 0;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_MESSAGE_CODEC_H_

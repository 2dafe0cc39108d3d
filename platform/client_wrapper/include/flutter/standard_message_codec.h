#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_MESSAGE_CODEC_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_MESSAGE_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "encodable_value.h"
#include "message_codec.h"
#include "standard_codec_serializer.h"

namespace flutter {

// Encodes single values in the standard format. Its instance is shared and
// stateless, so any thread may use it.
class StandardMessageCodec : public MessageCodec<EncodableValue> {
 public:
  // Returns the codec of `serializer`; null means the default serializer,
  // which is the only one.
  static const StandardMessageCodec& GetInstance(
      const StandardCodecSerializer* serializer = nullptr);

 protected:
  // Returns the one value that `binary_message` holds, or null.
  std::unique_ptr<EncodableValue> DecodeMessageInternal(
      const uint8_t* binary_message, size_t message_size) const override;

  // Returns the bytes of `message`, or null when it holds a custom value.
  std::unique_ptr<std::vector<uint8_t>> EncodeMessageInternal(
      const EncodableValue& message) const override;

 private:
  StandardMessageCodec() = default;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_MESSAGE_CODEC_H_

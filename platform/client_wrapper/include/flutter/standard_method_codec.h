#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_METHOD_CODEC_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_METHOD_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encodable_value.h"
#include "method_call.h"
#include "method_codec.h"
#include "method_result.h"
#include "standard_codec_serializer.h"

namespace flutter {

// Encodes method calls and their replies in the standard format. Its
// instance is shared and stateless, so any thread may use it.
class StandardMethodCodec : public MethodCodec<EncodableValue> {
 public:
  // Returns the codec of `serializer`; null means the default serializer,
  // which is the only one.
  static const StandardMethodCodec& GetInstance(
      const StandardCodecSerializer* serializer = nullptr);

 protected:
  // Returns the call that `message` holds: a string name, then one value.
  std::unique_ptr<MethodCall<EncodableValue>> DecodeMethodCallInternal(
      const uint8_t* message, size_t message_size) const override;

  // Returns the name, then the arguments (null when there are none).
  std::unique_ptr<std::vector<uint8_t>> EncodeMethodCallInternal(
      const MethodCall<EncodableValue>& method_call) const override;

  // Returns byte 0, then the result (null when there is none).
  std::unique_ptr<std::vector<uint8_t>> EncodeSuccessEnvelopeInternal(
      const EncodableValue* result) const override;

  // Returns byte 1, the code, the message (null when empty), then the
  // details (null when there are none).
  std::unique_ptr<std::vector<uint8_t>> EncodeErrorEnvelopeInternal(
      const std::string& error_code, const std::string& error_message,
      const EncodableValue* error_details) const override;

  // Reports a success, error or empty (not-implemented) reply to `result`.
  bool DecodeAndProcessResponseEnvelopeInternal(
      const uint8_t* response, size_t response_size,
      MethodResult<EncodableValue>* result) const override;

 private:
  StandardMethodCodec() = default;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_METHOD_CODEC_H_

#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_CODEC_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "method_call.h"
#include "method_result.h"

namespace flutter {

// Turns method calls and their replies, with values of type T, into bytes
// and back.
template <typename T>
class MethodCodec {
 public:
  MethodCodec() = default;
  // Destroys the codec.
  virtual ~MethodCodec() = default;

  MethodCodec(const MethodCodec&) = delete;
  MethodCodec& operator=(const MethodCodec&) = delete;

  // Returns the call that `message` holds, or null when it does not hold
  // exactly one well-formed call.
  std::unique_ptr<MethodCall<T>> DecodeMethodCall(const uint8_t* message,
                                                  size_t message_size) const {
    return DecodeMethodCallInternal(message, message_size);
  }

  // Returns the bytes of `method_call`, or null when it cannot be encoded.
  std::unique_ptr<std::vector<uint8_t>> EncodeMethodCall(
      const MethodCall<T>& method_call) const {
    return EncodeMethodCallInternal(method_call);
  }

  // Returns the bytes of a success reply carrying `result`, or null when it
  // cannot be encoded.
  std::unique_ptr<std::vector<uint8_t>> EncodeSuccessEnvelope(
      const T* result = nullptr) const {
    return EncodeSuccessEnvelopeInternal(result);
  }

  // Returns the bytes of an error reply, or null when it cannot be encoded.
  std::unique_ptr<std::vector<uint8_t>> EncodeErrorEnvelope(
      const std::string& error_code, const std::string& error_message = "",
      const T* error_details = nullptr) const {
    return EncodeErrorEnvelopeInternal(error_code, error_message,
                                       error_details);
  }

  // Decodes the reply `response` and reports it to `result`; an empty reply
  // means not implemented. Returns false, reporting nothing, when the reply
  // is malformed.
  bool DecodeAndProcessResponseEnvelope(const uint8_t* response,
                                        size_t response_size,
                                        MethodResult<T>* result) const {
    return DecodeAndProcessResponseEnvelopeInternal(response, response_size,
                                                    result);
  }

 protected:
  // Called by DecodeMethodCall.
  virtual std::unique_ptr<MethodCall<T>> DecodeMethodCallInternal(
      const uint8_t* message, size_t message_size) const = 0;

  // Called by EncodeMethodCall.
  virtual std::unique_ptr<std::vector<uint8_t>> EncodeMethodCallInternal(
      const MethodCall<T>& method_call) const = 0;

  // Called by EncodeSuccessEnvelope.
  virtual std::unique_ptr<std::vector<uint8_t>> EncodeSuccessEnvelopeInternal(
      const T* result) const = 0;

  // Called by EncodeErrorEnvelope.
  virtual std::unique_ptr<std::vector<uint8_t>> EncodeErrorEnvelopeInternal(
      const std::string& error_code, const std::string& error_message,
      const T* error_details) const = 0;

  // Called by DecodeAndProcessResponseEnvelope.
  virtual bool DecodeAndProcessResponseEnvelopeInternal(
      const uint8_t* response, size_t response_size,
      MethodResult<T>* result) const = 0;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_CODEC_H_
